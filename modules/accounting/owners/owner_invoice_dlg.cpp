/*
 * Works out one owner's share of income and the management fee for a company and a span of days,
 * line by line, and totals them. OnInitDialog sets up the grid and fills the boxes; OnCalculate,
 * run by its button or by picking an owner, makes one query and writes the results into the grid
 * and the total boxes. The grid doubles as the store: OnCreateInvoice reads building, unit and fee
 * back out of it, so without a calculation there are no lines to hand on. OnPrintInvoice takes
 * nothing from the grid, just the owner and the dates.
 */
#include "modules/accounting/owners/owner_invoice_dlg.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/owners/create_manager_invoice.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order has to match the headings OnInitDialog inserts. PropertyColumn and IncomeColumn also
// carry hidden ids as item data: the building's and the unit's.
enum InvoiceColumn { PropertyColumn, IncomeColumn, ExpenseColumn, TotalColumn, FeeColumn };

COleDateTime invoiceDay(const QDate& date) { return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0); }

// An amount as shown, and the value the totals add: the shown cents.
QString shownCents(double value) { return ht::moneyText(value); }

}  // namespace

// Builds and wires the controls without touching the database; the grid's columns and the contents
// of the boxes wait for OnInitDialog.
COwnerInvoiceDlg::COwnerInvoiceDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), ownerBox(new CDBCBox<OWNER>(this)), fromCheck(new QCheckBox(tr("Calculate From"), this)),
      fromEdit(new ht::DateEdit(QDate::currentDate(), this)), untilEdit(new ht::DateEdit(QDate::currentDate(), this)),
      calculateButton(new QPushButton(tr("C&alculate"), this)), grid(new CGridCtrl(this)),
      subtotalEdit(new CParsedEdit(this)), feeEdit(new CParsedEdit(this)),
      totalDueLabel(new QLabel(QStringLiteral("0.00"), this)),
      createButton(new QPushButton(tr("Create Invoice"), this)), printLink(new CWndHyperlink(this)),
      companyBox(new CDBCBox<COMPANY>(this)), m_db(session)
{
    setObjectName(QStringLiteral("COwnerInvoiceDlg"));
    setWindowTitle(tr("Owner Invoicing"));
    ownerBox->setSorted(true);
    companyBox->setSorted(true);
    printLink->setText(tr("Print Invoice"));
    subtotalEdit->setReadOnly(true);
    feeEdit->setReadOnly(true);
    // The check box starts cleared and toggled fires just on a change, so the matching disabled
    // state has to be set by hand here.
    fromEdit->setEnabled(false);
    auto* explanation = new QLabel(tr("Simple explanation of calculation: Expenses are charged automatically; income "
                                      "is credited when money is received (or, in the case of a General Journal "
                                      "entry, immediately)."),
                                   this);
    explanation->setWordWrap(true);

    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(tr("Owner"), this), 0, 0);
    choice->addWidget(ownerBox, 0, 1);
    choice->addWidget(new QLabel(tr("Company"), this), 0, 2);
    choice->addWidget(companyBox, 0, 3);
    choice->addWidget(fromCheck, 1, 0);
    choice->addWidget(fromEdit, 1, 1);
    choice->addWidget(new QLabel(tr("Until"), this), 1, 2);
    choice->addWidget(untilEdit, 1, 3);
    choice->addWidget(calculateButton, 1, 4);
    choice->setColumnStretch(1, 1);
    choice->setColumnStretch(3, 1);

    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(tr("Subtotal :"), this), 0, 1);
    totals->addWidget(subtotalEdit, 0, 2);
    totals->addWidget(new QLabel(tr("Management Fee :"), this), 1, 1);
    totals->addWidget(feeEdit, 1, 2);
    totals->addWidget(new QLabel(tr("Total Due :"), this), 2, 1);
    totals->addWidget(totalDueLabel, 2, 2);
    totals->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printLink);
    buttons->addWidget(createButton);
    buttons->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(choice);
    layout->addWidget(grid, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);

    connect(fromCheck, &QCheckBox::toggled, fromEdit, &QWidget::setEnabled);
    connect(calculateButton, &QPushButton::clicked, this, [this] { OnCalculate(); });
    connect(ownerBox, &QComboBox::activated, this, [this] { OnCalculate(); });
    connect(createButton, &QPushButton::clicked, this, [this] { OnCreateInvoice(); });
    // The link notifies with more than one meaning, told apart by the code; the report is started
    // for this one alone.
    connect(printLink, &CWndHyperlink::notifyParent, this, [this](int code) {
        if (code == CWndHyperlink::kIncompleteTarget)
            OnPrintInvoice();
    });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool COwnerInvoiceDlg::OnInitDialog()
{
    subtotalEdit->SetType(CParsedEdit::Amount);
    feeEdit->SetType(CParsedEdit::Amount);
    // OnCreateInvoice passes this text on as the invoice total, so it holds a number even before
    // the first calculation.
    feeEdit->setText(QStringLiteral("0.00"));
    grid->Attach();
    // The cells must stay as calculated, because OnCreateInvoice parses the fee from the cell's
    // text.
    grid->SetEditable(false);
    grid->SetListMode(true);
    for (const QString& heading : {tr("Property"), tr("Income"), tr("Expense"), tr("Total"), tr("Fee")})
        grid->InsertColumn(heading, Qt::AlignCenter | Qt::AlignVCenter);
    grid->SetFixedRowCount(1);
    // Without a session the dialog still opens, with its boxes empty; OnCalculate then returns at
    // once.
    if (!m_db)
        return true;
    // Every active owner: an id of 0 chooses none.
    std::map<QString, QString> owners{{QStringLiteral("id"), QStringLiteral("0")},
                                      {QStringLiteral("isactive"), QStringLiteral("1")}};
    {
        const QSignalBlocker quiet(ownerBox);
        ownerBox->SetData(m_db, owners, true);
    }
    std::map<QString, QString> none;
    companyBox->SetData(m_db, none, true);
    companyBox->SetCurSelData(GetCurrentCompany(m_db), 0);
    return true;
}

