// Deleting a ledger row, paying a tenant's outstanding charges and repairing
// balances, on the test server.

#include "modules/Transactions/payments/pay_charges.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "platform/ribbon_bar.h"

#include "core/db/function_rights.h"
#include "core/db/next_number.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_values.h"
#include "tests/support/admin_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace transactions::test {
namespace {

namespace tx = ht::transactions;

using DeleteTest = TransactionsTest;

TEST_F(DeleteTest, ADeleteReversesTheBalanceAndArchivesTheRowWithItsLines)
{
    // The result is the signed amount the ledger held, handed back in Amount: a payment posted as
    // 75 comes back as -75. The last case is stored as -25 although its code leaves the balance
    // alone, so undoing it must leave the balance alone too.
    const struct {
        const char* name;
        int code;
        double amount;
        double result;
        const char* balance;
    } cases[] = {
        {"a charge", kRent, 100.0, 100.0, "0.00"},
        {"a payment", kPayment, 75.0, -75.0, "0.00"},
        {"a code of 0 never moved the balance", kHeld, 25.0, -25.0, "0.00"},
    };
    integrateAccounting();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The archive tables are emptied for each case, so the single header and the line count
        // below are its own.
        sql(QStringLiteral("DELETE FROM deleted_header"));
        sql(QStringLiteral("DELETE FROM deleted_expenseentry"));
        TRANSACTION t = transaction(c.code, c.amount);
        ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
        // Counted while the row still exists; the archive must later hold exactly this many lines.
        const QString lines = value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE recordtype = 10"));
        // Only the ID and the action are filled in. The amount and all the archived details
        // therefore have to come from the stored row, not from the caller.
        TRANSACTION gone;
        gone.ID = t.ID;
        gone.action = tx::ACTION_DELETE;
        ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &gone));
        EXPECT_DOUBLE_EQ(c.result, gone.Amount);
        EXPECT_EQ(QLatin1String(c.balance), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
        const QString code = value(QStringLiteral("SELECT Name FROM codes WHERE ID = %1").arg(c.code));
        // The archive memo is the code's name, a colon and the posting's notes. The quote,
        // backslash and accented letter check that the text survives being copied between tables.
        EXPECT_EQ((QStringList{QStringLiteral("%1|10|%2: O'Hara \\ é|3|7|1|Park, Ann|2026-03-01").arg(t.ID).arg(code)}),
                  rows(QStringLiteral("SELECT id, recordtype, memo, buildingid, unitid, companyid, name, period FROM "
                                      "deleted_header")));
        EXPECT_EQ(lines, value(QStringLiteral("SELECT COUNT(*) FROM deleted_expenseentry")));
        EXPECT_EQ(QStringLiteral("0"),
                  value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE recordtype = 10")));
    }

    // A row that does not exist: 0, nothing written.
    const QString before = snapshot();
    // The call still answers 1 here. The 0 is the Amount, which replaces the 5.0 passed in, so a
    // caller can tell that nothing was taken back.
    TRANSACTION none;
    none.ID = 999999;
    none.action = tx::ACTION_DELETE;
    none.Amount = 5.0;
    EXPECT_EQ(1, ExecuteTransaction(&session, nullptr, &none));
    EXPECT_DOUBLE_EQ(0.0, none.Amount);
    EXPECT_EQ(before, snapshot());
}

