// A scheduled item whose claim, or whose copy of a numbered entry, loses at
// commit to another client's commit of the same rows (as a cluster tells the
// second of two nodes only then): the claim runs again and then runs the item
// once or finds it run by the other client; a copy runs again whole.

#include "controls/scheduled/future_command_runner.h"
#include "controls/scheduled/future_item_run.h"
#include "controls/tests/scheduled_fixture.h"
#include "core/db/conflict_retry.h"
#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class FutureItemConflictTest : public ht::test::ScheduledGridTest {
protected:
    void SetUp() override
    {
        ScheduledGridTest::SetUp();
        recordProblemReports();
        db().execAll({
            QStringLiteral("DELETE FROM futureitems"),
            QStringLiteral("DELETE FROM bills"),
            QStringLiteral("DELETE FROM generalledger"),
            QStringLiteral("DELETE FROM generalledger_recur"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("DELETE FROM extraexpenseentry"),
        });
        addRecurringAccounts();
    }

    // An item due today whose one command writes a bill row naming it.
    TODOPARAM item(int id)
    {
        const QString command = QStringLiteral("1INSERT INTO bills (TodoID) VALUES (%1);").arg(id);
        db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, `sql`) VALUES (%1, "
                                 "1, 'Inspection', '2015-06-01', '2015-06-01', '%2')")
                      .arg(id)
                      .arg(command));
        TODOPARAM todo;
        todo.ID = id;
        todo.sql = command;
        todo.Date = COleDateTime(2015, 6, 1, 0, 0, 0);
        todo.Type = QStringLiteral("1");
        return todo;
    }
};

TEST_F(FutureItemConflictTest, AClaimThatLostAtCommitRunsTheItemOnceOrFindsItRunByTheOther)
{
    struct Case {
        const char* name;
        int lost;             // commits refused
        bool otherClaimedIt;  // the commit that won was another client's claim
        FutureItemRun result;
        const char* bills;   // bill rows the item's command wrote
        const char* stored;  // the item's row afterwards: command left, done
    };
    const Case cases[] = {
        {"lost once, to nobody's claim", 1, false, FutureItemRun::Ran, "1", "-|1"},
        {"lost to another client's claim", 1, true, FutureItemRun::NotClaimed, "0", "-|1"},
        {"lost every time", ht::test::ConflictInjection::kEvery, false, FutureItemRun::NotClaimed, "0",
         "1INSERT INTO bills (TodoID) VALUES (7);|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execAll({QStringLiteral("DELETE FROM futureitems"), QStringLiteral("DELETE FROM bills")});
        TODOPARAM todo = item(7);
        FutureItemRun result = FutureItemRun::Failed;
        {
            ht::test::ConflictInjection conflicts(session);
            conflicts.failCommits(c.lost);
            if (c.otherClaimedIt)
                conflicts.whenRefused([this] {
                    db().exec(QStringLiteral("UPDATE futureitems SET `sql` = NULL, Done = 1 WHERE ID = 7"));
                });
            result = runFutureItem(session, nullptr, todo, FutureItemWindows::None);
        }
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(QLatin1String(c.bills), count(QStringLiteral("bills WHERE TodoID = 7")));
        EXPECT_EQ(QLatin1String(c.stored),
                  db().value(
                      QStringLiteral("SELECT CONCAT(IFNULL(`sql`, '-'), '|', IFNULL(Done, 0)) FROM futureitems")));
        // A lost claim is no failed statement to report.
        EXPECT_EQ(QStringList(), problemReports());
    }
}

// A recurring journal entry's copy takes a number of the series: the attempt
// that lost wrote nothing, the next takes the number again.
TEST_F(FutureItemConflictTest, ACopyThatLostAtCommitRunsAgainWholeAndTakesItsNumberOnce)
{
    db().execAll({
        QStringLiteral("INSERT INTO generalledger_recur (id, memo, companyid) VALUES (41, 'Accrual', 1)"),
        QStringLiteral("INSERT INTO extraexpenseentry (description, chartid, amount, recordid, recordtype) VALUES "
                       "('dr', 10, 75, 41, 4), ('cr', 11, -75, 41, 4)"),
    });
    for (const int lost : {1, ht::test::ConflictInjection::kEvery}) {
        SCOPED_TRACE(lost);
        db().execAll({QStringLiteral("DELETE FROM generalledger"), QStringLiteral("DELETE FROM expenseentry")});
        bool copied = false;
        int commits = 0;
        {
            ht::test::ConflictInjection conflicts(session);
            conflicts.failCommits(lost);
            copied = FutureCommandRunner(&session, nullptr).copyJournalEntry(41, COleDateTime(2015, 6, 1, 0, 0, 0));
            commits = conflicts.commits();
        }
        const bool once = lost == 1;
        EXPECT_EQ(once, copied);
        EXPECT_EQ(once ? 2 : ht::kConflictAttempts, commits);
        const std::vector<QStringList> journals =
            once ? std::vector<QStringList>{{"1", "Accrual", "2"}} : std::vector<QStringList>{};
        EXPECT_EQ(journals,
                  db().rows(QStringLiteral("SELECT g.itemnumber, g.memo, COUNT(e.id) FROM generalledger g JOIN "
                                           "expenseentry e ON e.recordid = g.id AND e.recordtype = 4 GROUP BY g.id")));
        EXPECT_EQ(once ? QStringLiteral("2") : QStringLiteral("0"), count(QStringLiteral("expenseentry")));
        EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
        EXPECT_EQ(QStringList(), problemReports());
    }
}

}  // namespace
