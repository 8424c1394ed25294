// "Open an existing item" on the test server, as the user works it: each kind
// of document of a small company, the current period, all periods, the date
// pickers, texts that carry quotes and pattern characters, the property
// column, a user who sees only some properties, the remembered texts, and the
// export other modules call.

#include "controls/date_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "modules/accounting/items/open_item.h"
#include "modules/accounting/items/open_item_query.h"
#include "modules/accounting/tests/open_item_pick.h"
#include "platform/settings_store.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screenshot.h"
#include "modules/accounting/tests/accounting_data_test.h"
#include "tests/support/temp_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>


// Drives a modal search dialog through its own widgets against rows seeded in a test database,
// then checks the listed rows, the picked id and the stored settings. The fixture seeds the rows
// before each test and owns one dialog at a time, which its helpers open, search and read. The
// derived fixture calls the exported function instead. That call returns only when the dialog has
// ended, so the work on the dialog is queued on the event loop first. The company comes from the
// session option unless a test passes one, so the option has to be set before the dialog is made.
extern "C" int OpenItem(DBPERM* session, QWidget* parent, int kind);

namespace open_item_test {

using namespace accounting;

// Company 1 works in March 2026; company 2 has no current period.
constexpr int kCompany = 1;
// The seed gives it current_period 0 and no accperiods row. Its only property is 9 and its only
// payment is 105.
constexpr int kCompanyWithoutPeriod = 2;

// Grid rows are read from index 1, as row 0 holds the headings. The document in grid row 2 is
// therefore the second one listed.
class OpenItemTest : public accounting::test::AccountingDataTest {
protected:
    // The session has to exist before permissions and options are written to it, and the tables
    // have to be empty before rows with fixed ids go in. Leftover rows would clash with those ids
    // or show up in the expected lists.
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        // The company is held as text. A dialog opened with company 0 falls back on this option,
        // and some tests overwrite it with -1 for no chosen company.
        session.options[QStringLiteral("AccountingCompany")] = QString::number(kCompany);
        emptyTables({"payments", "invoices", "generalledger", "deposits", "purchaseorders", "sales", "payroll_entry",
                     "expenseentry", "extraexpenseentry", "accperiods", "companies", "buildings", "chartofaccounts",
                     "tenant_invoices", "tenant_invoice_items", "sales_tenanthistory", "tenanthistory", "tenantinfo",
                     "apts", "people"});
        // A line names its document by RecordType and RecordID: in expenseentry 1 goes with
        // payments, 3 with invoices, 4 with generalledger, 6 with deposits, 7 with sales and 9
        // with the payroll payment. In extraexpenseentry 11 goes with an invoice and 3 with a
        // purchase order. The lines of each document sum to zero, so adding them all would give
        // 0.00. The expected amounts thus pin down which lines count: for payment 101 the two with
        // RecordID2 0, 60 + 40 = 100.
        for (const char* statement : {
                 "INSERT INTO companies (ID, Name, current_period, cash_accounting) VALUES (1, 'Birch Holdings', 10, "
                 "0), (2, 'Cedar Trust', 0, 0)",
                 "INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (10, 1, '2026-03-01', "
                 "'2026-03-31', 3, 1)",
                 "INSERT INTO buildings (ID, Name, CompanyID) VALUES (3, 'Birch Court', 1), (8, 'Cedar Court', 1), "
                 "(9, 'Elm Place', 2)",
                 "INSERT INTO chartofaccounts (ID, Name, AccountNumber, CompanyID) VALUES (11, 'Bank', '1000', 1), (12, "
                 "'Repairs', '5100', 1), (21, 'Bank', '1000', 2)",
                 // Payments: one over two properties, one of February, two whose payees differ by one character
                 // where a pattern would see none; a payroll payment; a payment of the other company.
                 "INSERT INTO payments (ID, ItemNumber, `Date`, Name, Memo, CompanyID, BuildingID, payment_type) VALUES "
                 "(101, '1001', '2026-03-05', 'O''Brien 100% Supply', '', 1, 8, 0), (102, '1002', '2026-02-10', "
                 "'Acme', '', 1, 3, 0), (103, '1003', '2026-03-20', 'Acme_Co', '', 1, 3, 2), (106, '1006', "
                 "'2026-03-21', 'Acme Co', '', 1, 3, 3), (104, '1004', '2026-03-06', 'Staff pay', '', 1, 3, 1), (105, "
                 "'1005', '2026-03-07', 'Elm payee', '', 2, 9, 0)",
                 "INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, companyid, "
                 "`date`, Description) VALUES "
                 "(1, 101, 0, 60, 12, 3, 1, '2026-03-05', ''), (1, 101, 0, 40, 12, 8, 1, '2026-03-05', ''), (1, 101, "
                 "-1, -100, 11, 3, 1, '2026-03-05', ''), "
                 "(1, 102, 0, 50, 12, 3, 1, '2026-02-10', ''), (1, 102, -1, -50, 11, 3, 1, '2026-02-10', ''), "
                 "(1, 103, 0, 75, 12, 3, 1, '2026-03-20', ''), (1, 103, -1, -75, 11, 3, 1, '2026-03-20', ''), "
                 "(1, 106, 0, 25, 12, 3, 1, '2026-03-21', ''), (1, 106, -1, -25, 11, 3, 1, '2026-03-21', ''), "
                 "(1, 105, 0, 10, 21, 9, 2, '2026-03-07', ''), (1, 105, -1, -10, 21, 9, 2, '2026-03-07', ''), "
                 // The payroll payment's lines.
                 "(9, 104, 0, 300, 12, 3, 1, '2026-03-06', ''), (9, 104, -1, -300, 11, 3, 1, '2026-03-06', ''), "
                 // Vendor invoices on the accrual basis: one property, two properties.
                 "(3, 201, 0, 80, 12, 3, 1, '2026-03-08', ''), (3, 201, -1, -80, 11, 3, 1, '2026-03-08', ''), "
                 "(3, 202, 0, 20, 12, 3, 1, '2026-03-09', ''), (3, 202, 0, 30, 12, 8, 1, '2026-03-09', ''), (3, 202, "
                 "-1, -50, 11, 3, 1, '2026-03-09', ''), "
                 // A journal entry: its debits make its amount.
                 "(4, 301, 0, 100, 12, 3, 1, '2026-03-09', ''), (4, 301, 0, -100, 11, 8, 1, '2026-03-09', ''), "
                 // A deposit: its bank line counts.
                 "(6, 401, -2, 500, 11, 3, 1, '2026-03-11', ''), (6, 401, 0, -500, 12, 3, 1, '2026-03-11', ''), "
                 // A sales invoice: its income, turned positive.
                 "(7, 601, 0, -120, 12, 3, 1, '2026-03-13', ''), (7, 601, -1, 120, 11, 3, 1, '2026-03-13', ''), "
                 // A distributed cheque.
                 "(7, 701, 0, -250, 12, 8, 1, '2026-03-14', ''), (7, 701, -1, 250, 11, 8, 1, '2026-03-14', '')",
                 // On the cash basis an invoice's lines wait outside the ledger; so do a purchase order's.
                 "INSERT INTO extraexpenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, "
                 "companyid, `date`, Description) VALUES (11, 203, 0, 30, 12, 8, 1, '2026-03-10', ''), (11, 203, -1, "
                 "-30, 11, 8, 1, '2026-03-10', ''), (3, 501, 0, 45, 12, 3, 1, '2026-03-12', ''), (3, 501, -1, -45, 11, "
                 "3, 1, '2026-03-12', '')",
                 "INSERT INTO invoices (ID, ItemNumber, `Date`, Name, CompanyID) VALUES (201, '5001', '2026-03-08', "
                 "'Hydro', 1), (202, '5002', '2026-03-09', 'Plumbing', 1), (203, '5003', '2026-03-10', 'Paint', 1)",
                 "INSERT INTO generalledger (ID, ItemNumber, `Date`, Memo, companyid) VALUES (301, '7', '2026-03-09', "
                 "'Accrued rent', 1)",
                 "INSERT INTO deposits (ID, ItemNumber, `Date`, companyid) VALUES (401, '9', '2026-03-11', 1)",
                 "INSERT INTO purchaseorders (ID, ItemNumber, `Date`, Name, CompanyID, APChartID) VALUES (501, 'PO1', "
                 "'2026-03-12', 'Lumber', 1, 11)",
                 "INSERT INTO sales (ID, ItemNumber, `Date`, Name, CompanyID, sales_type) VALUES (601, '11', "
                 "'2026-03-13', 'Ng Holdings', 1, 0), (701, '12', '2026-03-14', 'Owner draw', 1, 1)",
                 "INSERT INTO payroll_entry (payment_id, company_id) VALUES (104, 1)",
                 // A tenant invoice of the rent charge.
                 "INSERT INTO apts (ID, Name, BuildingID) VALUES (7, '101', 3)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (5, 7, 700)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type) VALUES (41, 5, 'Moss', 'Ann', "
                 "'Primary')",
                 "INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `Date`, Balance) VALUES (900, 5, 4, 700, "
                 "'2026-03-01', 700)",
                 "INSERT INTO tenant_invoices (id, itemnumber, `date`, tenantid, companyid) VALUES (801, '21', "
                 "'2026-03-15', 5, 1)",
                 "INSERT INTO tenant_invoice_items (recordid, recordid2, amount) VALUES (801, 900, 700)",
                 // A tenant invoice of a property of no company.
                 "INSERT INTO buildings (ID, Name, CompanyID) VALUES (10, 'Oak Row', 0)",
                 "INSERT INTO apts (ID, Name, BuildingID) VALUES (17, '4', 10)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (15, 17, 300)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type) VALUES (51, 15, 'Reyes', 'Bo', "
                 "'Primary')",
                 "INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `Date`, Balance) VALUES (901, 15, 4, 300, "
                 "'2026-03-01', 300)",
                 "INSERT INTO tenant_invoices (id, itemnumber, `date`, tenantid, companyid) VALUES (802, '22', "
                 "'2026-03-16', 15, -1)",
                 "INSERT INTO tenant_invoice_items (recordid, recordid2, amount) VALUES (802, 901, 300)",
             })
            sql(QString::fromUtf8(statement));
    }
    void TearDown() override
    {
        // The dialog was given a pointer to the session, so it goes before the base class takes
        // the session down.
        dialog.reset();
        SqlSessionTest::TearDown();
    }