TEST_F(DeleteTest, ALockedRowIsNeverDeletedWhateverTheCallersCopySays)
{
    TRANSACTION t = transaction(kRent, 100.0);
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    // Either the stored flag or the caller's copy is enough to refuse, but only the value 1 locks.
    // The case that deletes comes last because the others need the row.
    const struct {
        const char* name;
        int stored;
        unsigned char copy;
        int result;
    } cases[] = {
        {"locked in the copy", 0, 1, 0},
        {"locked in the table, not in the copy", 1, 0, 0},
        {"2 does not lock", 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE tenanthistory SET locked_edit = %1").arg(c.stored));
        // Taken after the flag is set, so that the comparison covers only what the delete did.
        const QString before = snapshot();
        TRANSACTION gone;
        gone.ID = t.ID;
        gone.action = tx::ACTION_DELETE;
        gone.locked_edit = c.copy;
        EXPECT_EQ(c.result, ExecuteTransaction(&session, nullptr, &gone));
        if (c.result == 0)
            EXPECT_EQ(before, snapshot());
        else
            EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    }
}

// Another client locks the row and has not committed yet: the delete waits
// for that client, then reads the lock it committed and leaves the row.
TEST_F(DeleteTest, ADeleteWaitsForAnotherClientLockingTheRowAndThenRefuses)
{
    TRANSACTION t = transaction(kRent, 100.0);
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    // Taken while the row is still unlocked; the flag is set back at the end to make the two
    // snapshots comparable.
    const QString before = snapshot();
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    // The uncommitted update keeps a lock on this row until the COMMIT, and that lock is what the
    // delete has to wait for.
    other.exec(QStringLiteral("UPDATE tenanthistory SET locked_edit = 1 WHERE ID = %1").arg(t.ID));

    // -1 means no answer yet, as the call itself answers 0 or 1 in these tests. It is atomic
    // because it is read while the other thread may be writing it.
    std::atomic<int> result{-1};
    std::thread mine([&] {
        TRANSACTION gone;
        gone.ID = t.ID;
        gone.action = tx::ACTION_DELETE;
        result = ExecuteTransaction(&session, nullptr, &gone);
    });
    const bool waiting = waitForARowLockWaiter();
    // An ASSERT here would leave the test with the thread still joinable, and destroying such a
    // std::thread ends the program. The check therefore only records the failure and goes on to
    // the join.
    EXPECT_TRUE(waiting) << "the delete did not wait for the other client";
    EXPECT_EQ(-1, result.load());
    // Must come before the join: the thread cannot finish while this transaction holds the row.
    other.exec(QStringLiteral("COMMIT"));
    mine.join();
    EXPECT_EQ(0, result.load());
    // Undoes the other client's change, so any remaining difference would have been made by the
    // refused delete.
    sql(QStringLiteral("UPDATE tenanthistory SET locked_edit = 0"));
    EXPECT_EQ(before, snapshot());
}

class PayTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        addParking();
    }

    // The rows the payment made: code and amount, with whether they share a group.
    QStringList paid()
    {
        // The charges set up by the tests carry the note 'charged', which separates them from the
        // pieces of the payment. The left join keeps a piece that has no group and reports it as
        // 'alone'.
        return rows(
            QStringLiteral("SELECT t.Code, t.Amount, IF(g.id IS NULL, 'alone', 'grouped') FROM tenanthistory t "
                           "LEFT JOIN tenanthistory_group g ON g.tenanthistory_id = t.ID WHERE t.Notes != 'charged' "
                           "ORDER BY t.ID"));
    }

    // Code 0 leaves the choice of codes to the allocator. The empty dates ask for no year check;
    // DatesOutsideTheYearOrPeriod passes a year start as the sixth argument.
    bool pay(double amount, std::list<SPLITLINE>* shares = nullptr, std::vector<int>* ids = nullptr)
    {
        TRANSACTION t = transaction(0, amount);
        return PayTenantTransaction(&t, COleDateTime(), COleDateTime(), &session, ids, COleDateTime(), shares);
    }
};

TEST_F(PayTest, APaymentIsSplitOverTheChargesInPayingOrder)
{
    // Payments carry their own codes: 31 for the parking charge 30, 1 for rent, 91 for tax. Of
    // 830, parking takes 50 and rent 780. A credit of 40 and a payment of 60 together clear 100 of
    // rent. With tax at 130 on 1000, 565 divides into 500 and 65, the same 13 percent. The 800 is
    // used up by rent, so the deposit gets nothing.
    const struct {
        const char* name;
        std::vector<std::pair<int, double>> charges;
        double amount;
        QStringList rows;
    } cases[] = {
        {"parking first, the rest on rent",
         {{kRent, 800}, {30, 50}},
         830.0,
         {"31|-50.00|grouped", "1|-780.00|grouped"}},
        {"overpaid rent takes the extra", {{kRent, 800}}, 1000.0, {"1|-1000.00|alone"}},
        {"nothing owed: a prepayment on rent", {}, 100.0, {"1|-100.00|alone"}},
        {"a credit adds to what pays the rest",
         {{kRent, 100}, {31, -40}},
         60.0,
         {"31|40.00|grouped", "1|-100.00|grouped"}},
        {"tax re-split to the rate on what is paid",
         {{kRent, 1000}, {kTax, 130}},
         565.0,
         {"1|-500.00|grouped", "91|-65.00|grouped"}},
        {"a deposit owed waits behind the rent", {{kRent, 800}, {62, 500}}, 800.0, {"1|-800.00|alone"}},
    };
    // The deposit column is what sets this charge apart from ordinary ones and puts it behind the
    // rent.
    sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late, deposit, ledger_id, system_id) VALUES "
                       "(62, 'Security Deposit', 1, 0, 1, 0, 62)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows, groups and balance are all reset; anything left over would count as owed, or as a
        // group, in the next case.
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM tenanthistory_group"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        for (const auto& [code, amount] : c.charges)
            charge(code, amount);
        std::vector<int> ids;
        ASSERT_TRUE(pay(c.amount, nullptr, &ids));
        EXPECT_EQ(c.rows, paid()) << paid().join(QLatin1Char(' ')).toStdString();
        // The caller gets one ID for each piece posted.
        EXPECT_EQ(size_t(c.rows.size()), ids.size());
        // Several pieces share one group number, while a single piece gets no group row at all.
        EXPECT_EQ(c.rows.size() > 1 ? QStringLiteral("1") : QStringLiteral("0"),
                  value(QStringLiteral("SELECT COUNT(DISTINCT id) FROM tenanthistory_group")));
    }
}

