// Finishing a reconciliation on the test server: the refusals and the
// difference question before anything is written; the adjustments as one
// numbered journal entry; what each kind of ticked row marks and locks; the
// saved work dropped; one transaction, so a failure leaves the database as
// it was; the report offered after the commit.

#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "modules/accounting/reconciliation/reconcile_finish.h"
#include "modules/accounting/tests/accounting_data_test.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/other_client.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/scripted_prompts.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <string>

namespace reconcile_finish_test {

using accounting::ReconcileFinish;
using accounting::ReconcileItemKind;
using accounting::ReconcileRefusal;
using accounting::ReconcileStatement;
using accounting::ReconcileTick;
using Outcome = accounting::ReconcileFinish::Outcome;

// The two-client test hands this name to the process it starts, and the disabled test at the end
// reads its database from the variable; with nothing in it that test skips itself.
constexpr char kOtherClientDatabase[] = "HT_TEST_RECON_OTHER_DB";
// The SQL in the fixture and the expected strings repeat these ids as plain digits (company 3,
// property 9, account 100), so a constant changed here has to be changed there too.
constexpr int kCompany = 3;
constexpr int kCompanyProperty = 9;
constexpr int kBank = 100;
constexpr int kInterest = 200;
constexpr int kService = 201;
constexpr int kBankError = 202;
constexpr int kExpense = 300;
constexpr int kReceivable = 301;

COleDateTime day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

ReconcileTick tick(ReconcileItemKind kind, int recordType, int itemId, int recordId, bool depositsList = true)
{
    return ReconcileTick{itemId, recordType, recordId, kind, depositsList};
}

class ReconcileFinishTest : public accounting::test::AccountingDataTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        // The tests insert rows under fixed ids and count whole tables, so rows left by an earlier
        // test would collide with the inserts or change the counts.
        emptyTables({"generalledger", "expenseentry", "payments", "deposits", "tenanthistory", "tenanthistory_group",
                     "tenantinfo", "recon_save", "recon_adj", "companies", "chartofaccounts"});
        // Company 4 is there for rows that a finish for company 3 must pass over. The 9 is the
        // property expected on the entry and its lines. There is deliberately no company 7: the
        // missing header test depends on its absence.
        sql(QStringLiteral("INSERT INTO companies (ID, Name, BuildingID) VALUES (3, 'Maple Holdings', 9), (4, "
                           "'Birch Ltd', 12)"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (100, '1010', 'Chequing', 3, 1, 3), (200, '4200', 'Interest', 15, 1, 3), (201, "
                           "'5300', 'Service Charges', 7, 1, 3), (202, '5310', 'Bank Errors', 7, 1, 3), (300, '5000', "
                           "'Repairs', 7, 1, 3), (301, '1200', 'Receivables', 2, 1, 3)"));
        // The tenancy of the tenant payments: codes that move no balance.
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, Balance) VALUES (5, 0)"));
        // Set for each test, so the posting month does not depend on what the session held before;
        // the month rule test puts its own values here.
        session.options[QStringLiteral("end_of_month")] = QString();
    }

    // Adjustments and difference stay at the struct's defaults, with which a finish asks about no
    // difference and books no entry. A test then changes just the part it is about.
    static ReconcileStatement statement()
    {
        ReconcileStatement s;
        s.companyId = kCompany;
        s.bankAccountId = kBank;
        s.statementDate = day(2015, 3, 31);
        return s;
    }

    // One ledger line of a document, dated in March.
    void line(int id, int recordType, int recordId, int recordId2, int account, double amount)
    {
        // Company, date and period are the same for all lines, and the amount is written with two
        // decimals. The reconciled columns are not named, so a line starts with the table's
        // defaults for them.
        sql(QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, RecordID2, ChartID, Amount, "
                           "companyid, `date`, period) VALUES (%1, %2, %3, %4, %5, %6, 3, '2015-03-10', '2015-03-01')")
                .arg(id)
                .arg(recordType)
                .arg(recordId)
                .arg(recordId2)
                .arg(account)
                .arg(amount, 0, 'f', 2));
    }

    // A tenant payment of `amount` into the bank, with its receivable line.
    void tenantPayment(int id, int depositId, double amount)
    {
        // The tenant's history holds the payment negated: an amount of 100 is stored as -100.00,
        // while the bank line below gets +100 and the receivable line -100.
        sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Amount, DepositID) VALUES (%1, 5, "
                           "'2015-03-10', %2, %3)")
                .arg(id)
                .arg(-amount, 0, 'f', 2)
                .arg(depositId));
        line(id * 10, 10, id, depositId, kBank, amount);
        line(id * 10 + 1, 10, id, 0, kReceivable, -amount);
    }

    // Which lines are reconciled, and with which date.
    QString reconciledLines()
    {
        // Gives for example "2@2015-03-31". GROUP_CONCAT over no rows is NULL, which becomes an
        // empty text here. A line marked 2 without a date makes CONCAT NULL and drops out of the
        // list, so a missing date fails the comparison too.
        return value(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(CONCAT(ID, '@', reconcile_date) ORDER BY ID), '') FROM "
                                    "expenseentry WHERE reconciled = 2"));
    }
    QString lockedTransactions()
    {
        return value(
            QStringLiteral("SELECT IFNULL(GROUP_CONCAT(ID ORDER BY ID), '') FROM tenanthistory WHERE locked_edit = 1"));
    }

    // Everything a finish may write, as text.
    QString snapshot()
    {
        // CONCAT_WS skips NULL arguments, so a missing reconcile date is written as '-' to keep it
        // visible and in its place. The ledger and the two saved work tables enter by their row
        // counts.
        QStringList parts;
        for (const char* query :
             {"SELECT GROUP_CONCAT(CONCAT_WS('/', ID, reconciled, IFNULL(reconcile_date, '-'), Amount) ORDER BY ID) "
              "FROM expenseentry",
              "SELECT GROUP_CONCAT(CONCAT_WS('/', ID, reconciled, IFNULL(reconcile_date, '-')) ORDER BY ID) FROM "
              "payments",
              "SELECT GROUP_CONCAT(CONCAT_WS('/', ID, locked_edit) ORDER BY ID) FROM tenanthistory",
              "SELECT COUNT(*) FROM generalledger", "SELECT COUNT(*) FROM recon_save",
              "SELECT COUNT(*) FROM recon_adj"})
            parts << value(QString::fromLatin1(query));
        return parts.join(QLatin1Char('|'));
    }

    // A payment of an invoice (lines 1 and 2) and a cheque of two expense
    // lines (3 to 5); a deposit 40 of two tenant payments and a line of its
    // own; a tenant payment 8 on its own; a group 8 of payments 61 and 62.
    void someOfEverything()
    {
        sql(QStringLiteral("INSERT INTO payments (iD, ItemNumber, `Date`, ChartID, CompanyID, Memo, Name) VALUES "
                           "(11, '101', '2015-03-10', 100, 3, '', 'Hydro'), (12, '102', '2015-03-10', 100, 3, '', "
                           "'Glass Co')"));
        line(1, 1, 11, -1, kBank, -80);
        line(2, 1, 11, 0, kExpense, 80);
        line(3, 1, 12, 70, kBank, -30);
        line(4, 1, 12, 70, kExpense, 30);
        line(5, 1, 12, -1, kBank, -20);
        line(6, 1, 12, 0, kExpense, 20);
        // The deposit's own DepositID column is given 100, the id of the bank account. Tenant
        // payments name the deposit in their DepositID, which is 40 for payments 51 and 52.
        sql(QStringLiteral("INSERT INTO deposits (ID, ItemNumber, `Date`, DepositID, companyid) VALUES (40, '7', "
                           "'2015-03-12', 100, 3)"));
        line(41, 6, 40, -1, kBank, 15);
        line(42, 6, 40, 0, kReceivable, -15);
        tenantPayment(51, 40, 100);
        tenantPayment(52, 40, 50);
        tenantPayment(8, 0, 25);
        tenantPayment(61, 0, 60);
        tenantPayment(62, 0, 40);
        // A group is one row per member under a repeated ID, so group 8 is the two rows for 61 and
        // 62.
        sql(QStringLiteral("INSERT INTO tenanthistory_group (ID, tenanthistory_id) VALUES (8, 61), (8, 62)"));
    }

    // Holds the answers the code under test will receive and keeps what was shown. Loops clear it
    // before queuing answers, so each case sees its own prompts.
    ht::test::ScriptedPrompts prompts;
};

