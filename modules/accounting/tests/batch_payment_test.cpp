// Paying ticked outstanding invoices on the test server: the run's rows by
// grouping, direct payees, EFT, discounts, invoice dates and the month end as
// a table; an invoice whose vendor is gone refuses the whole; one paid or
// changed elsewhere since the list was read is left out and named, also when
// another client pays it at the same moment; a failing statement anywhere
// leaves the database as it was.

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "modules/accounting/payables/batch_payment.h"
#include "modules/accounting/reconciliation/reconcile_items.h"
#include "modules/accounting/tests/unpaid_invoices_fixture.h"
#include "tests/support/other_client.h"
#include "tests/support/recording_stand_in.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace batch_payment_test {

using accounting::BatchInvoice;
using accounting::BatchPayment;
using accounting::BatchRun;
using Outcome = accounting::BatchPayment::Outcome;

// Environment variable in which the second process finds the name of the database to connect to.
// Without it, DISABLED_OtherClientPays skips itself.
constexpr char kOtherClientDatabase[] = "HT_TEST_BATCH_PAYMENT_OTHER_DB";

// Adds to the shared unpaid invoice fixture a builder for runs and a reader that flattens a query
// into one string, so that expected rows can be written as plain text in the tables below.
class BatchPaymentTest : public accounting::test::UnpaidInvoicesTest {
protected:
    // Runs built here share the company, the bank account and the cheque date of 15 April 2014,
    // which is why 2014-04-15 and the period 2014-04-01 recur in the expected rows. Other settings
    // keep BatchRun's defaults until a test changes them.
    static BatchRun run(std::vector<BatchInvoice> invoices)
    {
        BatchRun r;
        r.companyId = kCompany;
        r.bankAccountId = kBank;
        r.chequeDate = COleDateTime(2014, 4, 15, 0, 0, 0);
        r.invoices = std::move(invoices);
        return r;
    }
    // The first column of each row of `query`, joined by commas.
    QString column(const QString& query)
    {
        // A query without rows gives an empty string, which is how an expected "" states that
        // nothing was queued.
        QStringList texts;
        for (const QStringList& row : rows(query))
            texts << row.value(0);
        return texts.join(QLatin1Char(','));
    }
};

// One row of the table: the invoices put in the database, the ones ticked with the amounts the
// list showed, the settings changed, and what the tables must hold afterwards.
struct RunCase {
    const char* name;
    std::vector<accounting::test::UnpaidInvoicesTest::Invoice> invoices;
    std::vector<BatchInvoice> ticked;
    // Changes the run after it is built; null leaves it as run() made it. Being a plain function
    // pointer, it takes lambdas without captures.
    void (*options)(BatchRun&);
    // The session's end_of_month option as text, or null for a month without an end day.
    const char* endOfMonth;
    std::vector<std::pair<const char*, const char*>> expected;  // query, its rows' first columns
};

// CONCAT_WS skips NULL values, so the two columns that may be NULL are turned into '-'; otherwise
// the later fields would shift left. A cheque shows '-' and 1 there, a direct payment Direct and
// '-'.
const char* const kPayments =
    "SELECT CONCAT_WS('|', VendorID, Name, BuildingID, IFNULL(ItemNumber, '-'), IFNULL(unique_cheque, '-'), ChartID, "
    "`date`, period, Memo, voided, printed, payment_type) FROM payments ORDER BY ID";
// Payment lines have RecordType 1. Among them RecordID2 = -1 marks the bank side, while a positive
// RecordID2 is the ID of the invoice paid.
const char* const kBankTotal =
    "SELECT FORMAT(SUM(Amount), 2) FROM expenseentry WHERE RecordType = 1 AND RecordID2 = -1 AND ChartID = 10";
// Reads as rows, distinct batch ids, lowest and highest record type: "3|1|1|1" means three rows
// sharing one batch id, all of type 1.
const char* const kBatches = "SELECT CONCAT_WS('|', COUNT(*), COUNT(DISTINCT batch_id), MIN(recordtype), "
                             "MAX(recordtype)) FROM batches";
// DENSE_RANK replaces the generated payment ids by 1, 2, 3, so the expectation doesn't depend on
// their values. "501>1,502>1" means one payment covers both invoices, "501>1,502>2" that each has
// its own.
const char* const kLinks = "SELECT CONCAT(invoice_id, '>', DENSE_RANK() OVER (ORDER BY payment_id)) FROM "
                           "payment_invoice ORDER BY invoice_id";
