/*
 * Lists the units of one property with what each owes and shows the figures of the selected one.
 * OnGo is the one place that loads: it replaces m_units and m_property together and rebuilds the
 * grid from them. Selecting a row afterwards reads m_units and not the database. The tenant file
 * and the report take their unit from the grid's current row and their property from propertyOf,
 * so both follow the list on screen.
 */
#include "modules/accounting/cam/cam_reconcile_dlg.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/modules/module_call.h"
#include "core/reports/reports_exports.h"
#include "core/tenants/mirolda_exports.h"
#include "core/text/number.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCamReconcileDlg::CCamReconcileDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), propertyBox(new CDBCBox<BUILDING>(this)), grid(new CGridCtrl(this)),
      fromEdit(new ht::DateEdit(QDate::currentDate(), this)), toEdit(new ht::DateEdit(QDate::currentDate(), this)),
      goButton(new QPushButton(tr("Go"), this)), viewUnitButton(new QPushButton(tr("View/Set Unit CAM Details"), this)),
      remittedEdit(new QLineEdit(this)), collectedEdit(new QLineEdit(this)), shareEdit(new QLineEdit(this)),
      owedEdit(new QLineEdit(this)), reportLink(new CWndHyperlink(this)), okButton(new QPushButton(tr("&OK"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this)), m_db(session)
{
    setObjectName(QStringLiteral("CCamReconcileDlg"));
    setWindowTitle(tr("CAM Reconciliation"));
    reportLink->setText(tr("Print Reconcilliation Report"));
    for (QLineEdit* edit : {remittedEdit, collectedEdit, shareEdit})
        edit->setReadOnly(true);
    // Not auto-default, so Enter still means OK while the focus is on Go or on the unit button.
    goButton->setAutoDefault(false);
    viewUnitButton->setAutoDefault(false);
    okButton->setDefault(true);

    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(tr("Property"), this), 0, 0);
    choice->addWidget(propertyBox, 0, 1, 1, 3);
    choice->addWidget(new QLabel(tr("Date from:"), this), 1, 0);
    choice->addWidget(fromEdit, 1, 1);
    choice->addWidget(new QLabel(tr("Date To:"), this), 1, 2);
    choice->addWidget(toEdit, 1, 3);
    choice->addWidget(goButton, 1, 4);
    choice->setColumnStretch(1, 1);
    choice->setColumnStretch(3, 1);

    auto* figures = new QGridLayout;
    figures->addWidget(new QLabel(tr("Total Remitted"), this), 0, 0);
    figures->addWidget(remittedEdit, 0, 1);
    figures->addWidget(new QLabel(tr("Collected"), this), 1, 0);
    figures->addWidget(collectedEdit, 1, 1);
    figures->addWidget(new QLabel(tr("Remitted %"), this), 2, 0);
    figures->addWidget(shareEdit, 2, 1);
    figures->addWidget(new QLabel(tr("Total Owed"), this), 3, 0);
    figures->addWidget(owedEdit, 3, 1);
    figures->addWidget(viewUnitButton, 4, 0, 1, 2);
    figures->addWidget(reportLink, 5, 0, 1, 2);
    figures->setRowStretch(6, 1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(grid, 1);
    middle->addLayout(figures);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    connect(goButton, &QPushButton::clicked, this, [this] { OnGo(); });
    connect(viewUnitButton, &QPushButton::clicked, this, [this] { OnViewUnit(); });
    // The link gets a text but no target here; its kIncompleteTarget notice is what starts the
    // report.
    connect(reportLink, &CWndHyperlink::notifyParent, this, [this](int code) {
        if (code == CWndHyperlink::kIncompleteTarget)
            OnPrintReport();
    });
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr* result) {
        if (notify.code != gridkit::GVN_SELCHANGED)
            return;
        OnSelChange(notify.row);
        *result = 0;
    });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CCamReconcileDlg::OnInitDialog()
{
    grid->Attach();
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->InsertColumn(tr("Unit Name"), Qt::AlignCenter | Qt::AlignVCenter);
    grid->InsertColumn(tr("Amount Owed"), Qt::AlignCenter | Qt::AlignVCenter);
    // The header takes row 0, so units start at row 1. The row checks below ask the grid for this
    // count instead of assuming it.
    grid->SetFixedRowCount(1);
    if (m_db)
        propertyBox->SetData(m_db, true);
    return true;
}