// The cases also fix the order of the checks: where several adjustments lack an account, the
// service charge is named before the interest and the interest before the bank error. The last
// case shows that a single negative cent already needs an account.
TEST_F(ReconcileFinishTest, EachRefusalWritesNothingAndIsTold)
{
    someOfEverything();
    // One row of saved work, so a refusal that dropped it would lower the count in the snapshot.
    sql(QStringLiteral("INSERT INTO recon_save (companyid, chartid, recordid, recordtype, expenseid, recon_date) "
                       "VALUES (3, 100, 11, 1, 1, '2015-03-31')"));
    const struct {
        const char* name;
        void (*change)(ReconcileStatement&);
        ReconcileRefusal refusal;
        const char* text;
    } cases[] = {
        {"no bank account", [](ReconcileStatement& s) { s.bankAccountId = 0; }, ReconcileRefusal::BankAccount,
         "You must select a bank account to reconcile."},
        {"service charge without its account",
         [](ReconcileStatement& s) {
             // Only the amount is set, so the account keeps its default, which counts as none
             // chosen. The interest below lacks its account as well, yet the service charge must
             // be the one reported.
             s.adjustments.serviceCharge.amount = 4.0;
             s.adjustments.interest = {1.25, 0};
         },
         ReconcileRefusal::ServiceChargeAccount, "You must select an account for your service charges."},
        {"interest without its account",
         [](ReconcileStatement& s) {
             // The service charge is complete here, so the check moves on to the interest; the
             // bank error without an account must not be the one named.
             s.adjustments.serviceCharge = {4.0, kService};
             s.adjustments.interest.amount = 1.25;
             s.adjustments.bankError.amount = 2.0;
         },
         ReconcileRefusal::InterestAccount, "You must select an account for your interest."},
        {"a bank error without its account", [](ReconcileStatement& s) { s.adjustments.bankError.amount = -0.01; },
         ReconcileRefusal::BankErrorAccount, "You must select an account for your bank error."},
    };
    const QString before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReconcileStatement s = statement();
        s.difference = 5.0;  // refused before the difference is asked about
        c.change(s);
        prompts.clear();
        // Reset for each case, so a call that leaves it unset fails the comparison instead of
        // passing on the previous case's value.
        ReconcileRefusal refusal = ReconcileRefusal::None;
        EXPECT_EQ(Outcome::Refused,
                  accounting::finishReconciliation(session, nullptr, s, {tick(ReconcileItemKind::LedgerLine, 1, 1, 11)},
                                                   &refusal));
        EXPECT_EQ(c.refusal, refusal);
        // The whole list is compared: one message, and neither the difference question nor the
        // report offer beside it.
        EXPECT_EQ(QStringList{QString::fromLatin1(c.text)}, prompts.texts());
        EXPECT_EQ(before, snapshot());
    }
}

