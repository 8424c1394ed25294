/*
 * Searches units, their tenancies and people, and vendors for the typed words, and opens the
 * editor that fits the chosen result. OnFind builds one query from the words and filters, then
 * fills the visible list and m_results side by side; each line carries its index into m_results.
 * The context menu and OnCommand reach the chosen result through that index, so the two must be
 * filled and cleared together. A building id of 0 marks a vendor throughout, and its aptId then
 * holds the vendor's id.
 */
#include "modules/Castova/find_dlg.h"

#include "controls/db_list.h"
#include "controls/list_view_styles.h"
#include "controls/people/person_edit.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/tenants/mirolda_exports.h"
#include "modules/Castova/castova_exports.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// Runs of percent signs, spaces and number signs separate words and are dropped, so "Elm #12"
// gives "Elm" and "12". Blank text gives an empty list.
QStringList findWords(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[% #]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// The order of the tests matters: vendors have no tenant id either, so they must be caught before
// the tenancy test, or they would fall through to the vacant text. That last text is reached only
// by a unit without any tenancy row; an empty unit with past tenancies is listed through those
// instead.
QString findStatus(const FindResultItem& item, const QString& type)
{
    if (item.nowLiving && item.buildingId != 0)
        return QStringLiteral("Currently living in unit (") + type + QLatin1Char(')');
    if (item.buildingId == 0)
        return QStringLiteral("Vendor (") + type + QLatin1Char(')');
    if (item.tenantId != 0)
        return (item.movedIn ? QStringLiteral("Previous tenant(") : QStringLiteral("Future tenant(")) + type
            + QLatin1Char(')');
    return QStringLiteral("Currently Vacant");
}

}  // namespace

CFindDlg::CFindDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CFindDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    searchEdit = new QLineEdit(this);
    vacantCheck = new QCheckBox(tr("Vacant"), this);
    // The third state, set at the start, means that occupancy does not matter; OnFind adds a
    // condition only for the other two.
    vacantCheck->setTristate(true);
    vacantCheck->setCheckState(Qt::PartiallyChecked);
    bedroomList = new CDBList(this);
    bedroomList->addItem(tr("[Any]"));
    bedroomList->SetItemData(0, -1);
    bedroomList->setCurrentIndex(0);
    resultList = new QTreeWidget(this);
    resultList->setRootIsDecorated(false);
    resultList->setSelectionMode(QAbstractItemView::SingleSelection);
    resultList->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultList->setHeaderLabels({tr("Property"), tr("Unit"), tr("Tenant Name"), tr("Status")});
    resultList->header()->setSectionsMovable(true);
    resultList->setContextMenuPolicy(Qt::CustomContextMenu);
    ht::showGridLines(resultList);
    fitColumns();
    findButton = new QPushButton(tr("&Find"), this);
    ht::setDefaultButton(this, findButton);
    cancelButton = new QPushButton(tr("Cancel"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Find what?"), this), 0, 0);
    layout->addWidget(searchEdit, 0, 1, 1, 4);
    layout->addWidget(vacantCheck, 1, 0);
    layout->addWidget(new QLabel(tr("Bedrooms"), this), 1, 1);
    layout->addWidget(bedroomList, 1, 2);
    layout->addWidget(resultList, 2, 0, 1, 5);
    layout->addWidget(findButton, 3, 0);
    layout->addWidget(cancelButton, 3, 1);
    layout->setColumnStretch(4, 1);
    layout->setRowStretch(2, 1);

    connect(findButton, &QPushButton::clicked, this, [this] { OnFind(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(resultList, &QWidget::customContextMenuRequested, this, [this] { OnResultRightClick(); });
}

// The opening request only puts its text in the search box, as the search needs a session. The
// session hint that follows then runs the search at once if there is text. A null session is
// stored too, and OnFind does nothing until another arrives.
void CFindDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_viewLock = entry->view_lock;
        searchEdit->setText(entry->string_arg);
        return;
    }
    if (hint != SessionHint)
        return;
    m_db = session;
    if (m_db && !searchEdit->text().isEmpty())
        OnFind();
}

// Units and vendors come from one UNION ALL, which matches columns by position: a column added to
// one SELECT must be added at the same place in the other. The column names read below are those
// of the first SELECT. A unit gives one row for each tenancy and person joined to it. Sorting by
// AptName+0 compares numbers, so unit 2 comes before unit 10.
void CFindDlg::OnFind()
{
    if (!m_db)
        return;
    const QStringList words = findWords(searchEdit->text());
    // Each word is found in a unit's, its property's or its people's fields, or in a vendor's; the vendors
    // take the same quoted literal as the units.
    ht::SqlConditions unitWords;
    ht::SqlConditions vendorWords;
    for (const QString& word : words) {
        const ht::SqlFragment w = ht::sqlText(word);
        // The same word fills all eleven placeholders, so another field needs another argument.
        // For a unit without people the People columns are NULL, and the OR still holds if the
        // property or unit name matches.
        unitWords.add(
            ht::sql("((((INSTR(Buildings.Name, ?) > 0 OR INSTR(Apts.Name, ?) > 0)) ) OR "
                    "INSTR(People.LastName, ?) > 0 OR INSTR(People.FirstName, ?) > 0 OR INSTR(People.SIN, ?) > 0 "
                    "OR INSTR(People.PhoneNumber, ?) > 0 OR INSTR(People.DriverLicense, ?) > 0 OR "
                    "INSTR(People.WorkPhone, ?) > 0 OR INSTR(People.HomePhone2, ?) > 0 OR "
                    "INSTR(People.MobilePhone, ?) > 0 OR INSTR(People.FaxPhone, ?) > 0 )",
                    w, w, w, w, w, w, w, w, w, w, w));
        vendorWords.add(ht::sql("(INSTR(phonenumber1, ?) > 0 OR instr(name, ?) > 0 OR INSTR(vendorid, ?) > 0 "
                                "OR INSTR(accountnumber, ?) > 0)",
                                w, w, w, w));
    }
    // This filter and the bedroom filter go into the unit half of the query only, so vendors are
    // listed whatever they are set to.
    ht::SqlFragment occupancy;
    if (vacantCheck->checkState() == Qt::Unchecked)
        occupancy = ht::trustedSql(" AND Apts.TenantID IS NOT NULL");
    else if (vacantCheck->checkState() == Qt::Checked)
        occupancy = ht::trustedSql(" AND Apts.TenantID IS NULL AND Apts.InDatabase >= 0");
    ht::SqlFragment bedrooms;
    // The last entry of the list sets no filter. With "[Any]" alone the count is 1, index 0 is not
    // below 0, and the condition stays empty.
    if (bedroomList->currentIndex() >= 0 && bedroomList->currentIndex() < bedroomList->count() - 1)
        bedrooms = ht::sql(" AND Apts.Bedroom = ?", int(bedroomList->GetItemData(bedroomList->currentIndex())));
    // A deleted unit is found only through its former tenancies: it is no vacancy.
    const ht::SqlFragment query = ht::sql(
        "SELECT Apts.Name as AptName, Apts.ID as AptID, Buildings.Name as BuildingName, People.LastName as LastName, "
        "Buildings.ID as BuildingID, IFNULL(People.ID,0) as PersonID, IFNULL(TenantInfo.ID,0) as TenantID, "
        "IFNULL((Apts.TenantID = TenantInfo.ID),0) AS NowLiving, IFNULL(TenantInfo.MovedIn+0,1) as MovedIn, "
        "People.Type as PersonType FROM Apts LEFT JOIN TenantInfo ON (Apts.ID = TenantInfo.AptID) LEFT JOIN "
        "Buildings ON (Buildings.ID = Apts.BuildingID) LEFT JOIN People ON (TenantInfo.ID = People.TenantID) "
        "WHERE 1=1 AND (Apts.InDatabase >= 0 OR TenantInfo.ID IS NOT NULL) ? ? ? "
        "UNION ALL SELECT '' AS AptName, ID AS aptid, 'Vendor' AS buildingname, Name AS LastName, "
        "NULL AS BuildingID,  0 PersonID, 0 AS TenantID, 0 AS NowLiving, 1 AS MovedIn, VendorType "
        "AS PersonType FROM Vendors WHERE CompanyID = ? ? ORDER BY BuildingName, AptName+0, LastName",
        unitWords.andEach(), occupancy, bedrooms, GetCurrentCompany(m_db), vendorWords.andEach());

    CResultSet result = m_db->MakeResultSet(query, this);
    ClearResults();
    while (const CRow row = result.GetNextRow()) {
        FindResultItem item;
        item.aptId = row(QStringLiteral("AptID")).longVal();
        item.buildingId = row(QStringLiteral("BuildingID")).longVal();
        item.tenantId = row(QStringLiteral("TenantID")).longVal();
        item.personId = row(QStringLiteral("PersonID")).longVal();
        item.nowLiving = row(QStringLiteral("NowLiving")).boolVal();
        item.movedIn = row(QStringLiteral("MovedIn")).intVal() == 1;
        auto* line = new QTreeWidgetItem(resultList);
        line->setText(0, row(QStringLiteral("BuildingName")).str());
        line->setText(1, row(QStringLiteral("AptName")).str());
        line->setText(2, row(QStringLiteral("LastName")).str());
        line->setText(3, findStatus(item, row(QStringLiteral("PersonType")).str()));
        // The size before push_back is the index the item is about to get: 0 for the first line.
        line->setData(0, Qt::UserRole, int(m_results.size()));
        m_results.push_back(item);
    }
    fitColumns();
}

void CFindDlg::fitColumns()
{
    for (int column = 0; column < resultList->columnCount(); ++column)
        resultList->resizeColumnToContents(column);
}

void CFindDlg::ClearResults()
{
    resultList->clear();
    m_results.clear();
}

// The pointer leads into m_results and must not be kept past the next search, which clears them.
// It is null when nothing is selected.
const FindResultItem* CFindDlg::selectedResult() const
{
    const QList<QTreeWidgetItem*> selected = resultList->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int index = selected.first()->data(0, Qt::UserRole).toInt();
    return index >= 0 && size_t(index) < m_results.size() ? &m_results[size_t(index)] : nullptr;
}

// Each entry needs both the matching id and the user's right, and carries its command id as the
// action's data. A vendor line has no building, tenant or person id, so it can offer only the
// vendor entry. The menu stays empty without a selection, and OnResultRightClick then shows none.
void CFindDlg::buildContextMenu(QMenu& menu) const
{
    const FindResultItem* item = selectedResult();
    if (!item)
        return;
    auto add = [&menu](const QString& text, int id) { menu.addAction(text)->setData(id); };
    if (item->buildingId == 0 && ht::hasRight(m_db, ht::Right::Vendors))
        add(tr("&View/Edit Vendor"), kViewVendor);
    if (item->aptId != 0 && item->buildingId != 0 && ht::hasRight(m_db, ht::Right::Units))
        add(tr("&View/Edit Unit"), kViewUnit);
    if (item->buildingId != 0 && ht::hasRight(m_db, ht::Right::Properties))
        add(tr("View/Edit &Building"), kViewBuilding);
    if (item->tenantId != 0 && ht::hasRight(m_db, ht::Right::Tenants))
        add(tr("View/Edit &Tenant"), kViewTenant);
    if (item->personId != 0 && ht::hasRight(m_db, ht::Right::Tenants))
        add(tr("View &Occupant"), kViewOccupant);
}

void CFindDlg::OnResultRightClick()
{
    QMenu menu(this);
    buildContextMenu(menu);
    if (menu.isEmpty())
        return;
    if (QAction* chosen = menu.exec(QCursor::pos()))
        OnCommand(chosen->data().toInt());
}

// Returns whether the id is one of this view's commands, not whether anything opened: a known id
// with no result selected still gives true. The range test requires every command id to lie from
// kViewBuilding to kViewVendor.
bool CFindDlg::OnCommand(int id)
{
    if (id < kViewBuilding || id > kViewVendor)
        return false;
    const FindResultItem* found = selectedResult();
    if (!found)
        return true;
    // The copy stays valid even if a new search clears m_results while an editor is open.
    const FindResultItem item = *found;
    QWidget* window = parentWidget();
    switch (id) {
    case kViewBuilding:
        ht::BoundExport(QStringLiteral("Castova"), castova::kBuildingWizard)
            .callIfBound(m_db, window, int(item.buildingId), 0);
        break;
    case kViewUnit:
        ht::BoundExport(QStringLiteral("Castova"), castova::kAptInfo)
            .callIfBound(m_db, window, int(item.buildingId), int(item.aptId));
        break;
    case kViewTenant:
        // The current tenant is opened by unit id, whereas previous and future tenants are opened
        // by tenancy id, since the unit no longer or not yet points to them.
        if (item.nowLiving)
            ht::BoundExport(QString::fromLatin1(ht::mirolda::kModule), ht::mirolda::kEditTenant)
                .callIfBound(m_db, window, int(item.buildingId), int(item.aptId));
        else
            ht::BoundExport(QString::fromLatin1(ht::mirolda::kModule),
                            item.movedIn ? ht::mirolda::kPrevTenant : ht::mirolda::kEditFutureTenant)
                .callIfBound(m_db, window, int(item.buildingId), int(item.tenantId));
        break;
    case kViewVendor: ht::callAccountingEditor(ht::accounting::kVendors, m_db, window, int(item.aptId), 0); break;
    // The occupant is shown as a view in the main frame, by person id; without a frame nothing
    // opens.
    default:
        if (ht::HostFrame* frame = ht::hostFrame()) {
            EXPORTMENU request;
            request.module = QStringLiteral("Castova");
            request.call_type = 6;
            request.view_class = &CPersonEdit::kViewClass;
            request.panel = QStringLiteral("Add Occupant");
            request.building_id = 0;
            request.record_id = int(item.personId);
            frame->runExportMenu(request);
        }
        break;
    }
    return true;
}

// Closes the nearest enclosing MDI subwindow, because closing only this widget would leave its
// frame open. The loop returns straight after the close and does not touch the parents again.
// Outside an MDI area the widget closes itself.
void CFindDlg::OnCancel()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* window = qobject_cast<QMdiSubWindow*>(w)) {
            window->close();
            return;
        }
    close();
}