// Without a session or a chosen property it returns before touching anything, so the previous list
// and its figures stay together.
void CCamReconcileDlg::OnGo()
{
    const int property = propertyBox->GetData();
    if (!m_db || property < 0)
        return;
    grid->DeleteNonFixedRows();
    // Kept apart from the box: the user may pick another property there without pressing Go, while
    // the rows still belong to this one.
    m_property = property;
    m_units = accounting::camReconciliation(*m_db, property, fromEdit->date(), toEdit->date());
    for (const CamUnit& unit : m_units) {
        const int row = grid->InsertRow(unit.name);
        // The id on the name cell ties the row to its entry in m_units; OnSelChange and
        // currentUnit both read it from this column.
        grid->SetItemData(row, UnitNameColumn, unit.unitId);
        // The share less what was collected, as Total Owed shows it.
        grid->SetItemText(row, AmountOwedColumn, ht::moneyText(unit.owed()));
        grid->SetItemFormat(row, AmountOwedColumn, Qt::AlignRight | Qt::AlignVCenter);
        for (int column : {UnitNameColumn, AmountOwedColumn})
            grid->SetItemState(row, column, grid->GetItemState(row, column) | gridkit::GVIS_READONLY);
    }
    grid->AutoSizeColumns();
    grid->ExpandLastColumn();
    grid->Refresh();
    // The figures beside the list are this Go's: the first unit's, or none.
    if (m_units.empty()) {
        clearFigures();
        return;
    }
    const int first = grid->GetFixedRowCount();
    // The focus cell makes the first unit the current one for the tenant file and the report. The
    // direct call then fills the figures without relying on the grid to send a notice; a second
    // call for the same row would just set the same texts.
    grid->SetFocusCell(first, UnitNameColumn);
    OnSelChange(first);
}

// With one header row and three units the row count is 4 and rows 1 to 3 pass; the header, or no
// current cell, gives 0.
int CCamReconcileDlg::currentUnit() const
{
    const int row = grid->GetFocusCell().row;
    if (row < grid->GetFixedRowCount() || row >= grid->GetRowCount())
        return 0;
    return int(grid->GetItemData(row, UnitNameColumn));
}

// A row outside the units leaves the figures as they are, so a click on the header does not blank
// them.
void CCamReconcileDlg::OnSelChange(int row)
{
    if (row < grid->GetFixedRowCount() || row >= grid->GetRowCount())
        return;
    // By the unit's id, which the row keeps whatever order the rows are in.
    const int unitId = int(grid->GetItemData(row, UnitNameColumn));
    for (const CamUnit& unit : m_units)
        if (unit.unitId == unitId) {
            showFigures(unit.data);
            return;
        }
}

// The percent figure is an amount of money, not a rate. An expense of 1000 with an area percentage
// of 25 puts 250 into it; with 100 collected, the owed field shows 150. More collected than the
// share gives a negative amount.
void CCamReconcileDlg::showFigures(const CAM_DATA& figures)
{
    remittedEdit->setText(ht::moneyText(figures.remitted));
    collectedEdit->setText(ht::moneyText(figures.collected));
    shareEdit->setText(ht::moneyText(figures.percent));
    owedEdit->setText(ht::moneyText(figures.percent - figures.collected));
}

void CCamReconcileDlg::clearFigures()
{
    for (QLineEdit* edit : {remittedEdit, collectedEdit, shareEdit, owedEdit})
        edit->clear();
}

// Mixing the two sources would pair a unit with a property it is not in. If the list was loaded
// for property 5 and the box now shows 8, a listed unit still gives 5, and unit 0 gives 8.
int CCamReconcileDlg::propertyOf(int unit) const
{
    // The unit's own property, which the last Go listed; without a unit, the one chosen (-1: none).
    return unit != 0 ? m_property : propertyBox->GetData();
}

void CCamReconcileDlg::OnViewUnit()
{
    // Without a current row the tenant file opens on the property, for the user to pick the unit.
    const int unit = currentUnit();
    // The list is not reloaded here; CAM details changed in the tenant file show after the next
    // Go.
    ht::BoundExport(QString::fromLatin1(ht::mirolda::kModule), ht::mirolda::kEditTenant)
        .callIfBound(m_db, this, propertyOf(unit), unit);
}

void CCamReconcileDlg::OnPrintReport()
{
    const int unit = currentUnit();
    // Unit first, then its property, so the two ids in the report text match. Property 12 with
    // unit 34 ends it in HT_BuildingID=12;HT_AptID=34; with nothing chosen, -1 and 0 go out.
    const int property = propertyOf(unit);
    ht::BoundExport(QString::fromLatin1(ht::reports::kModule), ht::reports::kViewReport)
        .callIfBound(
            m_db, this,
            QStringLiteral("Report Name=Cam Reconcilliation;HT_BuildingID=%1;HT_AptID=%2").arg(property).arg(unit));
}
