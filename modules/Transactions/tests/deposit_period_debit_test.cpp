// Three paths of posting on the test server: the accounting line of a payment
// that belongs to a bank deposit, the questions a payment dated outside the
// current period asks (or the refusal without the right), and a pre-authorised
// debit for a tenant with no bank details.

#include "core/db/function_rights.h"
#include "core/util/month_arithmetic.h"
#include "modules/Transactions/posting/posting.h"
#include "modules/Transactions/tests/transactions_test_support.h"

#include <gtest/gtest.h>

namespace transactions::test {
namespace {

namespace tx = ht::transactions;

// The deposit the payments go into: its own bank account, date, period and company.
constexpr int kDeposit = 12;
// Ledger lines are read back ordered by account number, so 150 puts the deposit's line after those
// of 101 and 106 in the expected lists below.
constexpr int kDepositAccount = 150;

// Adds one bank deposit and accounting to the base fixture. The deposit's date and period differ
// from those transaction() gives a payment (2026-03-02 in 2026-03-01), so an expected line shows
// by its dates which of the two it was written from.
class DepositLineTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the statements below write to the database it sets up.
        TransactionsTest::SetUp();
        sql(QStringLiteral("REPLACE INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, Description) VALUES (%1, "
                           "'1010', 'Deposits', 1, '')")
                .arg(kDepositAccount));
        sql(QStringLiteral("INSERT INTO deposits (ID, ItemNumber, `Date`, DepositID, companyid, period) VALUES (%1, "
                           "'D-7', '2026-02-27', %2, 1, '2026-02-01')")
                .arg(kDeposit)
                .arg(kDepositAccount));
        // Without an argument this leaves the accrual ledger, expenseentry, as the one to read;
        // the cash basis test calls it again with true.
        integrateAccounting();
    }

    // The payment's lines: account, amount, date, period, the deposit they name.
    QStringList lines(const char* table = "expenseentry")
    {
        // Ordering by amount within an account fixes the order of two lines on the same account,
        // as with -50.00 before -30.00 on 101. Each row comes back as its columns joined by "|",
        // and the table name is a parameter so that the cash ledger can be read the same way.
        return rows(QStringLiteral("SELECT chartid, amount, `date`, period, recordid2 FROM %1 WHERE recordtype = 10 "
                                   "ORDER BY chartid, amount")
                        .arg(QLatin1String(table)));
    }
};

TEST_F(DepositLineTest, ADepositedPaymentIsDebitedToTheDepositsAccountInItsDateAndPeriod)
{
    const struct {
        const char* name;
        int deposit;
        // Added to ACTION_ADD by a bitwise or, so 0 means a plain posting.
        int extraAction;
        std::vector<std::pair<int, double>> items;  // account, amount
        // Expected rows as lines() returns them. The last column names the deposit on the
        // deposit's own line only; the payment's other lines carry 0 there even though they take
        // the deposit's date and period.
        QStringList lines;
        // What the posting leaves in the caller's DepositID: -1 in the two cases where no deposit
        // line is written, the deposit's id in the three where one is.
        int depositAfter;
    } cases[] = {
        // The caller that asks for no lines writes its own: the next case's ledger replaces this row.
        {"no lines asked for: neither the code's nor the deposit's", kDeposit, tx::ACTION_NO_LINES, {}, {}, -1},
        {"no deposit: the code's own debit account",
         0,
         0,
         {},
         {"101|-80.00|2026-03-02|2026-03-01|0", "106|80.00|2026-03-02|2026-03-01|0"},
         -1},
        {"a deposit: its account, date and period",
         kDeposit,
         0,
         {},
         {"101|-80.00|2026-02-27|2026-02-01|0", "150|80.00|2026-02-27|2026-02-01|12"},
         kDeposit},
        {"the caller's lines balanced by the deposit",
         kDeposit,
         0,
         {{101, -50.0}, {101, -30.0}},
         {"101|-50.00|2026-02-27|2026-02-01|0", "101|-30.00|2026-02-27|2026-02-01|0",
          "150|80.00|2026-02-27|2026-02-01|12"},
         kDeposit},
        {"the caller's lines balanced already: the deposit's line of 0.00",
         kDeposit,
         0,
         {{101, -80.0}, {106, 80.0}},
         {"101|-80.00|2026-02-27|2026-02-01|0", "106|80.00|2026-02-27|2026-02-01|0",
          "150|0.00|2026-02-27|2026-02-01|12"},
         kDeposit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case posts on a ledger of its own.
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        // The balance is reset together with the history it sums up, so no case starts from the
        // previous one's 80.00.
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        TRANSACTION t = transaction(kPayment, 80.0, tx::ACTION_ADD | c.extraAction);
        t.DepositID = c.deposit;
        // The caller's lines decide what is left for the deposit: -50 and -30 sum to -80, so its
        // line is 80.00; -80 and 80 sum to 0, and its line is still written, with 0.00.
        for (const auto& [account, amount] : c.items) {
            EXPENSEENTRY item;
            item.chartid = account;
            item.amount = amount;
            item.description = QStringLiteral("share");
            t.items.push_back(item);
        }
        // Fatal on failure, because the checks below read the ledger and t.ID of the posted
        // payment.
        ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ(c.lines, lines());
        EXPECT_EQ(c.depositAfter, t.DepositID);
        // The stored payment keeps the deposit it was given even where t.DepositID has become -1:
        // in the first case the row says 12 and the structure -1.
        EXPECT_EQ(QString::number(c.deposit),
                  value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = %1").arg(t.ID)));
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DepositLineTest, AnEditedDepositedPaymentHasItsLinesWrittenAnew)
{
    TRANSACTION t = transaction(kPayment, 80.0);
    t.DepositID = kDeposit;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    // Copied after the posting, so the edit carries what the posting wrote into t, including the
    // ID of the row to change.
    TRANSACTION edit = t;
    edit.Amount = 95.0;
    edit.DepositID = kDeposit;
    // With no lines from the caller the posting makes both sides itself from the new amount; lines
    // of 80.00 left here would be balanced as the caller's own.
    edit.items.clear();
    edit.action = tx::ACTION_EDIT;
    // With the row as it was, as the editor passes it, so that the balance follows.
    ASSERT_EQ(1, DispatchTransaction(&session, nullptr, &edit, t));
    // Exactly two lines: the pair of 80.00 is gone, not kept beside the new pair or reversed by
    // further lines.
    EXPECT_EQ((QStringList{"101|-95.00|2026-02-27|2026-02-01|0", "150|95.00|2026-02-27|2026-02-01|12"}), lines());
    // The edit replaces the first posting's share of the balance: -95.00, where adding the new
    // amount to the old would give -80 - 95 = -175.
    EXPECT_EQ(QStringLiteral("-95.00"),
              value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(kTenant)));
}

TEST_F(DepositLineTest, OnTheCashBasisTheLinesGoToTheCashLedger)
{
    // Overrides the basis chosen in SetUp, and has to come before the posting that depends on it.
    integrateAccounting(true);
    TRANSACTION t = transaction(kPayment, 80.0);
    t.DepositID = kDeposit;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    // The accrual ledger holds only what the cash routine copied from the cash ledger.
    EXPECT_EQ(QStringLiteral("0"),
              value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE "
                                   "IFNULL(extraexpenseentry_id, 0) = 0")));
    // The deposit line carries the deposit's date and period; only the accrual
    // ledger's lines are moved to them after.
    EXPECT_EQ((QStringList{"101|-80.00|2026-03-02|2026-03-01|0", "150|80.00|2026-02-27|2026-02-01|12"}),
              lines("extraexpenseentry"));
}