// The account is looked at when there is an amount to book. With 0.0 neither 0 nor -1 as account
// id is refused, and no entry is made from it.
TEST_F(ReconcileFinishTest, AZeroAdjustmentNeedsNoAccount)
{
    ReconcileStatement s = statement();
    s.adjustments.serviceCharge = {0.0, 0};
    s.adjustments.interest = {0.0, -1};
    EXPECT_EQ(ReconcileRefusal::None, ReconcileFinish::refusal(s));
    // With no ticks and nothing to book the finish still succeeds; an empty list is not a failure.
    EXPECT_EQ(Outcome::Finished, ReconcileFinish(session).finish(s, {}));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM generalledger")));
}

// The cases put the limit between 0.004, which passes unasked, and 0.01, which is asked about,
// with the same rule for negative differences.
TEST_F(ReconcileFinishTest, ADifferenceIsAskedAboutAndNoWritesNothing)
{
    someOfEverything();
    const struct {
        const char* name;
        double difference;
        int answer;
        bool asked;
        Outcome outcome;
    } cases[] = {
        {"within half a cent", 0.004, ht::IDNO, false, Outcome::Finished},
        {"answered No", 0.01, ht::IDNO, true, Outcome::Declined},
        {"a negative one answered No", -12.5, ht::IDNO, true, Outcome::Declined},
        {"answered Yes", -0.01, ht::IDYES, true, Outcome::Finished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE expenseentry SET reconciled = 0, reconcile_date = NULL"));
        const QString before = snapshot();
        ReconcileStatement s = statement();
        s.difference = c.difference;
        prompts.clear();
        // Answers are used in the order of the prompts. Where the difference is not asked about,
        // this one goes to the report question and the next stays unused; after a No to the
        // difference the second is unused as well.
        prompts.answerNext(c.answer);
        prompts.answerNext(ht::IDNO);  // the report
        EXPECT_EQ(c.outcome,
                  accounting::finishReconciliation(session, nullptr, s,
                                                   {tick(ReconcileItemKind::LedgerLine, 1, 2, 11)}));
        const auto shown = prompts.shown();
        ASSERT_FALSE(shown.empty());
        if (c.asked) {
            EXPECT_EQ(accounting::reconcileDifferenceQuestion(), shown[0].text);
            EXPECT_EQ(QStringLiteral("Are you sure?"), shown[0].caption);
            EXPECT_EQ(ht::PromptButtons::YesNo, shown[0].buttons);
            // The default answer is No, so accepting the prompt without choosing does not finish
            // with a difference.
            EXPECT_EQ(ht::IDNO, shown[0].defaultAnswer);
        } else {
            // The first prompt is then the report offer, which comes after a finish.
            EXPECT_NE(accounting::reconcileDifferenceQuestion(), shown[0].text);
        }
        if (c.outcome == Outcome::Declined) {
            // After a No nothing further is shown, so the report is not offered for a
            // reconciliation that did not happen.
            EXPECT_EQ(1u, shown.size());
            EXPECT_EQ(before, snapshot());
        } else {
            EXPECT_EQ(QStringLiteral("2@2015-03-31"), reconciledLines());
        }
    }
}

TEST_F(ReconcileFinishTest, NoAdjustmentsBookNoEntry)
{
    someOfEverything();
    EXPECT_EQ(Outcome::Finished,
              ReconcileFinish(session).finish(statement(), {tick(ReconcileItemKind::LedgerLine, 1, 1, 11)}));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM generalledger")));
    EXPECT_EQ(QStringLiteral("1@2015-03-31"), reconciledLines());
}

// Number 42 follows 41 of the same company; 99 belongs to company 4 and must not count, since
// entries are numbered within a company.
TEST_F(ReconcileFinishTest, InterestAndServiceChargesAreOneEntryOfFourReconciledLines)
{
    sql(QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (90, '41', '2015-01-01', "
                       "3), (91, '99', '2015-01-01', 4)"));
    ReconcileStatement s = statement();
    s.adjustments.interest = {1.25, kInterest};
    s.adjustments.serviceCharge = {4.0, kService};
    ReconcileFinish finish(session);
    ASSERT_EQ(Outcome::Finished, finish.finish(s, {}));
    // The new row's id comes after the highest one present, 91. The check stops the test here if
    // the finish gave no id, as the queries below are built on it.
    ASSERT_GT(finish.journalId(), 91);
    // The header takes the statement's date, the first of its month as period, and property 9 from
    // the company's row.
    EXPECT_EQ((std::vector<QStringList>{{"42", "2015-03-31", "Bank Reconciliation", "2015-03-01", "3", "9"}}),
              rows(QStringLiteral("SELECT ItemNumber, `date`, Memo, period, companyid, BuildingID FROM generalledger "
                                  "WHERE ID = %1")
                       .arg(finish.journalId())));
    const QString date = QStringLiteral("2015-03-31");
    const QString period = QStringLiteral("2015-03-01");
    const QString entry = QString::number(finish.journalId());
    const QString property = QString::number(kCompanyProperty);
    // Each adjustment is two lines that cancel out: interest adds 1.25 to the bank and -1.25 to
    // its account, the charge takes 4.00 from the bank and adds it to account 201. Ordered by id,
    // the interest pair comes first. No tick was passed, yet all four are reconciled as of the
    // statement date.
    EXPECT_EQ((std::vector<QStringList>{
                  {entry, "100", "1.25", "interest earned", "2", date, period, date, "3", property},
                  {entry, "200", "-1.25", "interest earned", "2", date, period, date, "3", property},
                  {entry, "100", "-4.00", "bank service charges", "2", date, period, date, "3", property},
                  {entry, "201", "4.00", "bank service charges", "2", date, period, date, "3", property},
              }),
              rows(QStringLiteral("SELECT RecordID, ChartID, FORMAT(Amount, 2), Description, reconciled, `date`, "
                                  "period, reconcile_date, companyid, buildingid FROM expenseentry WHERE "
                                  "RecordType = 4 ORDER BY ID")));
    // Checks that the column is filled and not with what, so the test does not depend on the user
    // it runs as.
    EXPECT_FALSE(value(QStringLiteral("SELECT changedby FROM expenseentry LIMIT 1")).isEmpty());
}

// A positive bank error has the sign of a service charge: 2.50 leaves the bank and goes to the
// error's account. With no earlier entry of the company the number is 1.
TEST_F(ReconcileFinishTest, ABankErrorIsAPairOfItsOwn)
{
    ReconcileStatement s = statement();
    s.adjustments.bankError = {2.5, kBankError};
    ReconcileFinish finish(session);
    ASSERT_EQ(Outcome::Finished, finish.finish(s, {}));
    EXPECT_EQ((std::vector<QStringList>{{"100", "-2.50", "bank error"}, {"202", "2.50", "bank error"}}),
              rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2), Description FROM expenseentry WHERE RecordType "
                                  "= 4 ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT ItemNumber FROM generalledger")));
}

