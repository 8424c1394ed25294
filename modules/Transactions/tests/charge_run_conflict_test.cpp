// The monthly charge run whose commit loses to another client's commit of the
// same rows, as a cluster refuses the second of two nodes' runs: it runs
// again whole and charges once, or finds the other run's date and says
// another user charged, or, when every attempt lost, says nothing was charged.

#include "modules/Transactions/tests/monthly_charge_fixture.h"

#include "core/db/conflict_retry.h"
#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"

#include <gtest/gtest.h>

namespace transactions::test {
namespace {

using ChargeRunConflictTest = MonthlyChargeTest;

TEST_F(ChargeRunConflictTest, ARunWhoseCommitLostOnceRunsAgainAndChargesOnce)
{
    open({3, 4});
    int commits = 0;
    {
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(1);
        ASSERT_TRUE(go());
        commits = conflicts.commits();
    }
    EXPECT_EQ(2, commits);
    EXPECT_EQ(prompts.texts(), QStringList{kFutureItemsQuestion});
    EXPECT_EQ(dialog->statusText->text(), QStringLiteral("Charged 4 units in 2 properties."));
    EXPECT_EQ(ledger(), juneLedger());
    EXPECT_EQ(balanceRows(), juneBalances());
    EXPECT_EQ(lastCharges(), QStringLiteral("3:2026-06-01,4:2026-06-01"));
    EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
    EXPECT_EQ(QStringList(), problemReports());
}

// The other run's commit came first: this one's next attempt reads its date.
TEST_F(ChargeRunConflictTest, ARunThatLostToAnotherUsersRunSaysSoAndChargesNothing)
{
    open({3, 4});
    const QStringList balances = balanceRows();
    int commits = 0;
    {
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(1);
        conflicts.whenRefused([this] {
            ht::test::AdminConnection other(databaseName());
            other.exec(QStringLiteral("UPDATE buildings SET LastCharge = '2026-06-01' WHERE ID = 4"));
        });
        ASSERT_TRUE(go());
        commits = conflicts.commits();
    }
    EXPECT_EQ(1, commits);
    EXPECT_EQ(prompts.texts(),
              (QStringList{kFutureItemsQuestion,
                           QStringLiteral("Another user has charged Cedar Court since this list was shown. Nothing "
                                          "was charged; check the last charge dates and click 'Go' again.")}));
    EXPECT_EQ(ledger(), QStringList());
    EXPECT_EQ(balanceRows(), balances);
    EXPECT_EQ(lastCharges(), QStringLiteral("3:2026-05-01,4:2026-06-01"));
    EXPECT_EQ(QStringList(), problemReports());
}

TEST_F(ChargeRunConflictTest, ARunWhoseCommitLostEveryTimeChargesNothingAndSaysSoOnce)
{
    open({3, 4});
    const QString before = everything();
    int commits = 0;
    {
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(ht::test::ConflictInjection::kEvery);
        ASSERT_TRUE(go());
        commits = conflicts.commits();
    }
    EXPECT_EQ(ht::kConflictAttempts, commits);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(prompts.texts(),
              (QStringList{kFutureItemsQuestion,
                           QStringLiteral("The monthly charges could not be completed; nothing was charged.")}));
    EXPECT_EQ(QStringList(), problemReports());
}

}  // namespace
}  // namespace transactions::test