    // The dialog for `kind`, open.
    COpenItem& open(int kind, int company = 0)
    {
        // The new dialog is built before the assignment destroys the old one. A reference returned
        // by an earlier open() is dangling from here on.
        dialog = std::make_unique<COpenItem>(&session, nullptr, company);
        // The constructor is not told the kind, so it is set before show(). Tests read the list of
        // this kind right after open(), without pressing Find.
        dialog->m_documentKind = kind;
        dialog->show();
        return *dialog;
    }
    // The listed documents, as "reference|amount|payee|property".
    QStringList listed() const
    {
        // One text per row lets a single comparison cover all four columns. An empty cell leaves
        // nothing between its bars: deposit 401 has no payee and reads "9|500.00||Birch Court".
        QStringList rows;
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            rows << QStringList{dialog->grid->GetItemText(row, 1), dialog->grid->GetItemText(row, 2),
                                dialog->grid->GetItemText(row, 3), dialog->grid->GetItemText(row, 4)}
                        .join(QLatin1Char('|'));
        return rows;
    }
    // For tests that care which documents are listed and in what order, not about their amounts.
    QStringList references() const
    {
        QStringList refs;
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            refs << dialog->grid->GetItemText(row, 1);
        return refs;
    }
    // All periods, neither date bound.
    void everyDate()
    {
        // Find is not pressed here. Callers do that afterwards, with the button or through find().
        dialog->allPeriodsCheck->setChecked(true);
        dialog->fromUsed->setChecked(false);
        dialog->toUsed->setChecked(false);
    }
    void find(const QString& text)
    {
        // Only the text is replaced. The dates and the period box stay as the test left them and
        // narrow the result as well.
        dialog->textEdit->setText(text);
        dialog->findButton->click();
    }
    // The "<missing>" text keeps a value that was never stored apart from one stored empty. The
    // tests on dates and on Cancel depend on that difference.
    static QString stored(const QString& name)
    {
        return ht::SettingsStore::readString(COpenItem::settingsKey(), name).value_or(QStringLiteral("<missing>"));
    }