TEST_F(PayTest, AGivenSplitPostsItsSharesAndAnEmptyOneIsWorkedOut)
{
    charge(kRent, 800);
    charge(30, 50);
    // An empty list is treated like no list: the split is worked out from what is owed, with the
    // same result as for 830 above.
    std::list<SPLITLINE> empty;
    ASSERT_TRUE(pay(830.0, &empty));
    EXPECT_EQ((QStringList{"31|-50.00|grouped", "1|-780.00|grouped"}), paid());

    // The first payment taken back: the balance is the charges' again.
    sql(QStringLiteral("DELETE FROM tenanthistory WHERE Notes != 'charged'"));
    // Deleting rows by SQL does not move the stored balance, so it is set back by hand to the
    // charges, 800 + 50.
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 850"));
    std::list<SPLITLINE> shares(2);
    shares.front().code = kPayment;
    shares.front().paid = 300.0;
    shares.back().code = 31;
    // Less than half a cent, so it rounds to nothing and must not leave a zero row. With one piece
    // remaining, no group is made either.
    shares.back().paid = 0.004;
    ASSERT_TRUE(pay(300.0, &shares));
    EXPECT_EQ((QStringList{"1|-300.00|alone"}), paid());
}

// Every piece keeps the payment's deposit, or the marker a distributed
// cheque leaves in its place; only "no deposit" (-1) is stored as 0.
TEST_F(PayTest, EveryPieceKeepsThePaymentsDepositOrItsMarker)
{
    charge(kRent, 800);
    charge(30, 50);
    // Each pair is the deposit given and the text stored for it. -5 is a marker that has to
    // survive, which is why negative values cannot all be turned into 0.
    for (const auto& [given, stored] : {std::pair{0, "0"}, {-1, "0"}, {-5, "-5"}, {12, "12"}}) {
        SCOPED_TRACE(given);
        sql(QStringLiteral("DELETE FROM tenanthistory WHERE Notes != 'charged'"));
        sql(QStringLiteral("DELETE FROM tenanthistory_group"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 850"));
        TRANSACTION t = transaction(0, 830.0);
        t.DepositID = given;
        ASSERT_TRUE(
            PayTenantTransaction(&t, COleDateTime(), COleDateTime(), &session, nullptr, COleDateTime(), nullptr));
        EXPECT_EQ((QStringList{"31|-50.00|grouped", "1|-780.00|grouped"}), paid());
        // Two values are expected because the payment makes two pieces, and both must carry the
        // same deposit.
        EXPECT_EQ((QStringList{QLatin1String(stored), QLatin1String(stored)}),
                  rows(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE Notes != 'charged' ORDER BY ID")));
    }
}

// A posting without a code is the allocator's alone: whatever system id it
// carries, only the pieces posted move the balance.
TEST_F(PayTest, APostingWithoutACodeMovesTheBalanceByItsPiecesOnly)
{
    // The ids include those of a payment and of rent, which could tempt the posting to move the
    // balance by that code's sign as well.
    for (const int systemId : {0, kPayment, kRent}) {
        SCOPED_TRACE(systemId);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        charge(kRent, 800);
        TRANSACTION t = transaction(0, 830.0);
        t.system_id = systemId;
        ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ((QStringList{"1|-830.00|alone"}), paid());
        // 800 charged less 830 paid. If the posting itself also moved the balance, the 830 would
        // count twice and give -860.
        EXPECT_EQ(QStringLiteral("-30.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
    }
}

TEST_F(PayTest, DatesOutsideTheYearOrPeriodAskOrRefuseBeforeAnythingIsWritten)
{
    // A year starting in April puts the posting's date in the year before, which is what brings up
    // the question.
    const COleDateTime yearStart(2026, 4, 1, 0, 0, 0);
    const struct {
        const char* name;
        bool right;
        // 0 means that no answer is queued: without the right the user is only told and has
        // nothing to choose.
        int answer;
        bool posted;
        int prompts;
    } cases[] = {
        {"no right: refused", false, 0, false, 1},
        {"with the right, No", true, ht::IDNO, false, 1},
        {"with the right, Yes", true, ht::IDYES, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        prompts.clear();
        session.rights[size_t(ht::Right::PreviousYear)] = c.right ? 1 : 0;
        if (c.answer)
            prompts.answerNext(c.answer);
        TRANSACTION t = transaction(0, 100.0);
        EXPECT_EQ(c.posted,
                  PayTenantTransaction(&t, COleDateTime(), COleDateTime(), &session, nullptr, yearStart, nullptr));
        // One prompt in each case, whether it refuses or asks, and the row count below shows that
        // no refused payment was written.
        EXPECT_EQ(c.prompts, prompts.texts().size());
        EXPECT_TRUE(prompts.texts().value(0).startsWith(QStringLiteral(
            "The selected date is from a previous accounting year. The current accounting year started on ")));
        EXPECT_EQ(c.posted ? QStringLiteral("1") : QStringLiteral("0"),
                  value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    }
}

TEST_F(PayTest, APieceThatFailsUndoesThePaymentAndAnswersFalse)
{
    charge(kRent, 800);
    charge(30, 50);
    const struct {
        const char* name;
        const char* table;
        // A condition on the row being inserted. "NEW.Code = 1" lets the parking piece, code 31,
        // go in first and stops the rent piece, so there is something to undo. An empty condition
        // refuses every insert.
        const char* when;
    } cases[] = {
        {"the second piece", "tenanthistory", "NEW.Code = 1"},
        {"the group", "tenanthistory_group", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failOn(QLatin1String(c.table), QStringLiteral("INSERT"), QLatin1String(c.when));
        // The charges stay in place between cases, since a payment undone in full leaves them as
        // they were.
        const QString before = snapshot();
        TRANSACTION t = transaction(0, 830.0);
        EXPECT_FALSE(
            PayTenantTransaction(&t, COleDateTime(), COleDateTime(), &session, nullptr, COleDateTime(), nullptr));
        EXPECT_EQ(before, snapshot());
        // A posting without a code goes the same way and answers 0.
        t = transaction(0, 830.0);
        // Same payment through the general entry point, which must pass the failure on as 0 and
        // not only undo the rows.
        EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ(before, snapshot());
        clearFailures();
    }
}

// Another client pays meanwhile and holds the next group: this payment waits
// and takes the one after it.
TEST_F(PayTest, TwoSessionsPayingAtOnceGetDistinctGroups)
{
    charge(kRent, 800);
    charge(30, 50);
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    // The name has to be the one the payment itself locks for group numbers, otherwise the two
    // would not meet.
    const QString lock = ht::numberLockName(databaseName(), ht::NumberSeries::PaymentGroups);
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(ht::sqlText(lock))));
    // Takes group 1 without committing. The two ledger numbers need no real rows, as only the
    // group number matters here.
    other.exec(QStringLiteral("INSERT INTO tenanthistory_group (id, tenanthistory_id) VALUES (1, 70001), (1, 70002)"));

    // A plain bool is enough: it is written by the thread and read only after the join.
    bool done = false;
    std::thread mine([&] { done = pay(830.0); });
    const bool waiting = waitForALockWaiter();
    // Commit first, then release. A named lock outlives the COMMIT, so when the payment gets in,
    // group 1 is already visible and it takes 2.
    other.exec(QStringLiteral("COMMIT"));
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(ht::sqlText(lock)));
    mine.join();

    EXPECT_TRUE(waiting) << "the payment did not wait for the other client";
    EXPECT_TRUE(done);
    // Two rows in each group: had the payment read the numbers too early, all four would be in
    // group 1.
    EXPECT_EQ((QStringList{"1|2", "2|2"}),
              rows(QStringLiteral("SELECT id, COUNT(*) FROM tenanthistory_group GROUP BY id ORDER BY id")));
}

using FixBalancesTest = TransactionsTest;

TEST_F(FixBalancesTest, BalancesAreRecomputedFromTheLedgerAndLinksRepaired)
{
    sql(QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (4, 'Oak Court')"));
    sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (8, '201', 4)"));
    // A second tenant in another building, with a balance that does not match the ledger, shows
    // whether the repair keeps to the property it was given.
    sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (6, 8, 999)"));
    // Row 498 uses a code that does not move the balance and names occupant 77, where the tenant's
    // other rows have 41.
    sql(QStringLiteral(
        "INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `date`, OccupantID) VALUES (500, 5, 4, "
        "100, '2026-03-01', 41), (502, 5, 1, -30, '2026-03-02', 41), (498, 5, 60, -25, '2026-03-03', 77), "
        "(499, 6, 4, 40, '2026-03-01', 0)"));
    // MySQL normally replaces an inserted 0 in an auto-increment column with the next number, so
    // the row is inserted as 502 and changed to 0 afterwards.
    sql(QStringLiteral("UPDATE tenanthistory SET ID = 0 WHERE ID = 502"));
    sql(QStringLiteral("INSERT INTO parking (ID, Name, BuildingID, TenantID) VALUES (1, 'P1', 3, 66)"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 5 WHERE ID = 5"));

    FixBalances(&session, nullptr, kProperty, 0);
    // Tenant 5 gets 100 - 30 = 70, without the -25 of the code that does not count. Tenant 6 is in
    // the other building and keeps 999.
    EXPECT_EQ((QStringList{"5|70.00", "6|999.00"}),
              rows(QStringLiteral("SELECT ID, Balance FROM tenantinfo ORDER BY ID")));
    // The row with ID 0 gets the number after the highest one left, 500.
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE ID = 501 AND Amount = -30")));
    EXPECT_EQ(QStringLiteral("41"), value(QStringLiteral("SELECT OccupantID FROM tenanthistory WHERE ID = 498")));
    // The parking space pointed to tenant 66, who does not exist, so the link is cleared to NULL.
    EXPECT_EQ(QStringLiteral("-"), value(QStringLiteral("SELECT IFNULL(TenantID, '-') FROM parking")));
    EXPECT_EQ(QStringList{QStringLiteral("Balances fixed for selected property/properties.")}, prompts.texts());

    // Property 0 stands for all of them.
    prompts.clear();
    FixBalances(&session, nullptr, 0, 0);
    EXPECT_EQ((QStringList{"5|70.00", "6|40.00"}),
              rows(QStringLiteral("SELECT ID, Balance FROM tenantinfo ORDER BY ID")));

    // A failed step: nothing changed and no message.
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 1"));
    // Has to run before the failure is set up, since it is itself an update of parking and would
    // be refused.
    sql(QStringLiteral("UPDATE parking SET TenantID = 66"));
    failOn(QStringLiteral("parking"), QStringLiteral("UPDATE"));
    // Together with the wrong balances and the parking link, this gives the repair work in three
    // tables, so a partial result would show in the snapshot.
    sql(QStringLiteral("UPDATE tenanthistory SET ID = 0 WHERE ID = 501"));
    prompts.clear();
    const QString before = snapshot();
    FixBalances(&session, nullptr, 0, 0);
    EXPECT_EQ(before, snapshot());
    EXPECT_TRUE(prompts.texts().isEmpty());

    // Once the step can succeed, the repair mends what it had left.
    clearFailures();
    FixBalances(&session, nullptr, 0, 0);
    EXPECT_EQ((QStringList{"5|70.00", "6|40.00"}),
              rows(QStringLiteral("SELECT ID, Balance FROM tenantinfo ORDER BY ID")));
}

// The repair rewrites ledger rows and balances: a user who may not change the
// ledger (or see it) runs nothing and is told nothing, as the ribbon offers it
// runs it only with both rights.
TEST_F(FixBalancesTest, WithoutTheRightsToSeeAndChangeTheLedgerNothingIsRepaired)
{
    // Written straight to the table, so the balance does not include the 100 and a repair would
    // have something to change.
    sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `date`, OccupantID) VALUES (5, 4, 100, "
                       "'2026-03-01', 41)"));
    const struct {
        const char* name;
        ht::Right missing;
    } cases[] = {{"no right to change the ledger", ht::Right::EditLedger},
                 {"no right to see it", ht::Right::ViewLedger}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every right is granted and then one taken away, so each case depends on that right
        // alone.
        session.rights.assign(600, 1);
        session.rights[size_t(c.missing)] = 0;
        const QString before = snapshot();
        FixBalances(&session, nullptr, kProperty, 0);
        EXPECT_EQ(before, snapshot());
        EXPECT_TRUE(prompts.texts().isEmpty());

        CommandMap commands;
        ht::RibbonBar ribbon;
        transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr);
        for (const auto& [id, entry] : commands)
            EXPECT_TRUE(entry.label != QLatin1String("Fix Tenant Balances") || !ht::entryAllowed(&session, entry));
    }
    session.rights.assign(600, 1);
    // The counterpart: on the same data but with both rights the balance becomes 100, so the
    // unchanged snapshots above were not due to a lack of work.
    FixBalances(&session, nullptr, kProperty, 0);
    EXPECT_EQ(QStringLiteral("100.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
}

}  // namespace
}  // namespace transactions::test