TEST_F(DepositLineTest, AFailedDepositLineOrDateLeavesTheDatabaseAsItWas)
{
    const struct {
        const char* name;
        const char* event;
        // Condition on the row that has to fail. With NEW.recordid2 = 12 the payment's other
        // ledger line can still be inserted, so the posting breaks off after work has been done;
        // the empty condition makes every update of the table fail.
        const char* when;
    } cases[] = {
        {"the deposit line", "INSERT", "NEW.recordid2 = 12"},
        {"the move to the deposit's date", "UPDATE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failOn(QStringLiteral("expenseentry"), QLatin1String(c.event), QLatin1String(c.when));
        // Taken after the failure is set up and before the posting, so that a difference can come
        // from the posting alone.
        const QString before = snapshot();
        TRANSACTION t = transaction(kPayment, 80.0);
        t.DepositID = kDeposit;
        EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ(before, snapshot());
        // The caller's structure is left usable as well: DepositID is not turned into -1 by a
        // posting that failed, so the same payment can be tried again.
        EXPECT_EQ(kDeposit, t.DepositID);
        // Lifted at the end of each case, or the insert failure of the first would stop the second
        // before it reaches its update.
        clearFailures();
    }
}

using PaymentPeriodTest = TransactionsTest;

// Both ends of the period count as inside it, so the cases sit on the first and last day and one
// day beyond each. Outside, only the right for that direction turns the refusal into a question;
// holding the opposite right does not help.
TEST_F(PaymentPeriodTest, ADateOutsideThePeriodAsksUnderItsDirectionsRightOrIsRefused)
{
    const COleDateTime start(2026, 3, 1, 0, 0, 0);
    const COleDateTime end(2026, 3, 31, 0, 0, 0);
    // The dates are formatted by the same function with the same separator, so the expected text
    // follows the short date format of the machine running the test.
    const QString outside = QStringLiteral("The selected date is not within the current period of %1 to %2.")
                                .arg(start.Format(GetShortDateFormat(QLatin1Char('/'))),
                                     end.Format(GetShortDateFormat(QLatin1Char('/'))));
    const QString question = outside + QStringLiteral("\nAre you sure you would like to post this transaction?");
    const struct {
        const char* name;
        COleDateTime date;
        bool before;  // right 56, posting before the period
        bool after;   // right 71, posting after it
        // 0 stands for no question expected: nothing is queued as an answer, and a message that is
        // still shown must be the refusal with its single button.
        int answer;
        bool posted;
        QString shown;
    } cases[] = {
        {"inside, first day", start, false, false, 0, true, {}},
        {"inside, last day", end, false, false, 0, true, {}},
        {"before, with its right, Yes", COleDateTime(2026, 2, 28, 0, 0, 0), true, false, ht::IDYES, true, question},
        {"before, with its right, No", COleDateTime(2026, 2, 28, 0, 0, 0), true, false, ht::IDNO, false, question},
        {"before, only the right to post after", COleDateTime(2026, 2, 28, 0, 0, 0), false, true, 0, false, outside},
        {"after, with its right, Yes", COleDateTime(2026, 4, 1, 0, 0, 0), false, true, ht::IDYES, true, question},
        {"after, with its right, No", COleDateTime(2026, 4, 1, 0, 0, 0), false, true, ht::IDNO, false, question},
        {"after, only the right to post before", COleDateTime(2026, 4, 1, 0, 0, 0), true, false, 0, false, outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        prompts.clear();
        session.rights[size_t(ht::Right::BeforePeriod)] = c.before ? 1 : 0;
        session.rights[size_t(ht::Right::AfterPeriod)] = c.after ? 1 : 0;
        if (c.answer)
            prompts.answerNext(c.answer);
        // Made with code 0 and a positive 100.00; the row checked below is stored with code 1 and
        // -100.00, since a payment lowers what the tenant owes.
        TRANSACTION t = transaction(0, 100.0);
        t.date = c.date;
        std::vector<int> ids;
        EXPECT_EQ(c.posted, PayTenantTransaction(&t, start, end, &session, &ids, COleDateTime(), nullptr));
        EXPECT_EQ(c.shown.isEmpty() ? QStringList() : QStringList{c.shown}, prompts.texts());
        if (!c.shown.isEmpty()) {
            // The text comparison above allows one prompt at most, so the first one is the one to
            // examine.
            const ht::PromptRequest& shown = prompts.shown().front();
            EXPECT_EQ(c.answer ? ht::PromptButtons::YesNo : ht::PromptButtons::Ok, shown.buttons);
            EXPECT_EQ(0, shown.defaultAnswer);  // Enter answers the first button
        }
        EXPECT_EQ(c.posted ? QStringList{QStringLiteral("1|-100.00")} : QStringList(),
                  rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory")));
        EXPECT_EQ(c.posted ? QStringLiteral("-100.00") : QStringLiteral("0.00"),
                  value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
        // The list of ids grows by the posted row only; a refused or declined payment adds none.
        EXPECT_EQ(c.posted ? 1u : 0u, ids.size());
    }
}

TEST_F(PaymentPeriodTest, NullPeriodDatesAskNothing)
{
    // Both rights are taken away, so if null dates were treated as a period, a payment from 2019
    // would be refused rather than posted without a word.
    session.rights[size_t(ht::Right::BeforePeriod)] = 0;
    session.rights[size_t(ht::Right::AfterPeriod)] = 0;
    TRANSACTION t = transaction(0, 100.0);
    t.date = COleDateTime(2019, 1, 1, 0, 0, 0);
    EXPECT_TRUE(PayTenantTransaction(&t, COleDateTime(), COleDateTime(), &session, nullptr, COleDateTime(), nullptr));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
}

using DirectDebitTest = TransactionsTest;

TEST_F(DirectDebitTest, ADebitForATenantWithoutBankDetailsPostsTheChargeAndQueuesNothing)
{
    // Another tenant's details, and the property's own, name nobody's debit but their own.
    sql(QStringLiteral("INSERT INTO bank_information (account_id, person_type, name, institution, branch, account, "
                       "companyid) VALUES (6, 1, 'Someone Else', '002', '00033', '654321', 0), (106, 0, 'Birch Hall', "
                       "'003', '00044', '777777', 1)"));
    TRANSACTION t = transaction(kRent, 100.0);
    // The accessor returns a reference, so the flag is set by assigning to the call.
    t.direct_debit() = 1;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    EXPECT_EQ((QStringList{QStringLiteral("4|100.00")}),
              rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("100.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
    // The request for a debit does not hold up the charge: it is posted and the balance rises,
    // while the queue stays empty.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM direct_banking")));
    EXPECT_TRUE(prompts.texts().isEmpty());

    // Once the tenant has details the debit goes to the property's account.
    sql(QStringLiteral("INSERT INTO bank_information (account_id, person_type, name, institution, branch, account, "
                       "companyid) VALUES (5, 1, 'Ann Park', '001', '00022', '123456', 0)"));
    // A new transaction, because the first one has been posted and carries its own row's ID.
    TRANSACTION next = transaction(kRent, 100.0);
    next.direct_debit() = 1;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &next));
    // The row joins two records: 001 and 123456 are the tenant's, while 003, 00044, 777777 and
    // company 1 are the property's. There is a single row, so the first charge is not queued
    // afterwards when the details appear.
    EXPECT_EQ((QStringList{QStringLiteral("5|100.00|001|123456|003|00044|777777|1")}),
              rows(QStringLiteral("SELECT recordid, amount, cust_institution, cust_account, institution, branch, "
                                  "account, company_id FROM direct_banking")));
}

}  // namespace
}  // namespace transactions::test