const char* const kPaid = "SELECT CONCAT(ID, ':', paid) FROM invoices ORDER BY ID";
// The amount is the total of the payment: invoices of 80 and 20.50 for one direct payee give a
// single row of 100.50.
const char* const kQueued =
    "SELECT CONCAT_WS('|', recordtype, recordid, amount, post_date, cust_institution, cust_branch, cust_account, "
    "sundry, name, ref_id, institution, branch, account, company_id, batch_id) FROM direct_banking ORDER BY id";
const char* const kInvoiceLines =
    "SELECT CONCAT_WS('|', RecordID2, ChartID, FORMAT(Amount, 2), Description, `date`, period) FROM expenseentry WHERE "
    "RecordType = 1 AND RecordID2 > 0 ORDER BY ID";
// The bank side line by line, where kBankTotal shows the sum: a discount appears as -100.00 and
// 2.00, so 98.00 leaves the bank.
const char* const kBankLines =
    "SELECT CONCAT_WS('|', ChartID, FORMAT(Amount, 2), `date`, period) FROM expenseentry WHERE RecordType = 1 AND "
    "RecordID2 = -1 ORDER BY ID";

TEST_F(BatchPaymentTest, TheRunWritesPaymentsLinesLinksBatchAndQueue)
{
    // Invoices are given as ID, vendor, number, due date, amount, then optionally discount date,
    // discount and building; ticked ones as ID, number, amount and discount taken. In the first
    // case 100, 50 and 25 become one payment of 175 carrying building 71, although A-2 belongs to
    // 72; with one payment per invoice, A-2's payment carries 72.
    const std::vector<RunCase> cases = {
        {"three invoices of one vendor, one payment per vendor",
         {{501, kAcme, "A-1", "2014-04-01", 100}, {502, kAcme, "A-2", "2014-04-02", 50, nullptr, 0, 72},
          {503, kAcme, "A-3", "2014-04-03", 25}},
         {{501, "A-1", 100, 0}, {502, "A-2", 50, 0}, {503, "A-3", 25, 0}},
         nullptr,
         nullptr,
         {{kPayments, "41|Acme|71|-|1|10|2014-04-15|2014-04-01|AC-100 ACME|0|0|0"},
          {kBatches, "1|1|1|1"},
          {kLinks, "501>1,502>1,503>1"},
          {kPaid, "501:1,502:1,503:1"},
          {kBankTotal, "-175.00"},
          {kQueued, ""}}},
        {"one payment per invoice",
         {{501, kAcme, "A-1", "2014-04-01", 100}, {502, kAcme, "A-2", "2014-04-02", 50, nullptr, 0, 72},
          {503, kAcme, "A-3", "2014-04-03", 25}},
         {{501, "A-1", 100, 0}, {502, "A-2", 50, 0}, {503, "A-3", 25, 0}},
         [](BatchRun& r) { r.onePerInvoice = true; },
         nullptr,
         {{kPayments,
           "41|Acme|71|-|1|10|2014-04-15|2014-04-01|AC-100 ACME|0|0|0,41|Acme|72|-|1|10|2014-04-15|2014-04-01|AC-100 "
           "ACME|0|0|0,41|Acme|71|-|1|10|2014-04-15|2014-04-01|AC-100 ACME|0|0|0"},
          {kBatches, "3|1|1|1"},
          {kLinks, "501>1,502>2,503>3"},
          {kBankTotal, "-175.00"}}},
        {"a vendor paid directly is queued with what it was paid",
         {{501, kAcme, "A-1", "2014-04-01", 100}, {511, kBirch, "B-1", "2014-04-01", 80},
          {512, kBirch, "B-2", "2014-04-05", 20.5}},
         {{511, "B-1", 80, 0}, {501, "A-1", 100, 0}, {512, "B-2", 20.5, 0}},
         nullptr,
         nullptr,
         {{kPayments,
           "42|Birch Supply|71|Direct|-|10|2014-04-15|2014-04-01|BIRCH-ACCOUNT-0042 BIRCH|0|0|0,41|Acme|71|-|1|10|"
           "2014-04-15|2014-04-01|AC-100 ACME|0|0|0"},
          {kQueued,
           "1|42|100.50|2014-04-15|001|00011|1234567|Payment|Birch Supply Ltd|BIRCH-ACCOUNT-0|002|00022|7654321|3|0"},
          {kBatches, "2|1|1|1"}}},
        {"EFT payments carry no cheque and queue nothing for a vendor paid by cheque",
         {{501, kAcme, "A-1", "2014-04-01", 100}},
         {{501, "A-1", 100, 0}},
         [](BatchRun& r) { r.eft = true; },
         nullptr,
         {{kPayments, "41|Acme|71|EFT|-|10|2014-04-15|2014-04-01|AC-100 ACME|0|0|0"}, {kQueued, ""}}},
        {"100.00 with a 2.00 discount takes 98.00 from the bank",
         {{531, kAcme, "D-1", "2014-05-01", 100, "2014-04-20", 2}},
         {{531, "D-1", 100, 2}},
         nullptr,
         nullptr,
         {{kBankTotal, "-98.00"},
          {kInvoiceLines,
           "531|20|100.00|Repairs|2014-04-15|2014-04-01,531|31|-2.00|Discount for |2014-04-15|2014-04-01"},
          {kBankLines, "10|-100.00|2014-04-15|2014-04-01,10|2.00|2014-04-15|2014-04-01"},
          {kPaid, "531:1"}}},
        {"invoice dates: the discount date when it is taken, else the due date",
         {{531, kAcme, "D-1", "2014-05-01", 100, "2014-04-20", 2},
          {541, kAcme, "E-1", "2014-05-20", 60, "2014-05-02", 1}},
         {{531, "D-1", 100, 2}, {541, "E-1", 60, 0}},
         [](BatchRun& r) {
             // Separate payments are needed to show two dates. D-1 takes its discount of 2 and is
             // dated 2014-04-20; E-1 is ticked with discount 0, so it gets its due date 2014-05-20
             // and the period of May, although a discount was offered.
             r.onePerInvoice = true;
             r.invoiceDates = true;
         },
         nullptr,
         {{kPayments,
           "41|Acme|71|-|1|10|2014-04-20|2014-04-01|AC-100 ACME|0|0|0,41|Acme|71|-|1|10|2014-05-20|2014-05-01|AC-100 "
           "ACME|0|0|0"},
          {kInvoiceLines,
           "531|20|100.00|Repairs|2014-04-20|2014-04-01,531|31|-2.00|Discount for |2014-04-20|2014-04-01,541|20|60.00|"
           "Repairs|2014-05-20|2014-05-01"},
          {kBankLines,
           "10|-100.00|2014-04-20|2014-04-01,10|2.00|2014-04-20|2014-04-01,10|-60.00|2014-05-20|2014-05-01"}}},
        {"after the month's end day the invoice lines post in the next month, the payment keeps its own",
         {{501, kAcme, "A-1", "2014-04-01", 100}},
         {{501, "A-1", 100, 0}},
         [](BatchRun& r) { r.chequeDate = COleDateTime(2014, 4, 28, 0, 0, 0); },
         "25",
         {{kPayments, "41|Acme|71|-|1|10|2014-04-28|2014-04-01|AC-100 ACME|0|0|0"},
          {kInvoiceLines, "501|20|100.00|Repairs|2014-04-28|2014-05-01"},
          {kBankLines, "10|-100.00|2014-04-28|2014-04-01"}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse invoice IDs and the queries read whole tables, so rows of the previous
        // case would collide or be counted.
        emptyTables({"invoices", "payments", "expenseentry", "payment_invoice", "batches", "direct_banking"});
        for (const Invoice& invoice : c.invoices)
            addInvoice(invoice);
        // Set for each case, also when there is no end day, so that the "25" of one case can't
        // reach another. With 25, a cheque of 28 April posts its invoice line in period
        // 2014-05-01, while the payment and its bank line stay in 2014-04-01.
        session.options[QStringLiteral("end_of_month")] = c.endOfMonth ? QString::fromLatin1(c.endOfMonth) : QString();
        BatchRun r = run(c.ticked);
        if (c.options)
            c.options(r);
        BatchPayment batch(session);
        // A fatal assertion leaves the test function, so the cases after a failing one don't run.
        ASSERT_EQ(Outcome::Paid, batch.pay(r));
        EXPECT_TRUE(batch.leftOut().isEmpty());
        EXPECT_EQ(std::stoul(value(QStringLiteral("SELECT COUNT(*) FROM payments")).toStdString()),
                  batch.payments().size());
        // The query is printed on a mismatch, since the case name alone doesn't tell which table
        // differs.
        for (const auto& [query, expected] : c.expected)
            EXPECT_EQ(QString::fromLatin1(expected), column(QString::fromLatin1(query))) << query;
    }
}

// The reconciliation names a batch cheque by what it pays, as its stub does:
// the invoice's own text, not the tax label of the line its bank lines copy
// first. Under cash accounting the invoice's lines wait in extraexpenseentry.
TEST_F(BatchPaymentTest, TheReconciliationNamesTheChequeByTheInvoiceItPays)
{
    const struct {
        const char* name;
        bool cash;
    } cases[] = {{"accrual", false}, {"cash accounting", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emptyTables({"invoices", "payments", "expenseentry", "extraexpenseentry", "payment_invoice", "batches"});
        sql(QStringLiteral("UPDATE companies SET cash_accounting = %1 WHERE ID = 3").arg(c.cash ? 1 : 0));
        // The total of 452 is the repair of 400 plus tax of 52, which the lines inserted below
        // must add up to.
        addInvoice({501, kAcme, "A-1", "2014-04-01", 452});
        // The invoice's lines, its tax line first: HST of 52.00 on the repair of 400.00.
        sql(QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 3 AND RecordID = 501"));
        // The three lines balance: 52 + 400 - 452 = 0. The tax line goes in first, so taking the
        // first line's text would give "HST:" and fail the test. Accrual uses type 3 in
        // expenseentry, cash accounting type 11 in extraexpenseentry.
        sql(QStringLiteral("INSERT INTO %1 (RecordType, RecordID, RecordID2, ChartID, Amount, Description, buildingid, "
                           "companyid, `date`, period) VALUES (%2, 501, -2, 32, 52, 'HST:', 71, 3, '2014-03-01', "
                           "'2014-03-01'), (%2, 501, 0, 31, 400, 'Repair leaking pipe, unit 101', 71, 3, "
                           "'2014-03-01', '2014-03-01'), (%2, 501, -1, 20, -452, '', 71, 3, '2014-03-01', "
                           "'2014-03-01')")
                .arg(c.cash ? QStringLiteral("extraexpenseentry") : QStringLiteral("expenseentry"))
                .arg(c.cash ? 11 : 3));
        BatchPayment batch(session);
        ASSERT_EQ(Outcome::Paid, batch.pay(run({{501, "A-1", 452, 0}})));
        COleDateTime anyDay;
        // Set to null explicitly, so that no real day is handed to load.
        anyDay.SetStatus(COleDateTime::null);
        const std::vector<accounting::ReconcileRow> listed =
            accounting::ReconcileItems(session).load(kBank, -1, anyDay, kCompany);
        // Must hold before listed[0] is read below, as indexing an empty vector is undefined.
        ASSERT_EQ(1u, listed.size());
        EXPECT_EQ(QStringLiteral("Repair leaking pipe, unit 101"), listed[0].description);
        EXPECT_DOUBLE_EQ(-452.0, listed[0].amount);
        // The list is const, so reread is given a copy it can change.
        accounting::ReconcileRow again = listed[0];
        ASSERT_EQ(accounting::ReconcileItems::Reread::Found, accounting::ReconcileItems(session).reread(again, kBank));
        EXPECT_EQ(QStringLiteral("Repair leaking pipe, unit 101"), again.description);
    }
}

TEST_F(BatchPaymentTest, NothingTickedWritesNothing)
{
    // There is an unpaid invoice that could be paid, so an unchanged database comes from the empty
    // selection and not from having nothing to pay.
    addInvoice({501, kAcme, "A-1", "2014-04-01", 100});
    const QString before = snapshot();
    EXPECT_EQ(Outcome::Nothing, accounting::payBatch(session, nullptr, run({})));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(before, snapshot());
}

// A vendor with no payments may be deleted while its invoices stay: the
// payment's insert makes no row, and no other payment's id is taken for it.
TEST_F(BatchPaymentTest, AnInvoiceWhoseVendorIsGoneRefusesTheRunNamingIt)
{
    // This invoice can be paid and stands first in the run, so the comparison at the end also
    // shows that nothing of it remains when a later invoice is refused.
    addInvoice({501, kAcme, "A-1", "2014-04-01", 100});
    addInvoice({551, 49, "G-7", "2014-04-01", 40});
    const QString before = snapshot();
    EXPECT_EQ(Outcome::Refused,
              accounting::payBatch(session, nullptr, run({{501, "A-1", 100, 0}, {551, "G-7", 40, 0}})));
    EXPECT_EQ(QStringList{"Invoice G-7 cannot be paid: its vendor no longer exists. Nothing was paid."},
              prompts.texts());
    EXPECT_EQ(before, snapshot());
}

// The list was read before another payment paid an invoice in full and
// another in part: both are left out and named, the rest is paid once.
TEST_F(BatchPaymentTest, AnInvoicePaidElsewhereSinceTheListIsLeftOutAndNamed)
{
    addInvoice({501, kAcme, "A-1", "2014-04-01", 100});
    addInvoice({502, kAcme, "A-2", "2014-04-02", 50});
    addInvoice({503, kAcme, "A-3", "2014-04-03", 30});
    // Built before the other payments, so it keeps the amounts as they were listed: 100, 50 and
    // 30.
    const BatchRun listed = run({{501, "A-1", 100, 0}, {502, "A-2", 50, 0}, {503, "A-3", 30, 0}});
    payOnPage(501, 100);
    sql("UPDATE invoices SET paid = 1 WHERE ID = 501");
    // Paying 10 of 30 leaves 20 open. The invoice is still unpaid but no longer matches the listed
    // 30, which is enough to leave it out.
    payOnPage(503, 10);
    // Takes the place of the Reports module and records its calls, so it has to exist before the
    // run offers to print.
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    // Answers are queued before the run, in the order of its prompts: OK to the notice of invoices
    // left out, then Yes to printing the vouchers.
    prompts.answerNext(ht::IDOK);
    prompts.answerNext(ht::IDYES);
    EXPECT_EQ(Outcome::Paid, accounting::payBatch(session, nullptr, listed));
    // The outer parentheses are needed: braces don't shield commas from the preprocessor, which
    // would split the list into extra macro arguments.
    EXPECT_EQ((QStringList{"These invoices were paid or changed elsewhere since the list was read and were not paid: "
                           "A-1, A-3.",
                           "Would you like to print invoice vouchers now?"}),
              prompts.texts());
    ASSERT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringLiteral("PrintReport"), reports.calls()[0].function);
    EXPECT_EQ(QStringList{"Report Name=Invoice Stub;"}, reports.calls()[0].texts);
    EXPECT_EQ(QStringLiteral("502"), column(QStringLiteral("SELECT invoice_id FROM payment_invoice")));
    // Totals paid per invoice: 100.00 and 10.00 come from the other payments, 50.00 from this run.
    // Paying A-1 a second time would show 200.00.
    EXPECT_EQ(QStringLiteral("100.00,50.00,10.00"),
              column(QStringLiteral("SELECT FORMAT(SUM(Amount), 2) FROM expenseentry WHERE RecordType = 1 AND "
                                    "RecordID2 > 0 GROUP BY RecordID2 ORDER BY RecordID2")));
    EXPECT_EQ(QStringLiteral("501:1,502:1,503:0"), column(QString::fromLatin1(kPaid)));

    // Nothing left open as listed: nothing written, and told.
    const QString before = snapshot();
    // The texts of the first run would otherwise be counted with those of the second.
    prompts.clear();
    EXPECT_EQ(Outcome::NoneOpen, accounting::payBatch(session, nullptr, run({{501, "A-1", 100, 0}})));
    EXPECT_EQ(QStringList{accounting::batchLeftOutText({QStringLiteral("A-1")})}, prompts.texts());
    EXPECT_EQ(before, snapshot());
}

// Any statement of the run that fails undoes the whole, and is told; the
// run then pays once.
TEST_F(BatchPaymentTest, AFailureInsideTheRunLeavesTheDatabaseAsItWas)
{
    // The tables the run writes to, each with the kind of statement it uses there, so that the
    // failure falls at a different step in each case.
    const struct {
        const char* table;
        const char* event;
    } cases[] = {
        {"payments", "INSERT"},        {"expenseentry", "INSERT"}, {"invoices", "UPDATE"},
        {"payment_invoice", "INSERT"}, {"batches", "INSERT"},      {"direct_banking", "INSERT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.table);
        emptyTables({"invoices", "payments", "expenseentry", "payment_invoice", "batches", "direct_banking"});
        addInvoice({501, kAcme, "A-1", "2014-04-01", 100});
        // The direct payee makes the run reach direct_banking, without which that case would have
        // no insert to fail. The discount adds its own pair of lines.
        addInvoice({511, kBirch, "B-1", "2014-04-01", 80, "2014-04-10", 2});
        const BatchRun r = run({{501, "A-1", 100, 0}, {511, "B-1", 80, 2}});
        const QString before = snapshot();
        // Set after the invoices are added and the snapshot is taken, so that it strikes the run
        // and not the preparation.
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        prompts.clear();
        EXPECT_EQ(Outcome::Failed, accounting::payBatch(session, nullptr, r));
        EXPECT_EQ(QStringList{accounting::batchFailedText()}, prompts.texts());
        EXPECT_EQ(before, snapshot());
        // The failure has to be lifted before the same run is tried again.
        clearFailures();
        BatchPayment batch(session);
        ASSERT_EQ(Outcome::Paid, batch.pay(r));
        // Two payments, ten ledger lines, both invoices paid, two links, two batch rows and one
        // queued payment. The lines are four for A-1, as in the test with two clients, and six for
        // B-1, whose discount adds one on the invoice side and one on the bank side. Leftovers of
        // the failed attempt would raise these counts.
        EXPECT_EQ(QStringLiteral("2|10|501:1,511:1|2|2|1"), snapshot());
    }
}

// Two clients paying the same invoice at once: the second waits for the
// first's run, then finds the invoice paid and leaves it out.
TEST_F(BatchPaymentTest, TwoClientsPayingOneInvoicePayItOnce)
{
    addInvoice({501, kAcme, "A-1", "2014-04-01", 100});
    QProcess other;
    startOtherClient(other, QStringLiteral("BatchPaymentTest.DISABLED_OtherClientPays"),
                     QString::fromLatin1(kOtherClientDatabase));
    QByteArray output = ht::test::waitUntilReady(other);
    // The other client must be connected and waiting first; otherwise its not finishing below
    // could merely mean that it was slow to start.
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
    {
        // Encloses the payment in an outer transaction, so that it stays uncommitted while the
        // other client tries to pay the same invoice.
        ht::TransactionScope scope(session);
        ASSERT_EQ(Outcome::Paid, BatchPayment(session).pay(run({{501, "A-1", 100, 0}})));
        // Sent after the payment has been made here, so this client is certain to be the first.
        other.write("go\n");
        // It waits for the invoice for as long as this run holds it.
        EXPECT_FALSE(other.waitForFinished(3000)) << "the other client finished while the invoice was being paid";
        // Ends the other client's wait: it can now read the invoice as paid.
        EXPECT_TRUE(scope.commit());
    }
    other.waitForFinished(60000);
    // The state is checked instead of the result of waitForFinished, which is also false when the
    // process had already ended before the call.
    ASSERT_EQ(QProcess::NotRunning, other.state());
    output += other.readAllStandardOutput();
    // The other process runs a test of its own, so a failed expectation there arrives here as a
    // nonzero exit code, with its output as the message.
    EXPECT_EQ(0, other.exitCode()) << output.toStdString();
    // One payment with its four ledger lines, one link, one batch row and nothing queued: the
    // second client added nothing.
    EXPECT_EQ(QStringLiteral("1|4|501:1|1|1|0"), snapshot());
}

// The other client of the test above, run only by it.
TEST_F(BatchPaymentTest, DISABLED_OtherClientPays)
{
    const QString database = qEnvironmentVariable(kOtherClientDatabase);
    // Keeps the test from doing anything when disabled tests are run by hand without the variable.
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsPayingOneInvoicePayItOnce";
    // Owns the connection that `other` merely points to. Declared first, it is destroyed last and
    // outlives its user.
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    other.options[QStringLiteral("end_of_month")] = QString();
    // Connecting is finished before "ready" is reported, so after "go" the payment is all that
    // remains to be done.
    ht::test::sayReadyAndWaitForGo();
    BatchPayment batch(other);
    // The same invoice with the same listed amount as the first client's run, so NoneOpen can come
    // only from what that run committed.
    ASSERT_EQ(Outcome::NoneOpen, batch.pay(run({{501, "A-1", 100, 0}})));
    EXPECT_EQ(QStringList{"A-1"}, batch.leftOut());
}

}  // namespace batch_payment_test