    // Members are built before SetUp() runs, so this is in place before any dialog reads or writes
    // a setting.
    ht::test::TempSettings settings;
    std::unique_ptr<COpenItem> dialog;
};

// The list is read as first shown, without a search. Payment 104 has payment_type 1 and turns up
// under the payroll kind instead, and payment 105 appears nowhere because it belongs to company 2.
TEST_F(OpenItemTest, EachKindListsItsDocumentsOfTheCurrentPeriod)
{
    // Invoice 202 shows 20 + 30 = 50.00 from its two lines with RecordID2 0. Purchase order 501
    // shows its 45.00 although its lines lie in extraexpenseentry, the same table that leaves
    // invoice 203 at 0.00 here.
    const struct {
        int kind;
        QStringList rows;
    } cases[] = {
        // Newest first; a payment over two properties is "Multiple"; February's and the payroll payment are not.
        {kPaymentItems,
         {"1006|25.00|Acme Co|Birch Court", "1003|75.00|Acme_Co|Birch Court",
          "1001|100.00|O'Brien 100% Supply|Multiple"}},
        // The other kinds say "MUL"; an invoice whose lines wait outside the ledger shows 0.00 on the accrual basis.
        {kVendorInvoiceItems, {"5003|0.00|Paint|", "5002|50.00|Plumbing|MUL", "5001|80.00|Hydro|Birch Court"}},
        {kJournalItems, {"7|100.00|Accrued rent|Birch Court"}},
        {kDepositItems, {"9|500.00||Birch Court"}},
        {kPurchaseOrderItems, {"PO1|45.00|Lumber|Birch Court"}},
        {kSalesInvoiceItems, {"11|120.00|Ng Holdings|Birch Court"}},
        {kPayrollItems, {"1004|300.00|Staff pay|Birch Court"}},
        // Distributed cheques show no property.
        {kDistributedChequeItems, {"12|250.00|Owner draw|"}},
        {kTenantInvoiceItems, {"21|700.00|Moss|Birch Court"}},
        // A kind the dialog does not know lists nothing.
        {9, {}},
    };
    for (const auto& c : cases) {
        // All kinds share the same checks, so the kind is printed with a failure to tell them
        // apart.
        SCOPED_TRACE(c.kind);
        open(c.kind);
        EXPECT_EQ(c.rows, listed());
        EXPECT_FALSE(dialog->allPeriodsCheck->isHidden());
        // Both pickers take the bounds of period 10, even for the kind that lists nothing.
        EXPECT_EQ(QDate(2026, 3, 1), dialog->fromDate->date());
        EXPECT_EQ(QDate(2026, 3, 31), dialog->toDate->date());
    }
}

