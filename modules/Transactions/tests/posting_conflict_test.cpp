// Saves of the tenant ledger whose commit loses to another client's commit of
// the same rows, as a cluster refuses the second of two nodes' commits: the
// save runs again whole and stands once, or, when every attempt lost, the
// user is told once and nothing is written.

#include "modules/Transactions/posting/posting.h"
#include "modules/Transactions/posting/retrying_save.h"
#include "modules/Transactions/tests/transactions_test_support.h"

#include "core/db/conflict_retry.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"

#include <gtest/gtest.h>

#include <functional>

namespace transactions::test {
namespace {

namespace tx = ht::transactions;

class PostingConflictTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        addParking();
    }

    void clearLedger()
    {
        for (const char* table : {"tenanthistory", "tenanthistory_group", "deleted_header", "deleted_expenseentry"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
    }

    int lastRow() { return value(QStringLiteral("SELECT MAX(ID) FROM tenanthistory")).toInt(); }
};

// The injection itself: the refused commit keeps nothing and reads as the
// server's deadlock; the commits before and after it stand.
TEST_F(PostingConflictTest, AnInjectedConflictRefusesOneCommitAndKeepsNothingOfIt)
{
    sql(QStringLiteral("DELETE FROM futureitems"));
    {
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(1, 1);
        for (const bool kept : {true, false, true}) {
            SCOPED_TRACE(kept);
            ht::TransactionScope scope(session);
            ASSERT_TRUE(scope.run(QStringLiteral("INSERT INTO futureitems (Type, Description) VALUES (1, 'x')")));
            EXPECT_EQ(kept, scope.commit());
            EXPECT_EQ(kept ? 0 : ht::kDeadlockError, session.LastError());
            EXPECT_EQ(!kept, session.LastErrorMessage().startsWith(QLatin1String("Deadlock found")));
        }
        EXPECT_EQ(3, conflicts.commits());
        EXPECT_EQ(1, conflicts.refusedCommits());
    }
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM futureitems")));
    // The session has its own connection again.
    EXPECT_NE(0, session.PerformQuery(QStringLiteral("DELETE FROM futureitems"), nullptr, 1));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM futureitems")));
}

TEST_F(PostingConflictTest, ASaveWhoseCommitLostRunsAgainWholeOrIsToldOnceWithNothingWritten)
{
    struct Case {
        const char* name;
        std::function<void()> before;  // the ledger the save starts from
        std::function<bool()> save;
        const char* rows;     // the tenant's ledger afterwards: code:amount, by id
        const char* balance;  // the tenant's balance afterwards
        int groups;           // payment groups afterwards
        QStringList saidWhenSaved;
    };
    int charged = 0;
    const Case cases[] = {
        {"a charge",
         [] {},
         [&] {
             TRANSACTION t = transaction(kRent, 100.0);
             return ExecuteTransaction(&session, nullptr, &t) == 1 && t.ID > 0 && t.balance == 100.0;
         },
         "4:100.00",
         "100.00",
         0,
         {}},
        {"a payment split over two charges",
         [&] {
             charge(kRent, 800);
             charge(30, 50);
         },
         [&] {
             TRANSACTION t = transaction(0, 830.0);
             std::vector<int> ids;
             return PayTenantTransaction(&t, COleDateTime(), COleDateTime(), &session, &ids, COleDateTime(), nullptr)
                 && ids.size() == 2 && t.group_id > 0;
         },
         "4:800.00 30:50.00 31:-50.00 1:-780.00",
         "20.00",
         1,
         {}},
        {"an edit of an amount",
         [&] {
             charge(kRent, 100);
             charged = lastRow();
         },
         [&] {
             TRANSACTION previous;
             previous.ID = charged;
             if (!LoadTenantTransaction(&session, &previous))
                 return false;
             TRANSACTION edited = previous;
             edited.Amount = 150.0;
             edited.action = tx::ACTION_EDIT;
             return DispatchTransaction(&session, nullptr, &edited, previous) == 1 && edited.balance == 150.0;
         },
         "4:150.00",
         "150.00",
         0,
         {}},
        {"a delete",
         [&] {
             charge(kRent, 100);
             charge(kRent, 60);
             charged = lastRow();
         },
         [&] {
             TRANSACTION gone;
             gone.ID = charged;
             gone.action = tx::ACTION_DELETE;
             return ExecuteTransaction(&session, nullptr, &gone) == 1 && gone.Amount == 60.0;
         },
         "4:100.00",
         "100.00",
         0,
         {}},
        {"balances fixed",
         [&] {
             charge(kRent, 100);
             sql(QStringLiteral("UPDATE tenantinfo SET Balance = 7"));
         },
         [&] {
             FixBalances(&session, nullptr, kProperty, 0);
             return value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")) == QLatin1String("100.00");
         },
         "4:100.00",
         "100.00",
         0,
         {QStringLiteral("Balances fixed for selected property/properties.")}},
    };
    const QString ledger = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Code, ':', Amount) ORDER BY ID SEPARATOR ' ') "
                                          "FROM tenanthistory WHERE TenantID = 5");
    for (const Case& c : cases) {
        for (const bool everyTime : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (everyTime ? ", lost every time" : ", lost once"));
            clearLedger();
            c.before();
            const QString before = snapshot();
            prompts.clear();
            bool saved = false;
            int commits = 0;
            {
                ht::test::ConflictInjection conflicts(session);
                conflicts.failCommits(everyTime ? ht::test::ConflictInjection::kEvery : 1);
                saved = c.save();
                commits = conflicts.commits();
            }
            EXPECT_EQ(!everyTime, saved);
            EXPECT_EQ(everyTime ? ht::kConflictAttempts : 2, commits);
            // A lost commit is no failed statement to report, whether run again or given up.
            EXPECT_EQ(QStringList(), problemReports());
            if (everyTime) {
                EXPECT_EQ(before, snapshot());
                EXPECT_EQ(QStringList{concurrentSaveMessage()}, prompts.texts());
                // What the fixture set up, a wrong balance included, is left as it was.
                continue;
            }
            EXPECT_EQ(QLatin1String(c.rows), value(ledger));
            EXPECT_EQ(QLatin1String(c.balance), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
            EXPECT_EQ(QString::number(c.groups),
                      value(QStringLiteral("SELECT COUNT(DISTINCT id) FROM tenanthistory_group")));
            EXPECT_EQ(c.saidWhenSaved, prompts.texts());
            EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
        }
    }
    clearLedger();
}

// A posting that waited in vain for the tenancy another client holds lost to
// that client as a refused commit does: the user is told plainly that nothing
// was saved, and it is no problem to report. It is not run again: the other
// client may hold on as long again.
TEST_F(PostingConflictTest, APostingThatWaitedInVainForAnotherClientIsToldPlainly)
{
    clearLedger();
    const QString before = snapshot();
    prompts.clear();
    // The server's shortest wait.
    ASSERT_NE(0, session.PerformQuery(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"), nullptr, 1));
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    other.value(QStringLiteral("SELECT ID FROM tenantinfo WHERE ID = 5 FOR UPDATE"));
    TRANSACTION t = transaction(kRent, 100.0);
    EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &t));
    other.exec(QStringLiteral("ROLLBACK"));
    session.PerformQuery(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"), nullptr, 1);
    EXPECT_EQ(QStringList(), problemReports());
    EXPECT_EQ(QStringList{concurrentSaveMessage()}, prompts.texts());
    EXPECT_EQ(before, snapshot());
}

}  // namespace
}  // namespace transactions::test