// A day after the cut-off posts to the next month and the cut-off day itself does not: with 25, 28
// March goes to April and 25 March stays. December rolls over into January of the next year. A
// cut-off that is not a number acts like 0, so even 1 May goes to June.
TEST_F(ReconcileFinishTest, TheAdjustmentsPostToTheMonthOfTheEndOfMonthRule)
{
    const struct {
        const char* endOfMonth;
        COleDateTime date;
        const char* period;
    } cases[] = {
        {"25", day(2015, 3, 28), "2015-04-01"},
        {"25", day(2015, 12, 28), "2016-01-01"},
        {"25", day(2015, 3, 25), "2015-03-01"},
        {"", day(2015, 3, 28), "2015-03-01"},
        // An early cut-off moves an early date too, even in a month longer than the next.
        {"2", day(2026, 1, 3), "2026-02-01"},
        {"0", day(2015, 3, 1), "2015-04-01"},
        {"none", day(2015, 5, 1), "2015-06-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.Format(QStringLiteral("%Y-%m-%d")).toStdString() + " after " + c.endOfMonth);
        // The queries below have no WHERE, so the entry of the previous case has to be gone.
        emptyTables({"generalledger", "expenseentry"});
        session.options[QStringLiteral("end_of_month")] = QString::fromLatin1(c.endOfMonth);
        ReconcileStatement s = statement();
        s.statementDate = c.date;
        s.adjustments.interest = {1.25, kInterest};
        ASSERT_EQ(Outcome::Finished, ReconcileFinish(session).finish(s, {}));
        // Only the period moves. The entry's date and the reconcile date of its lines remain the
        // statement date, even when the period is a later month.
        const QString kept = c.date.Format(QStringLiteral("%Y-%m-%d"));
        const QString period = QString::fromLatin1(c.period);
        EXPECT_EQ((std::vector<QStringList>{{kept, period}}),
                  rows(QStringLiteral("SELECT `date`, period FROM generalledger")));
        EXPECT_EQ((std::vector<QStringList>{{kept, period, kept}, {kept, period, kept}}),
                  rows(QStringLiteral("SELECT `date`, period, reconcile_date FROM expenseentry ORDER BY ID")));
    }
}

TEST_F(ReconcileFinishTest, WhatEachTickedRowMarks)
{
    const struct {
        const char* name;
        std::vector<ReconcileTick> ticks;
        const char* lines;
        const char* payments;
        // Ids of the tenant payments locked against editing. For a group the record id must be one
        // of its members: 8 with 61 locks 61 and 62, while 8 with 51 matches no group and touches
        // nothing.
        const char* locked;
    } cases[] = {
        {"a balancing line marks every negative line of its payment, and the payment",
         {tick(ReconcileItemKind::LedgerLine, 1, 5, 12, false)},
         "5",
         "12",
         ""},
        {"a line of an invoice marks the lines of that invoice only, not the payment",
         {tick(ReconcileItemKind::LedgerLine, 1, 3, 12, false)},
         "3,4",
         "",
         ""},
        {"a line without a second record id marks itself",
         {tick(ReconcileItemKind::LedgerLine, 1, 2, 11)},
         "2",
         "",
         ""},
        {"a deposit marks its own lines and its payments' lines, and locks the payments",
         {tick(ReconcileItemKind::Deposit, 6, 40, 40)},
         "41,42,510,520",
         "",
         "51,52"},
        {"a tenant payment marks its lines and locks it",
         {tick(ReconcileItemKind::TenantTransaction, 10, 8, 8)},
         "80,81",
         "",
         "8"},
        {"a group marks and locks every payment of the group, not the payment of its number",
         {tick(ReconcileItemKind::TenantGroup, 10, 8, 61)},
         "610,611,620,621",
         "",
         "61,62"},
        {"a group's id with a record id outside it marks nothing",
         {tick(ReconcileItemKind::TenantGroup, 10, 8, 51)},
         "",
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are inserted under fixed ids, so the tables are emptied before they are filled
        // again. The ledger is left out because these cases book no adjustment.
        emptyTables({"expenseentry", "payments", "deposits", "tenanthistory", "tenanthistory_group"});
        someOfEverything();
        ASSERT_EQ(Outcome::Finished, ReconcileFinish(session).finish(statement(), c.ticks));
        // The date is part of the condition, so a line marked without the statement date is
        // missing from the list.
        EXPECT_EQ(QString::fromLatin1(c.lines),
                  value(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(ID ORDER BY ID), '') FROM expenseentry WHERE "
                                       "reconciled = 2 AND reconcile_date = '2015-03-31'")));
        EXPECT_EQ(QString::fromLatin1(c.payments),
                  value(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(iD ORDER BY iD), '') FROM payments WHERE "
                                       "reconciled = 2 AND reconcile_date = '2015-03-31'")));
        EXPECT_EQ(QString::fromLatin1(c.locked), lockedTransactions());
    }
}