// The basis decides which table's lines count. Invoice 203 now gets its 30.00 and its property
// from extraexpenseentry, while 201 and 202, whose lines are in expenseentry, stay listed with
// 0.00 and no property.
TEST_F(OpenItemTest, OnTheCashBasisAnInvoiceIsReadFromTheWaitingLines)
{
    // Changed before the dialog is made, so that it works on the new basis. The next SetUp()
    // inserts the company again with 0.
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 1"));
    open(kVendorInvoiceItems);
    EXPECT_EQ((QStringList{"5003|30.00|Paint|Cedar Court", "5002|0.00|Plumbing|", "5001|0.00|Hydro|"}), listed());
}

TEST_F(OpenItemTest, AllPeriodsAndTheDatePickersApplyTogether)
{
    open(kPaymentItems);
    // The period alone still holds the pickers to March.
    dialog->allPeriodsCheck->setChecked(true);
    // From and To still stand at 1 and 31 March, so payment 1002 of 10 February stays out although
    // the period no longer applies.
    dialog->findButton->click();
    EXPECT_EQ((QStringList{"1006", "1003", "1001"}), references());
    everyDate();
    dialog->findButton->click();
    // With no bound left 1002 joins the list, at the end because the newest date comes first.
    EXPECT_EQ((QStringList{"1006", "1003", "1001", "1002"}), references());
    // From and To narrow it, each on its own and together; the period narrows them again.
    dialog->fromUsed->setChecked(true);
    // Payment 1001 of 5 March falls just before this bound and drops out.
    dialog->fromDate->setDate(QDate(2026, 3, 6));
    dialog->findButton->click();
    EXPECT_EQ((QStringList{"1006", "1003"}), references());
    dialog->fromUsed->setChecked(false);
    dialog->toUsed->setChecked(true);
    // The bound includes its own day: 1001 is dated 5 March and stays, while 1003 and 1006 of 20
    // and 21 March go.
    dialog->toDate->setDate(QDate(2026, 3, 5));
    dialog->findButton->click();
    EXPECT_EQ((QStringList{"1001", "1002"}), references());
    // To still stands at 5 March, so the period and the picker together leave 1 to 5 March, and
    // 1002 of February drops out again.
    dialog->allPeriodsCheck->setChecked(false);
    dialog->findButton->click();
    EXPECT_EQ((QStringList{"1001"}), references());
}