void COwnerInvoiceDlg::OnCalculate()
{
    // With no owner picked the cast gives null, and the grid and totals keep what they showed
    // before.
    const auto* owner = dynamic_cast<const OWNER*>(ownerBox->GetCurData());
    if (!owner || !m_db)
        return;
    const ht::SqlFragment until = ht::sqlDate(invoiceDay(untilEdit->date()));
    // The fragment brings its own operator, since it is spliced in after the bare word "date" in
    // three subqueries. Both ends count: BETWEEN includes the first and the last day, and without
    // a start everything up to the last day is taken.
    const ht::SqlFragment range = fromCheck->isChecked()
        ? ht::sql(" BETWEEN ? AND ?", ht::sqlDate(invoiceDay(fromEdit->date())), until)
        : ht::sql(" <= ?", until);
    const int company = companyBox->currentIndex() < 0 ? -1 : companyBox->GetData();
    // Gives one row for each holding of the owner. A unit_id above 0 narrows the sums to that
    // unit; otherwise the whole building counts. Income comes from two places: ledger entries on
    // accounts marked management_fee, leaving out recordtype 10, and tenant history lines marked
    // invoice_owner that have a deposit or a matching recordtype 10 entry. Both sums are negated:
    // a history line of 100 whose code has plusminus 0 enters as -100 and comes out as 100 of
    // income. The arguments repeat company and range once per subquery, in the order of the
    // placeholders.
    CResultSet result = m_db->MakeResultSet(
        ht::sql(
            "SELECT (SELECT sum(amount) FROM expenseentry,chartofaccounts WHERE "
            "expenseentry.chartid=chartofaccounts.id AND accounttype IN (4,7,14) AND expenseentry.buildingid IN "
            "(building_id) AND IF(owner_building.unit_id>0,expenseentry.unitid=owner_building.unit_id,1) AND "
            "expenseentry.companyid=? AND date ?) AS expense, (SELECT sum(amount) FROM "
            "expenseentry,chartofaccounts WHERE expenseentry.chartid=chartofaccounts.id AND "
            "chartofaccounts.management_fee=1 AND expenseentry.buildingid IN (building_id) AND "
            "IF(owner_building.unit_id>0,expenseentry.unitid=owner_building.unit_id,1) AND "
            "expenseentry.companyid=? AND date ? AND recordtype!=10)*-1 AS income, (SELECT "
            "sum(IF(plusminus!=0,amount,amount*-1)) FROM tenanthistory,codes WHERE codes.id=code AND (depositid > "
            "0 OR tenanthistory.id IN (SELECT recordid FROM expenseentry,chartofaccounts WHERE "
            "expenseentry.chartid=chartofaccounts.id AND accounttype IN (3) AND recordtype=10)) AND "
            "tenanthistory.invoice_owner=1 AND tenantid IN (SELECT tenantinfo.id FROM tenantinfo,apts,buildings "
            "WHERE apts.id=tenantinfo.aptid AND buildings.id=apts.buildingid AND "
            "buildings.id=owner_building.building_id AND IF(owner_building.unit_id>0,apts.id=owner_building.unit_id,"
            "1) AND buildings.companyid=?) AND date ?)*-1 AS income_building, owner_building.percent, building_id, "
            "(SELECT name FROM buildings WHERE id=building_id) AS building, concat((SELECT name FROM apts WHERE "
            "id=unit_id),'-') AS unit, unit_id, fee_fixed, fee_percent FROM owner_building WHERE owner_id=?",
            company, range, company, range, company, range, owner->GetID()),
        this);
    // Cuts the grid back to its heading row, or the lines of the previous calculation would stay
    // above the new ones.
    grid->SetRowCount(grid->GetFixedRowCount());
    double subtotal = 0;
    double fees = 0;
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        // The unit text already ends in a dash, so unit "5" in building "Elm" is labelled "5-Elm".
        const int line = grid->InsertRow(row("unit").str() + row("building").str());
        // These two ids are what OnCreateInvoice later uses to tie the line's fee to its building
        // and unit.
        grid->SetItemData(line, PropertyColumn, row("building_id").intVal());
        grid->SetItemData(line, IncomeColumn, row("unit_id").intVal());
        const double income = row("income").doubleVal() + row("income_building").doubleVal();
        grid->SetItemText(line, IncomeColumn, shownCents(income));
        grid->SetItemText(line, ExpenseColumn, row("expense").str());
        // The owner's part of the income. With income 1000.00 and percent 50 it is 500.00.
        const double total = row("percent").doubleVal() * income / 100;
        grid->SetItemText(line, TotalColumn, shownCents(total));
        // Adds the amount read back from its shown text, so the column adds up to the subtotal:
        // two shares of 10.004 show as 10.00 each and make 20.00, where the raw values would make
        // 20.01.
        subtotal += CNumber::parseDouble(shownCents(total));
        // The percentage is taken of the owner's share, not of the full income. For a share of
        // 500.00, a fixed fee of 20 and 10 percent, the fee is 20 + 50 = 70.00.
        const double fee = row("fee_fixed").doubleVal() + total * row("fee_percent").doubleVal() / 100;
        grid->SetItemText(line, FeeColumn, shownCents(fee));
        fees += CNumber::parseDouble(shownCents(fee));
    }
    // The owner's minimum applies to the sum of the lines, not to each one: fees of 70.00 under a
    // minimum of 100 become 100.00. It holds with no lines at all, and the amount due can then be
    // negative.
    if (owner->fee_min > fees)
        fees = owner->fee_min;
    subtotalEdit->setText(shownCents(subtotal));
    feeEdit->setText(shownCents(fees));
    totalDueLabel->setText(shownCents(subtotal - fees));
    grid->AutoSizeColumns();
    grid->Refresh();
}

