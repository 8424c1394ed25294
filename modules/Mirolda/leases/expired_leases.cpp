/*
 * Lists the leases that end before a chosen day limit and clears those the user ticks. The
 * constructor builds and connects the controls, and OnInitDialog prepares the columns and does the
 * first fill. Both filters lead to Refresh, the property at once and the days through a timer, and
 * Refresh rebuilds the rows from the database, which discards the ticks. Each row carries its
 * building, unit and tenant IDs as item data of columns 0, 1 and 2; the double click and the
 * removal work from these, not from the displayed text.
 */
#include "modules/Mirolda/leases/expired_leases.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/property/unit_order.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>

#include <vector>

// The module's own command: the tenant file of a unit's current tenancy.
extern "C" void EditTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

// Tests the type as well as the mark, so that a cell without a check box never counts as ticked.
bool expiringRowTicked(const CGridCtrl& grid, int row)
{
    const GridCell* cell = grid.GetCell(row, 0);
    return cell && cell->type == CGridCellCheck::Class() && cell->check;
}

}  // namespace

// The controls get the dialog as their Qt parent, which deletes them with it.
CExpiredLeases::CExpiredLeases(DBPERM* session, QWidget* parent, int building)
    : CModelessDialog(parent, QStringLiteral("Expiring Leases")), grid(new CGridCtrl(this)),
      propertyBox(new CDBCBox<BUILDING>(this)), daysEdit(new QLineEdit(QStringLiteral("30"), this)),
      selectAllLink(new CWndHyperlink(this)), selectNoneLink(new CWndHyperlink(this)),
      removeButton(new QPushButton(tr("&Remove Selected Leases"), this)), m_db(session), m_propertyId(building)
{
    setObjectName(QStringLiteral("CExpiredLeases"));
    setWindowTitle(tr("Lease Expirations"));
    key = QStringLiteral("Expired Leases");
    grid->setObjectName(QStringLiteral("leaseGrid"));
    grid->Attach();
    daysEdit->setObjectName(QStringLiteral("daysEdit"));
    daysEdit->setMaximumWidth(60);
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    propertyBox->setSorted(true);
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));

    auto* layout = new QGridLayout(this);
    auto* days = new QHBoxLayout;
    days->addStretch();
    days->addWidget(new QLabel(tr("Show expired leases and those expiring in up to "), this));
    days->addWidget(daysEdit);
    days->addWidget(new QLabel(tr("days."), this));
    days->addStretch();
    layout->addLayout(days, 0, 0, 1, 3);
    auto* property = new QHBoxLayout;
    property->addStretch();
    property->addWidget(new QLabel(tr("Show expirations only for:"), this));
    property->addWidget(propertyBox);
    property->addStretch();
    layout->addLayout(property, 1, 0, 1, 3);
    layout->addWidget(new QLabel(tr("Tip: Double click a name to go to their record"), this), 2, 0, 1, 3,
                      Qt::AlignHCenter);
    layout->addWidget(grid, 3, 0, 1, 3);
    layout->addWidget(selectAllLink, 4, 0);
    layout->addWidget(selectNoneLink, 4, 1, Qt::AlignLeft);
    layout->addWidget(removeButton, 4, 2, Qt::AlignRight);
    // Row 3 holds the grid, so it takes the extra height when the dialog grows.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
    resize(720, 400);

    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnPropertyChange();
    });
    // textEdited fires for the user's typing only; setting the text from code does not start the
    // timer.
    connect(daysEdit, &QLineEdit::textEdited, this, [this] { OnDaysChange(); });
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::NM_DBLCLK)
            OnGridDoubleClick(notify.row);
    });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { OnSelectAll(); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { OnSelectNone(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { OnRemoveLeases(); });
}

bool CExpiredLeases::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    // The entries have to be loaded before the property given to the constructor can be selected
    // among them.
    propertyBox->SetData(m_db, false);
    propertyBox->InsertAllRow(tr("[All]"));
    propertyBox->SetCurSelData(m_propertyId, 0);
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetHeaderSort(true);
    grid->SetRowResize(true);
    grid->SetColumnResize(true);
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    // The headings stand in the order of the query's first six columns, which Refresh copies by
    // position; a change to one needs the same change to the other.
    for (const QString& heading :
         {tr("Property"), tr("Unit"), tr("Last Name"), tr("Lease Start"), tr("Lease End"), tr("Notes")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    grid->SetFixedRowCount(1);
    Refresh();
    return true;
}

void CExpiredLeases::Refresh()
{
    const int days = CNumber::parseInt(daysEdit->text());
    grid->DeleteNonFixedRows();
    // Without a session the list stays empty, as the old rows are already gone.
    if (!m_db)
        return;
    ht::SqlConditions more;
    // Only a negative ID lifts the property filter; 0 is still compared.
    if (m_propertyId >= 0)
        more.add(ht::sql("Buildings.ID = ?", m_propertyId));
    // Added on top of the property filter, so choosing a property does not widen what a restricted
    // user sees.
    if (m_db->listPerms[ht::kPropertiesList].all == 0)
        more.add(ht::permittedUnitsCondition(*m_db));
    const ht::SqlFragment query =
        ht::sql("SELECT Buildings.Name, Apts.Name, People.LastName, TenantInfo.LeaseStart, TenantInfo.LeaseExpire, "
                "tenantinfo.notes, TenantInfo.ID as tenantid, Buildings.ID as buildingid, Apts.ID as unitid FROM "
                "(TenantInfo, Buildings, Apts, People) WHERE Buildings.ID = Apts.BuildingID AND TenantInfo.ID = "
                "Apts.TenantID AND People.TenantID = TenantInfo.ID AND People.Type = 'Primary' AND "
                "TO_DAYS(TenantInfo.LeaseExpire) < TO_DAYS(?)+?? ORDER BY Buildings.Name, ?",
                ht::date(COleDateTime::GetCurrentTime()), days, more.andEach(), ht::unitOrder(m_db));
    CResultSet result = m_db->MakeResultSet(query);
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        const int line = grid->InsertRow(row(0).str());
        // The property cell doubles as the tick box; tickAll and expiringRowTicked look for this
        // type in column 0.
        grid->SetCellType(line, 0, CGridCellCheck::Class());
        for (int column = 1; column <= 5; ++column)
            grid->SetItemText(line, column, row(column).str());
        // Kept on the row's own cells because header sorting can change the row's position.
        grid->SetItemData(line, 2, row("tenantid").intVal());
        grid->SetItemData(line, 0, row("buildingid").intVal());
        grid->SetItemData(line, 1, row("unitid").intVal());
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

void CExpiredLeases::OnPropertyChange()
{
    m_propertyId = propertyBox->currentIndex() >= 0 ? propertyBox->GetData() : 0;
    Refresh();
}

// Starting a running QBasicTimer restarts it, so typing "4" and "5" within a second runs one
// query, for 45, and none for 4.
void CExpiredLeases::OnDaysChange() { m_daysTimer.start(1000, this); }

void CExpiredLeases::timerEvent(QTimerEvent* event)
{
    // Other timers of the dialog belong to the base class and must still reach it.
    if (event->timerId() != m_daysTimer.timerId()) {
        CModelessDialog::timerEvent(event);
        return;
    }
    // QBasicTimer repeats until it is stopped; without this the list would be read again every
    // second.
    m_daysTimer.stop();
    Refresh();
}

void CExpiredLeases::OnGridDoubleClick(int row)
{
    // The heading row and positions outside the grid have no record to open.
    if (row < grid->GetFixedRowCount() || row >= grid->GetRowCount())
        return;
    // The window the command was given: the main window.
    EditTenant(m_db, parentWidget(), int(grid->GetItemData(row, 0)), int(grid->GetItemData(row, 1)));
}

// Sets the marks directly in the cells, then repaints once. The call at the end is the grid's
// Refresh; the dialog's own would refill the rows and lose the marks just set.
void CExpiredLeases::tickAll(bool ticked)
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (GridCell* cell = grid->GetCell(row, 0); cell && cell->type == CGridCellCheck::Class())
            cell->check = ticked;
    grid->Refresh();
}

void CExpiredLeases::OnSelectAll() { tickAll(true); }

void CExpiredLeases::OnSelectNone() { tickAll(false); }

void CExpiredLeases::OnRemoveLeases()
{
    ht::PromptRequest question;
    question.caption = tr("Are you sure?");
    question.text = tr("Are you sure you would like to remove the leases from the selected tenants?");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Information;
    question.parent = this;
    // Enter on the open question answers No, so the removal needs a deliberate Yes.
    question.defaultAnswer = ht::IDNO;
    if (ht::PromptService::show(question) != ht::IDYES)
        return;
    if (!m_db)
        return;
    // The tenant IDs are gathered from column 2 before the first update, so the transaction covers
    // nothing but the updates.
    std::vector<int> tenants;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (expiringRowTicked(*grid, row))
            tenants.push_back(int(grid->GetItemData(row, 2)));
    {
        // Every ticked lease goes, or none.
        ht::TransactionScope scope(*m_db);
        // The first failed update ends the loop, since the transaction can no longer succeed as a
        // whole. The tenant record itself stays; only its lease dates and note are cleared.
        for (const int tenant : tenants)
            if (!scope.run(ht::sql("UPDATE tenantinfo SET leaseexpire=null, leasestart=NULL, notes=NULL WHERE id = ?",
                                   tenant)))
                break;
        // The inner block ends right after this, so the scope is closed before the list is read
        // again.
        scope.commit();
    }
    // Cleared leases now have a NULL end date and drop out of the query; whatever is still listed
    // is what the database still holds.
    Refresh();
}