// The result must be the union of what the ticks mark one by one, with payment 8 and group 8 in
// the same list without being confused.
TEST_F(ReconcileFinishTest, EverythingTickedAtOnce)
{
    someOfEverything();
    ASSERT_EQ(Outcome::Finished,
              ReconcileFinish(session).finish(statement(),
                                              {
                                                  tick(ReconcileItemKind::Deposit, 6, 40, 40),
                                                  tick(ReconcileItemKind::TenantTransaction, 10, 8, 8),
                                                  tick(ReconcileItemKind::TenantGroup, 10, 8, 61),
                                                  tick(ReconcileItemKind::LedgerLine, 1, 1, 11, false),
                                                  tick(ReconcileItemKind::LedgerLine, 1, 3, 12, false),
                                              }));
    EXPECT_EQ(QStringLiteral("1,3,4,41,42,80,81,510,520,610,611,620,621"),
              value(QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM expenseentry WHERE reconciled = 2")));
    EXPECT_EQ(QStringLiteral("11"),
              value(QStringLiteral("SELECT GROUP_CONCAT(iD) FROM payments WHERE reconciled = 2")));
    EXPECT_EQ(QStringLiteral("8,51,52,61,62"), lockedTransactions());
}

TEST_F(ReconcileFinishTest, TheSavedWorkOfTheStatementIsDropped)
{
    // Rows 11 and 12 must go: one has the statement's date, the other has none, and a plain
    // comparison of dates would miss it because NULL equals nothing. Row 13 belongs to a later
    // statement, 14 to another account and 15 to another company.
    sql(QStringLiteral(
        "INSERT INTO recon_save (companyid, chartid, recordid, recordtype, expenseid, recon_date) VALUES "
        "(3, 100, 11, 1, 1, '2015-03-31'), (3, 100, 12, 1, 5, NULL), (3, 100, 13, 1, 7, '2015-04-30'), "
        "(3, 101, 14, 1, 8, '2015-03-31'), (4, 100, 15, 1, 9, '2015-03-31')"));
    // One row is of this statement; the others differ from it by date or by account and must stay.
    sql(QStringLiteral("INSERT INTO recon_adj (companyid, chartid, recon_date, service, service_id, interest, "
                       "interest_id, err, err_id) VALUES (3, 100, '2015-03-31', 1, 201, 0, -1, 0, -1), (3, 100, "
                       "'2015-04-30', 1, 201, 0, -1, 0, -1), (3, 101, '2015-03-31', 1, 201, 0, -1, 0, -1)"));
    ASSERT_EQ(Outcome::Finished, ReconcileFinish(session).finish(statement(), {}));
    EXPECT_EQ(QStringLiteral("13,14,15"),
              value(QStringLiteral("SELECT GROUP_CONCAT(recordid ORDER BY recordid) FROM recon_save")));
    EXPECT_EQ(QStringLiteral("100 2015-04-30,101 2015-03-31"),
              value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(chartid, ' ', recon_date) ORDER BY chartid) FROM "
                                   "recon_adj")));
}

