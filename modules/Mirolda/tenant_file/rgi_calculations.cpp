/*
 * Fills a grid with the tenants of one property whose rent increase falls in one month, works out
 * an income-based rent for each, and writes the ticked rows back. Choosing in either box reloads
 * the grid through LoadTenants; editing an income recomputes that row alone from its cell texts.
 * The grid is the working copy: OnRentConfirmed takes the tenant id, tick, income and new rent
 * from the cells, so the figures on screen are the ones stored. Any reload discards edits and
 * ticks that were not confirmed.
 */
#include "modules/Mirolda/tenant_file/rgi_calculations.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/month_box.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "platform/prompt_service.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// These positions must match the order of the headings inserted in OnInitDialog. Column 1, the
// current rent, is written as a plain number below. The unit cell also carries the tick and, as
// item data, the tenant id.
constexpr int kRgiUnitColumn = 0;
constexpr int kRgiIncomeColumn = 2;
constexpr int kRgiCeilingColumn = 3;
constexpr int kRgiNewRentColumn = 4;

}  // namespace

CRGICalculations::CRGICalculations(DBPERM* db, QWidget* parent) : ht::Dialog(parent), session(db)
{
    setObjectName(QStringLiteral("CRGICalculations"));
    setWindowTitle(tr("RGI Calculations"));
    propertyBox = new CDBCBox<BUILDING>(this);
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    monthBox = new QComboBox(this);
    monthBox->setObjectName(QStringLiteral("monthBox"));
    ht::addMonthNames(monthBox);
    grid = new CGridCtrl(this);
    grid->setObjectName(QStringLiteral("rgiGrid"));
    grid->Attach();
    verificationButton = new QPushButton(tr("Income Verification"), this);
    confirmButton = new QPushButton(tr("Rent Confirmed"), this);
    closeButton = new QPushButton(tr("&Close"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Property"), this), 0, 0);
    layout->addWidget(propertyBox, 0, 1);
    layout->addWidget(new QLabel(tr("Month"), this), 0, 2, Qt::AlignRight);
    layout->addWidget(monthBox, 0, 3);
    layout->addWidget(grid, 1, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(verificationButton);
    buttons->addWidget(confirmButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 2, 0, 1, 4);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
    resize(560, 380);

    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            LoadTenants();
    });
    // QComboBox emits activated only for a choice made by the user, so setting the index to -1 in
    // OnInitDialog starts no query.
    connect(monthBox, &QComboBox::activated, this, [this] { LoadTenants(); });
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_ENDLABELEDIT)
            OnIncomeEdited(notify.row, notify.column);
    });
    // "Income Verification" has no action.
    connect(confirmButton, &QPushButton::clicked, this, [this] { OnRentConfirmed(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

bool CRGICalculations::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    grid->SetListMode(true);
    grid->SetEditable(true);
    // Rows and columns go back to zero before the headings are inserted, so the columns start at 0
    // as the constants expect. The heading row is fixed afterwards, which keeps it through
    // DeleteNonFixedRows.
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    for (const QString& heading : {tr("Unit"), tr("Cur Rent"), tr("Income"), tr("Mkt Rent"), tr("New Rent")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    grid->SetFixedRowCount(1);
    propertyBox->SetData(session, false);
    propertyBox->setCurrentIndex(-1);
    monthBox->setCurrentIndex(-1);
    return true;
}

double CRGICalculations::NewRent(double income, double ceiling)
{
    // No bound either way: the market rent caps nothing, and a small income gives less than the base.
    if (income == 0.0)
        return ceiling;
    // An income of 1000 gives 925 * 0.3 + 36 = 313.50; 75 gives 36.00 and 50 gives 28.50.
    return (income - 75.0) * 0.3 + 36.0;
}

void CRGICalculations::LoadTenants()
{
    // Clearing comes before the session test, so without a session the grid is left with its
    // heading alone rather than with rows of an earlier choice.
    grid->DeleteNonFixedRows();
    if (!session)
        return;
    // With nothing chosen a box gives -1, which matches no property and no month.
    const int property = propertyBox->GetData();
    // A property value of 0 makes the IF true for every row, so all buildings are listed; that is
    // why the value is bound twice. The month box's index is compared with rentincreasemonth
    // directly, so the order of its entries matters. The income subquery uses the same key (2, 7,
    // tenant id) that OnRentConfirmed writes, and a tenant without that field is still listed,
    // with a NULL income.
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT apts.name as unit, maximumrent, (SELECT value FROM custom_fields where recordtype=2 and "
                "recordid=7 and recordid2=t.id) as income,(SELECT value from custom_fields where recordtype=7 and "
                "recordid=3 and recordid2=apts.buildingid) as ceiling,t.id FROM tenantinfo t,apts where "
                "t.id=apts.tenantid and IF(?=0,1,buildingid=?) and rentincreasemonth=?",
                property, property, monthBox->currentIndex()));
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        const int line = grid->InsertRow(row("unit").str());
        grid->SetCellType(line, kRgiUnitColumn, CGridCellCheck::Class());
        // OnRentConfirmed knows the tenant only by this id; the unit name is just for display.
        grid->SetItemData(line, kRgiUnitColumn, row("id").intVal());
        grid->SetItemText(line, 1, row("maximumrent").str());
        grid->SetItemText(line, kRgiIncomeColumn, row("income").str());
        grid->SetCellType(line, kRgiIncomeColumn, CGridCellParsedEdit::Class());
        CGridCellParsedEdit::Init(grid, line, kRgiIncomeColumn, CParsedEdit::Amount);
        grid->SetItemText(line, kRgiCeilingColumn, row("ceiling").str());
        grid->SetItemText(line, kRgiNewRentColumn,
                          ht::moneyText(NewRent(row("income").doubleVal(), row("ceiling").doubleVal())));
        // The grid as a whole is editable, so the looked-up and calculated columns are locked cell
        // by cell, leaving the income open for correction.
        for (const int column : {1, kRgiCeilingColumn, kRgiNewRentColumn})
            grid->SetItemState(line, column, gridkit::GVIS_READONLY);
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

void CRGICalculations::OnIncomeEdited(int row, int column)
{
    if (column != kRgiIncomeColumn)
        return;
    // Both inputs come from the row's cells, so no query is needed and nothing is stored yet. An
    // income that parses to 0 puts the market rent in the new rent column.
    const double rent = NewRent(CNumber::parseDouble(grid->GetItemText(row, kRgiIncomeColumn)),
                                CNumber::parseDouble(grid->GetItemText(row, kRgiCeilingColumn)));
    grid->SetItemText(row, kRgiNewRentColumn, ht::moneyText(rent));
    grid->RedrawCell(row, kRgiNewRentColumn);
}

void CRGICalculations::OnRentConfirmed()
{
    ht::PromptRequest question;
    question.caption = tr("Are you sure?");
    question.text = tr("This will permanently change the tenant's rents! Are you sure you would like to do this?");
    question.buttons = ht::PromptButtons::YesNo;
    question.parent = this;
    question.defaultAnswer = ht::IDNO;
    // The question comes before the session test, so without a session a Yes changes nothing.
    if (ht::PromptService::show(question) != ht::IDYES || !session)
        return;

    // All ticked tenants share one transaction, and scope.ok() in the loop condition stops at the
    // first failed statement. The loop starts after the fixed heading row, which has no tenant.
    ht::TransactionScope scope(*session);
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount() && scope.ok(); ++row) {
        if (!grid->GetCheck(row, kRgiUnitColumn))
            continue;
        const int tenant = int(grid->GetItemData(row, kRgiUnitColumn));
        // The rent is parsed back from the displayed text and kept to two decimals, so it equals
        // the amount the user confirmed.
        const ht::SqlDecimals rent = ht::decimals(CNumber::parseDouble(grid->GetItemText(row, kRgiNewRentColumn)), 2);
        // REPLACE covers both a tenant with no stored income and one whose unique key already
        // exists, so no lookup is needed first. The income goes in as the cell's text.
        scope.run(ht::sql("REPLACE INTO custom_fields SET recordtype=2,recordid=7,recordid2=?,value=?", tenant,
                          grid->GetItemText(row, kRgiIncomeColumn)));
        // The maximum rent and the charged rent both take the new amount; the reload then shows it
        // as the current rent.
        scope.run(ht::sql("UPDATE tenantinfo set maximumrent=?,rentcharge=? WHERE id=?", rent, rent, tenant));
    }
    if (!scope.commit()) {
        // The grid keeps the incomes and ticks, so the user can try again.
        ht::PromptService::show(tr("The rents could not be confirmed; nothing was changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    // The rows are built anew from the stored values, which also drops the ticks, so a second
    // confirmation needs new ones.
    LoadTenants();
}