TEST_F(OpenItemTest, TypedTextIsFoundWithItsWildcards)
{
    open(kPaymentItems);
    // One dialog serves all the cases, so the dates are opened up once and hold for each search.
    everyDate();
    // The text "106" is in no reference, since 1006 does not hold those digits side by side, so it
    // can match only the id 106. "75.0" is part of the amount 75.00, and "acme" shows that case is
    // ignored. "e_C" finds both Acme_Co and Acme Co, as each has one character between the e and
    // the C. A lone backslash, an escape character in MySQL patterns, has to give an empty list
    // and not a broken query.
    const struct {
        const char* text;
        QStringList refs;
    } cases[] = {
        {"O'Brien", {"1001"}},
        // '%' and '_' match as in a pattern: any text, any one character.
        {"Brien%Supply", {"1001"}},
        {"e_C", {"1006", "1003"}},
        {"\\", {}},
        // The reference, the id and the amount are searched too.
        {"1002", {"1002"}},
        {"106", {"1006"}},
        {"75.0", {"1003"}},
        {"acme", {"1006", "1003", "1002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        find(QString::fromUtf8(c.text));
        EXPECT_EQ(c.refs, references());
    }
}

TEST_F(OpenItemTest, AUserWhoSeesSomePropertiesSeesTheirDocuments)
{
    // With `all` at 0 the ids listed as text decide which properties the user sees. Of the March
    // payments only 101 touches property 8; 103 and 106 lie wholly in property 3.
    session.listPerms[0].all = 0;
    session.listPerms[0].ids = QStringLiteral("8");
    open(kPaymentItems);
    EXPECT_EQ((QStringList{"1001"}), references());
    // Deposits count as every property's; their lines must lie in a permitted one.
    open(kDepositItems);
    // Both lines of deposit 401 are in property 3, so a user limited to property 8 does not see
    // it.
    EXPECT_EQ(QStringList(), references());
    // Adding property 3 brings the deposit back. The ids are separated by a comma and here also a
    // blank, which has to be accepted.
    session.listPerms[0].ids = QStringLiteral("3, 8");
    open(kDepositItems);
    EXPECT_EQ((QStringList{"9"}), references());
}

TEST_F(OpenItemTest, ACompanyWithoutAPeriodShowsEveryPeriodWithoutTheBox)
{
    open(kPaymentItems, kCompanyWithoutPeriod);
    EXPECT_TRUE(dialog->allPeriodsCheck->isHidden());
    // Hidden but checked: with no period to narrow by, the list has to cover all of them.
    EXPECT_TRUE(dialog->allPeriodsCheck->isChecked());
    // The profile's dates stand: From 60 days back, To empty.
    EXPECT_TRUE(dialog->fromUsed->isChecked());
    EXPECT_EQ(QDate::currentDate().addDays(-60), dialog->fromDate->date());
    EXPECT_FALSE(dialog->toUsed->isChecked());
    // Payment 105 is dated 7 March 2026. Whether that lies within the last 60 days depends on the
    // day the test runs, so the bound is taken off before the list is checked.
    dialog->fromUsed->setChecked(false);
    dialog->findButton->click();
    EXPECT_EQ((QStringList{"1005|10.00|Elm payee|Elm Place"}), listed());
}

TEST_F(OpenItemTest, WithoutAChosenCompanyTheDocumentsOfNoCompanyAreListed)
{
    // This -1 matches the companyid of tenant invoice 802, whose property 10 has CompanyID 0.
    // Invoice 801 of company 1 must not appear.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("-1");
    open(kTenantInvoiceItems);
    // Without a company there is no current period either, so the box is hidden as it is for
    // company 2.
    EXPECT_TRUE(dialog->allPeriodsCheck->isHidden());
    dialog->fromUsed->setChecked(false);
    dialog->findButton->click();
    EXPECT_EQ((QStringList{"22|300.00|Reyes|Oak Row"}), listed());
}

// A row picked as a user picks it, by a click or with the arrow keys, can be
// opened; a new search picks nothing again.
TEST_F(OpenItemTest, AClickOrAnArrowKeyPicksTheRowOpenOpens)
{
    // Grid row 2 is the second document, reference 1003 with id 103. The down arrow in a fresh
    // list lands on the first document, id 106.
    const struct {
        const char* how;
        std::function<void(COpenItem&)> pick;
        int id;
    } cases[] = {
        {"a click on the second row", [](COpenItem& d) { accounting::test::clickRow(d, 2); }, 103},
        {"the down arrow in the list",
         [](COpenItem& d) {
             d.grid->setFocus();
             QTest::keyClick(d.grid, Qt::Key_Down);
         },
         106},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        open(kPaymentItems);
        find(QStringLiteral("Acme"));
        ASSERT_EQ((QStringList{"1006", "1003"}), references());
        EXPECT_FALSE(dialog->openButton->isEnabled());
        c.pick(*dialog);
        EXPECT_TRUE(dialog->openButton->isEnabled());
        // The same text lists the same rows, yet the pick is dropped, so Open cannot act on a row
        // chosen in an earlier list.
        dialog->findButton->click();
        EXPECT_FALSE(dialog->openButton->isEnabled());
        // The arrow key has to give 106 once more, which also shows that the new search put the
        // list back to its start. Had the old position stayed, the key would have moved on to 103.
        c.pick(*dialog);
        dialog->openButton->click();
        EXPECT_EQ(c.id, dialog->m_resultId);
    }
}

TEST_F(OpenItemTest, OpenGivesThePickedIdAndKeepsTheTextPerKind)
{
    open(kPaymentItems);
    EXPECT_FALSE(dialog->openButton->isEnabled());
    find(QStringLiteral("Acme"));
    ASSERT_EQ((QStringList{"1006", "1003"}), references());
    accounting::test::clickRow(*dialog, 2);
    EXPECT_TRUE(dialog->openButton->isEnabled());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("open_item"));
    // Enter in the text box is Open, as everywhere in the dialog.
    dialog->textEdit->setFocus();
    // Return ends the dialog with the row already picked. It does not search again, which would
    // have dropped the pick.
    QTest::keyClick(dialog->textEdit, Qt::Key_Return);
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    EXPECT_EQ(103, dialog->m_resultId);
    // The name ends in a number for the kind: 0 here for payments, 2 further down for journal
    // entries.
    EXPECT_EQ(QStringLiteral("Acme"), stored(QStringLiteral("SearchString0")));
    // The dates carry no such number, so all kinds share one stored pair.
    EXPECT_EQ(QStringLiteral("2026-03-01"), stored(QStringLiteral("StartDate")));
    EXPECT_EQ(QStringLiteral("2026-03-31"), stored(QStringLiteral("EndDate")));

    // Another kind starts with its own text; Cancel keeps nothing.
    open(kJournalItems);
    EXPECT_EQ(QString(), dialog->textEdit->text());
    dialog->textEdit->setText(QStringLiteral("rent"));
    dialog->cancelButton->click();
    // A missing value, not an empty one, shows that Cancel wrote nothing although "rent" had been
    // typed.
    EXPECT_EQ(QStringLiteral("<missing>"), stored(QStringLiteral("SearchString2")));
    open(kPaymentItems);
    EXPECT_EQ(QStringLiteral("Acme"), dialog->textEdit->text());
    // The remembered text is applied as well as shown: the list is narrowed to Acme before Find is
    // pressed.
    EXPECT_EQ((QStringList{"1006", "1003"}), references());
}

// With a current period the pickers would take that period's dates, as the first test shows.
// Company 2 has none, so the stored dates come through.
TEST_F(OpenItemTest, StoredDatesOpenTheDialogOfACompanyWithoutAPeriod)
{
    const QString key = COpenItem::settingsKey();
    const QDate back60 = QDate::currentDate().addDays(-60);
    // Each picker tells three states apart. A valid date sets it, a stored empty text leaves it
    // off, and a missing or unreadable text gives the default, which is 60 days back for From and
    // off for To.
    const struct {
        const char* start;  // null: not stored
        const char* end;
        QDate from;  // invalid: the picker is empty
        QDate to;
    } cases[] = {
        {"2026-01-02", "2026-04-30", QDate(2026, 1, 2), QDate(2026, 4, 30)},
        {"", "", QDate(), QDate()},
        {"soon", "later", back60, QDate()},
        {nullptr, nullptr, back60, QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start ? c.start : "none");
        // The accept() at the end of the previous case stored dates of its own. Without the
        // removal the last case, which stores nothing, would read those.
        ht::SettingsStore::remove(key, QStringLiteral("StartDate"));
        ht::SettingsStore::remove(key, QStringLiteral("EndDate"));
        if (c.start) {
            ht::SettingsStore::writeString(key, QStringLiteral("StartDate"), QString::fromUtf8(c.start));
            ht::SettingsStore::writeString(key, QStringLiteral("EndDate"), QString::fromUtf8(c.end));
        }
        open(kPaymentItems, kCompanyWithoutPeriod);
        EXPECT_EQ(c.from.isValid(), dialog->fromUsed->isChecked());
        // A picker that is off still holds some date, which means nothing here, so it is compared
        // only when in use.
        if (c.from.isValid()) {
            EXPECT_EQ(c.from, dialog->fromDate->date());
        }
        EXPECT_EQ(c.to.isValid(), dialog->toUsed->isChecked());
        if (c.to.isValid()) {
            EXPECT_EQ(c.to, dialog->toDate->date());
        }
        // An empty picker is stored as an empty text; OK (Enter) with nothing picked.
        dialog->accept();
        // Defaults are stored like chosen dates: after "soon" and "later" the settings hold the
        // date 60 days back and an empty text.
        EXPECT_EQ(c.from.isValid() ? c.from.toString(Qt::ISODate) : QString(), stored(QStringLiteral("StartDate")));
        EXPECT_EQ(c.to.isValid() ? c.to.toString(Qt::ISODate) : QString(), stored(QStringLiteral("EndDate")));
        EXPECT_EQ(0, dialog->m_resultId);
    }
}

TEST_F(OpenItemTest, ClearEmptiesTheTextAndGoesBackSixtyDays)
{
    open(kPaymentItems, kCompanyWithoutPeriod);
    find(QStringLiteral("Elm"));
    // Switched on so that the last check can show Clear switching it off.
    dialog->toUsed->setChecked(true);
    dialog->clearButton->click();
    EXPECT_EQ(QString(), dialog->textEdit->text());
    EXPECT_TRUE(dialog->fromUsed->isChecked());
    EXPECT_EQ(QDate::currentDate().addDays(-60), dialog->fromDate->date());
    EXPECT_FALSE(dialog->toUsed->isChecked());
}

// The export as another module calls it: the dialog is worked once it is up.
class OpenItemExportTest : public OpenItemTest {
protected:
    // Call this before OpenItem(): the zero timer fires inside the dialog's own event loop while
    // that call is blocked. The work is copied into the timer, but whatever it captures by
    // reference has to live until the timer has run. If no COpenItem is the active modal widget at
    // that moment, the work is skipped without a message.
    void whenOpen(std::function<void(COpenItem&)> work)
    {
        QTimer::singleShot(0, [work] {
            if (auto* opened = qobject_cast<COpenItem*>(QApplication::activeModalWidget()))
                work(*opened);
        });
    }
    static int rowOf(COpenItem& opened, const QString& reference)
    {
        for (int row = 1; row < opened.grid->GetRowCount(); ++row)
            if (opened.grid->GetItemText(row, 1) == reference)
                return row;
        // Callers compare with 0 before using the row where the document may be absent.
        return -1;
    }
};

TEST_F(OpenItemExportTest, TheExportGivesThePickedIdOrZero)
{
    // No kind has this value, so the check after the call also shows that the queued work ran.
    int kind = -1;
    whenOpen([&kind](COpenItem& opened) {
        kind = opened.m_documentKind;
        accounting::test::clickRowAndOpen(opened, rowOf(opened, QStringLiteral("21")));
    });
    // The result is the document's id, 801, and not its reference 21.
    EXPECT_EQ(801, OpenItem(&session, nullptr, kTenantInvoiceItems));
    EXPECT_EQ(kTenantInvoiceItems, kind);

    // The documents are those of the current company, whoever calls.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("-1");
    QStringList listed;
    whenOpen([&listed](COpenItem& opened) {
        // Invoice 802 is dated 16 March 2026 and may lie before the default From date, depending
        // on the day of the run.
        opened.fromUsed->setChecked(false);
        opened.findButton->click();
        for (int row = 1; row < opened.grid->GetRowCount(); ++row)
            listed << opened.grid->GetItemText(row, 1);
        // If the document is not listed the dialog still has to be closed, or OpenItem() would
        // never return and the test would hang where it should fail.
        if (rowOf(opened, QStringLiteral("22")) < 0)
            opened.cancelButton->click();
        else
            accounting::test::clickRowAndOpen(opened, rowOf(opened, QStringLiteral("22")));
    });
    EXPECT_EQ(802, OpenItem(&session, nullptr, kTenantInvoiceItems));
    EXPECT_EQ(QStringList{QStringLiteral("22")}, listed);
    // Journal entry 301, used by the calls that follow, belongs to company 1.
    session.options[QStringLiteral("AccountingCompany")] = QString::number(kCompany);

    // A double click opens the row.
    whenOpen([](COpenItem& opened) {
        // The double click is given as the grid's own notification, without mouse events, so its
        // row and column are filled in by hand.
        gridkit::GridNotify click;
        click.code = gridkit::NM_DBLCLK;
        click.row = rowOf(opened, QStringLiteral("7"));
        click.column = 1;
        qintptr result = 0;
        // The notification alone does not move the focus as a mouse click would, so the row is
        // made current first.
        opened.grid->SetFocusCell(click.row, 1);
        emit opened.grid->notification(click, &result);
    });
    EXPECT_EQ(301, OpenItem(&session, nullptr, kJournalItems));

    whenOpen([](COpenItem& opened) { opened.cancelButton->click(); });
    EXPECT_EQ(0, OpenItem(&session, nullptr, kJournalItems));
    // OK (Enter) with nothing picked.
    whenOpen([](COpenItem& opened) {
        EXPECT_FALSE(opened.openButton->isEnabled());
        opened.accept();
    });
    // This gives 0 just as Cancel does, so a caller cannot tell the two apart and has only to
    // treat 0 as no document.
    EXPECT_EQ(0, OpenItem(&session, nullptr, kJournalItems));
}

TEST_F(OpenItemExportTest, WithoutTheRightNothingOpens)
{
    // OpenItem() needs this right. Without it the call has to return 0 and show no dialog.
    session.rights[68] = 0;
    bool opened = false;
    // Should a dialog come up after all, it is cancelled, so that the test fails instead of
    // waiting.
    whenOpen([&opened](COpenItem& dialogOpened) {
        opened = true;
        dialogOpened.cancelButton->click();
    });
    EXPECT_EQ(0, OpenItem(&session, nullptr, kJournalItems));
    // No event loop ran during the call, so the timer is still waiting. It is run here while
    // `opened`, which it refers to, is in scope; left queued, it could fire in a later test.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

}  // namespace open_item_test