// Hands the shown figures to the invoice dialog instead of querying again. The total is the fee
// box's text, after the owner's minimum, so it can be more than the line fees add up to.
void COwnerInvoiceDlg::OnCreateInvoice()
{
    CCreateManagerInvoice dialog(this);
    dialog.session = m_db;
    dialog.companyId = companyBox->currentIndex() < 0 ? -1 : companyBox->GetData();
    dialog.total = feeEdit->text();
    // Starts below the heading row, which holds no ids or fee.
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        dialog.lines.push_back({int(grid->GetItemData(row, PropertyColumn)), int(grid->GetItemData(row, IncomeColumn)),
                                CNumber::parseDouble(grid->GetItemText(row, FeeColumn))});
    dialog.DoModal();
}

void COwnerInvoiceDlg::OnPrintInvoice()
{
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    // An empty start date tells the report call that no start was chosen.
    const QString from = fromCheck->isChecked() ? fromEdit->date().toString(Qt::ISODate) : QString();
    print.callIfBound(m_db, parentWidget(),
                      QStringLiteral("Report Name=Owner Invoice;HT_OwnerList=%1;HT_Date_Start_Date=%2;"
                                     "HT_Date_End_Date=%3")
                          .arg(ownerBox->GetData())
                          .arg(from, untilEdit->date().toString(Qt::ISODate)));
}