// Any statement of the finish that fails undoes the whole: a retry then
// books the adjustments once.
TEST_F(ReconcileFinishTest, AFailureInsideTheFinishLeavesTheDatabaseAsItWas)
{
    // One case for each kind of write the finish makes, in whatever order it makes them, so an
    // undo that misses a step shows up under that step's name.
    const struct {
        const char* table;
        const char* event;
    } cases[] = {
        {"generalledger", "INSERT"}, {"expenseentry", "INSERT"}, {"expenseentry", "UPDATE"}, {"payments", "UPDATE"},
        {"tenanthistory", "UPDATE"}, {"recon_save", "DELETE"},   {"recon_adj", "DELETE"},
    };
    const std::vector<ReconcileTick> ticks{
        tick(ReconcileItemKind::Deposit, 6, 40, 40),
        tick(ReconcileItemKind::TenantGroup, 10, 8, 61),
        tick(ReconcileItemKind::LedgerLine, 1, 1, 11, false),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.table);
        emptyTables({"generalledger", "expenseentry", "payments", "deposits", "tenanthistory", "tenanthistory_group",
                     "recon_save", "recon_adj"});
        someOfEverything();
        // This row and the next give the two DELETE cases something to delete.
        sql(QStringLiteral("INSERT INTO recon_save (companyid, chartid, recordid, recordtype, expenseid, recon_date) "
                           "VALUES (3, 100, 11, 1, 1, '2015-03-31')"));
        sql(QStringLiteral("INSERT INTO recon_adj (companyid, chartid, recon_date, service, service_id, interest, "
                           "interest_id, err, err_id) VALUES (3, 100, '2015-03-31', 4, 201, 1.25, 200, 0, -1)"));
        // Taken after all rows are in place and before the failure is set up, so it is the state
        // the undo has to bring back.
        const QString before = snapshot();
        ReconcileStatement s = statement();
        s.adjustments.interest = {1.25, kInterest};
        s.adjustments.serviceCharge = {4.0, kService};
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        prompts.clear();
        ReconcileFinish finish(session);
        EXPECT_EQ(Outcome::Failed, accounting::finishReconciliation(session, nullptr, s, ticks));
        // The failure message is the one thing shown, and no report is offered.
        EXPECT_EQ(QStringList{accounting::reconcileFailedText()}, prompts.texts());
        EXPECT_EQ(before, snapshot());
        // Must come before the retry, which would otherwise run into the same failure.
        clearFailures();
        ASSERT_EQ(Outcome::Finished, finish.finish(s, ticks));
        // One header and four lines, two for the interest and two for the service charge. Anything
        // left over from the failed attempt would make it more.
        EXPECT_EQ(QStringLiteral("1|4"),
                  value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', (SELECT COUNT(*) "
                                       "FROM expenseentry WHERE recordtype = 4))")));
        EXPECT_EQ(QStringLiteral("0|0"),
                  value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM recon_save), '|', "
                                       "(SELECT COUNT(*) FROM recon_adj))")));
        EXPECT_EQ(QStringLiteral("51,52,61,62"), lockedTransactions());
    }
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole finish runs again and books its entry once, under the
// id the finish then gives; refused every time, the user is told once,
// nothing stands, and finishing again books it once.
TEST_F(ReconcileFinishTest, ARefusedCommitRunsTheWholeFinishAgain)
{
    using ht::test::ConflictInjection;
    const struct {
        const char* what;
        int refused;
        bool finished;
    } cases[] = {
        {"the first commit refused", 1, true},
        {"every commit refused", ConflictInjection::kEvery, false},
    };
    const std::vector<ReconcileTick> ticks{
        tick(ReconcileItemKind::Deposit, 6, 40, 40),
        tick(ReconcileItemKind::TenantGroup, 10, 8, 61),
    };
    // Started before the cases so that the loop can check that refused commits were not reported
    // as problems, neither when the retry succeeds nor when the attempts run out.
    recordProblemReports();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables({"generalledger", "expenseentry", "payments", "deposits", "tenanthistory", "tenanthistory_group"});
        someOfEverything();
        // Takes number 41, so the finish's entry is 42 and can be found by that number below.
        sql(QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, companyid) VALUES ('41', '2015-01-01', 3)"));
        const QString before = snapshot();
        ReconcileStatement s = statement();
        s.adjustments.interest = {1.25, kInterest};
        prompts.clear();
        ReconcileFinish finish(session);
        {
            // Lives to the end of the inner block, so the finish repeated after it commits
            // undisturbed.
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            if (c.finished) {
                EXPECT_EQ(Outcome::Finished, finish.finish(s, ticks));
            } else {
                // Goes through the function that talks to the user, since the message has to
                // appear once and not once per attempt.
                EXPECT_EQ(Outcome::Failed, accounting::finishReconciliation(session, nullptr, s, ticks));
                EXPECT_EQ(QStringList{accounting::reconcileFailedText()}, prompts.texts());
                EXPECT_EQ(before, snapshot());
            }
            // Counts the tries: one refusal means a second commit that goes through, while
            // constant refusal ends after kConflictAttempts commits.
            EXPECT_EQ(c.finished ? 2 : ht::kConflictAttempts, conflicts.commits());
        }
        EXPECT_EQ(QStringList(), problemReports());
        if (!c.finished) {
            ASSERT_EQ(Outcome::Finished, finish.finish(s, ticks));
        }
        // The id must be that of the attempt that was committed; a rolled back attempt can have
        // used up an earlier one. GROUP_CONCAT would list two ids if the entry had been booked
        // twice, so this also checks that there is one.
        EXPECT_EQ(QString::number(finish.journalId()),
                  value(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM generalledger WHERE ItemNumber = '42'")));
        EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM generalledger")));
        // Two lines that add up to zero under the new header; a finish that booked the interest
        // again would give four.
        EXPECT_EQ(QStringLiteral("2|0.00"),
                  value(QStringLiteral("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(Amount), 2)) FROM expenseentry WHERE "
                                       "recordtype = 4 AND recordid = %1")
                            .arg(finish.journalId())));
        EXPECT_EQ(QStringLiteral("51,52,61,62"), lockedTransactions());
    }
}

// A company without its row gets no header, and no lines under another
// entry's id.
TEST_F(ReconcileFinishTest, AHeaderThatMadeNoRowStopsTheWhole)
{
    // The one entry that lines could wrongly be attached to. It has to remain alone, so the counts
    // below are one header and no lines.
    sql(QStringLiteral(
        "INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (90, '1', '2015-01-01', 7)"));
    ReconcileStatement s = statement();
    s.companyId = 7;
    s.adjustments.interest = {1.25, kInterest};
    EXPECT_EQ(Outcome::Failed, ReconcileFinish(session).finish(s, {}));
    EXPECT_EQ(QStringLiteral("1|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', "
                                   "(SELECT COUNT(*) FROM expenseentry))")));
}

TEST_F(ReconcileFinishTest, TheReportIsOfferedAfterTheCommit)
{
    someOfEverything();
    // Takes the place of the Reports module and records the calls made to it. It is declared
    // outside the loop so that it serves both answers, and its list is cleared for each.
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    // The range runs from the first of the statement's month to the statement date. The start has
    // its day without a leading zero, "2015-03-1", and the comparison is exact, so a change of
    // format fails here.
    const QString request = QStringLiteral("Report Name=Reconciled Entries;HT_CompanyList=3;HT_AccountList=100;"
                                           "HT_Date_Start_Date=2015-03-1;HT_Date_End_Date=2015-03-31");
    EXPECT_EQ(request, accounting::reconciledEntriesReport(statement()));
    for (const int answer : {int(ht::IDYES), int(ht::IDNO)}) {
        SCOPED_TRACE(answer == ht::IDYES ? "Yes" : "No");
        // Takes off the mark of the round before, so that what is seen at the question comes from
        // this round's finish.
        sql(QStringLiteral("UPDATE expenseentry SET reconciled = 0, reconcile_date = NULL"));
        reports.calls().clear();
        prompts.clear();
        QString seenAtTheQuestion;
        // Read by the administrator's connection: only what was committed.
        prompts.lookAtEach([&](const ht::PromptRequest&) { seenAtTheQuestion = reconciledLines(); });
        prompts.answerNext(answer);
        EXPECT_EQ(Outcome::Finished,
                  accounting::finishReconciliation(session, nullptr, statement(),
                                                   {tick(ReconcileItemKind::LedgerLine, 1, 2, 11)}));
        // The statement has no difference, so the report offer is the one prompt.
        ASSERT_EQ(1u, prompts.shown().size());
        EXPECT_EQ(QStringLiteral("Would you like to print a reconciliation report now?"), prompts.shown()[0].text);
        EXPECT_EQ(QStringLiteral("Print Report?"), prompts.shown()[0].caption);
        EXPECT_EQ(QStringLiteral("2@2015-03-31"), seenAtTheQuestion);
        if (answer == ht::IDYES) {
            ASSERT_EQ(1u, reports.calls().size());
            EXPECT_EQ(QStringLiteral("PrintReport"), reports.calls()[0].function);
            EXPECT_EQ(QStringList{request}, reports.calls()[0].texts);
        } else {
            EXPECT_TRUE(reports.calls().empty());
        }
    }
}

// The finish's statements are set-based: as many for ten thousand ticks as
// for a hundred.
TEST_F(ReconcileFinishTest, TheStatementCountDoesNotGrowWithTheTicks)
{
    // The status is read afresh each time, not answered from the last result.
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    // Runs one finish over the given number of tenant payments and returns how many statements it
    // took. It empties its tables first, because the second run uses the same ids again.
    const auto statementsFor = [&](int count) {
        emptyTables({"expenseentry", "tenanthistory", "generalledger"});
        // seq_1_to_N is a table MariaDB provides by itself, which gives the ids 1 to N without
        // inserting them one by one.
        sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Amount) SELECT seq, 5, '2015-03-10', -1 "
                           "FROM seq_1_to_%1")
                .arg(count));
        // Crossing with the two sides makes two lines per payment, +1 on the bank and -1 on the
        // receivables, so 100 payments have 200 lines.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, companyid, "
                           "`date`, period) SELECT 10, seq, 0, IF(two.side = 1, 100, 301), IF(two.side = 1, 1, -1), 3, "
                           "'2015-03-10', '2015-03-01' FROM seq_1_to_%1 CROSS JOIN (SELECT 1 AS side UNION ALL "
                           "SELECT 2) two")
                .arg(count));
        std::vector<ReconcileTick> ticks;
        for (int id = 1; id <= count; ++id)
            ticks.push_back(tick(ReconcileItemKind::TenantTransaction, 10, id, id));
        ReconcileStatement s = statement();
        s.adjustments.interest = {1.25, kInterest};
        // The counter belongs to the connection, so it is read through the same session that the
        // finish uses. A reading is a statement itself, but it adds the same amount in both runs.
        const auto questions = [&] {
            CResultSet result = session.MakeResultSet(QStringLiteral(
                "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'"));
            return QString(result.GetNextRow()(0)).toLongLong();
        };
        const long long start = questions();
        EXPECT_EQ(Outcome::Finished, ReconcileFinish(session).finish(s, ticks));
        // Read before the checks below, so they cannot add to the count.
        const long long statements = questions() - start;
        EXPECT_EQ(QString::number(count * 2),
                  value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE recordtype = 10 AND reconciled = 2")));
        EXPECT_EQ(QString::number(count),
                  value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE locked_edit = 1")));
        return statements;
    };
    const long long few = statementsFor(100);
    // Guards the comparison: a counter that stood still would give equal numbers in both runs and
    // prove nothing.
    EXPECT_GT(few, 5);
    EXPECT_EQ(few, statementsFor(10000));
}

// Two clients finishing with adjustments at once: the second waits for the
// first's number and takes the next.
TEST_F(ReconcileFinishTest, TwoClientsFinishingAtOnceGetTheirOwnNumbers)
{
    sql(QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (90, '41', '2015-01-01', "
                       "3)"));
    QProcess other;
    // The test is named as text, so renaming the fixture or the disabled test means changing it
    // here as well.
    startOtherClient(other, QStringLiteral("ReconcileFinishTest.DISABLED_OtherClientFinishes"),
                     QString::fromLatin1(kOtherClientDatabase));
    // The other client is connected and waiting before the number is taken here, so its start-up
    // time does not blur what is measured.
    QByteArray output = ht::test::waitUntilReady(other);
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();

    ReconcileStatement s = statement();
    s.adjustments.interest = {1.25, kInterest};
    {
        // The outer scope keeps the transaction open after the finish returns, so number 42 is
        // taken but not yet committed while the other client tries to get its own.
        ht::TransactionScope scope(session);
        ASSERT_EQ(Outcome::Finished, ReconcileFinish(session).finish(s, {}));
        other.write("go\n");
        // The callback gives the other process 5 ms at a time and is true while it still runs, so
        // a client that has ended without waiting is noticed.
        EXPECT_TRUE(waitForALockWaiter(60000, [&] { return !other.waitForFinished(5); }))
            << "the other client did not wait for the number";
        EXPECT_EQ(QProcess::Running, other.state()) << "the other client finished while number 42 was taken";
        // Committing lets the waiting client go on; it then sees 42 and takes 43.
        EXPECT_TRUE(scope.commit());
    }
    // The result is not used, because waitForFinished also returns false for a process that has
    // already ended; the state checked next tells the two apart.
    other.waitForFinished(60000);
    ASSERT_EQ(QProcess::NotRunning, other.state());
    output += other.readAllStandardOutput();
    // A skipped test ends with 0 as well, so the exit code alone does not show that the other
    // client finished; entry 43 below does.
    EXPECT_EQ(0, other.exitCode()) << output.toStdString();
    // The earlier entry 41 has no lines, and the LEFT JOIN keeps it with a count of 0. Both new
    // entries have their own pair. Adding 0 sorts the numbers by value instead of as text.
    EXPECT_EQ((std::vector<QStringList>{{"41", "0"}, {"42", "2"}, {"43", "2"}}),
              rows(QStringLiteral("SELECT g.ItemNumber, COUNT(e.ID) FROM generalledger g LEFT JOIN expenseentry e ON "
                                  "e.RecordType = 4 AND e.RecordID = g.ID GROUP BY g.ID ORDER BY g.ItemNumber+0")));
}

// The other client of the test above, run only by it.
TEST_F(ReconcileFinishTest, DISABLED_OtherClientFinishes)
{
    const QString database = qEnvironmentVariable(kOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsFinishingAtOnceGetTheirOwnNumbers";
    // The client below holds a plain pointer to this connection, so the connection is declared
    // first and destroyed last.
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    // Works on the database named by the first client, through a connection of its own and not the
    // fixture's session.
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    // This session did not pass through SetUp, so it needs the same option set by hand.
    other.options[QStringLiteral("end_of_month")] = QString();
    // Everything slow is done by now, so the finish follows at once when the first client says go.
    ht::test::sayReadyAndWaitForGo();
    ReconcileStatement s = statement();
    // Another statement date and another kind of adjustment than the first client's; the two still
    // compete, as both take a number of company 3.
    s.statementDate = day(2015, 4, 30);
    s.adjustments.serviceCharge = {4.0, kService};
    ASSERT_EQ(Outcome::Finished, ReconcileFinish(other).finish(s, {}));
}

}  // namespace reconcile_finish_test
