// The stand-in of the module "Transactions" posts as the posting engine does,
// on the caller's session: the suites of the tenant file read its rows.

#include "core/accounting/transaction_descriptor.h"
#include "core/accounting/transactions_exports.h"
#include "tests/support/session_test.h"
#include "tests/support/transactions_stand_in.h"

#include <gtest/gtest.h>

namespace {

// The tests share one tenant, 5, who has a balance of 10 and lives in unit 7 of property 3. The
// ids and balances they expect follow from the rows seeded here.
class TransactionsStandInTest : public ht::test::SessionTest {
protected:
    // The tables are emptied first because the rows are inserted with fixed ids. In codes only row
    // 60 is replaced; codes 1 and 4, which the tests also post, are left as they are. The primary
    // occupant, 41, is inserted after the secondary one, so merely taking the first person found
    // would give 40.
    void SetUp() override
    {
        SessionTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so execute() is not reached
        // when the module did not load.
        ASSERT_TRUE(m_module);
        db().execAll({
            QStringLiteral("DELETE FROM tenanthistory"),
            QStringLiteral("DELETE FROM futureitems"),
            QStringLiteral("DELETE FROM bonuses_tenant"),
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM tenantinfo"),
            QStringLiteral("DELETE FROM people"),
            QStringLiteral("DELETE FROM codes WHERE ID = 60"),
            QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (3, 'Birch Hall')"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (7, '101', 3)"),
            QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (5, 7, 10)"),
            QStringLiteral("INSERT INTO people (ID, TenantID, LastName, Type) VALUES (40, 5, 'Lee', 'Secondary'), "
                           "(41, 5, 'Park', 'Primary')"),
            QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, system_id) VALUES (60, 'Deposit Paid', 0, 60)"),
        });
    }

    // The transaction goes in by pointer and is also the way results come back: the tests read ID,
    // OccupantID and balance from it after the call.
    int execute(TRANSACTION& t)
    {
        return m_module.get(ht::transactions::kExecuteTransaction)(&session, nullptr, &t);
    }

    static TRANSACTION transaction(int code, double amount, int action)
    {
        TRANSACTION t;
        t.TenantID = 5;
        t.Code = code;
        t.system_id = code;
        t.Amount = amount;
        t.action = action;
        t.Type = QStringLiteral("Cash");
        t.date = COleDateTime(2026, 3, 1, 0, 0, 0);
        // The apostrophe would end the SQL string early if the notes were put into a statement
        // unescaped.
        t.Notes = QStringLiteral("O'Hara");
        return t;
    }

private:
    const ht::test::TransactionsStandIn m_module;
};

// The cases run on one tenant without a reset, so their order matters: 10 + 100 = 110, then 110 -
// 40 = 70, and code 60 leaves the 70 as it was.
TEST_F(TransactionsStandInTest, AddSignsTheRowByTheCodeAndMovesTheBalance)
{
    const struct {
        int code;
        double amount;
        const char* stored;
        double balance;
    } cases[] = {
        {4, 100.0, "100.00", 110.0},  // rent: a charge
        {1, 40.0, "-40.00", 70.0},    // a payment
        {60, 25.0, "-25.00", 70.0},   // a code of 0: recorded negative, balance alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TRANSACTION t = transaction(c.code, c.amount, ht::transactions::ACTION_ADD);
        EXPECT_EQ(1, execute(t));
        EXPECT_DOUBLE_EQ(c.balance, t.balance);
        EXPECT_EQ(41, t.OccupantID);  // the primary occupant
        // The row is looked up by the ID written back into t, so this also proves that the ID is
        // that of the new row.
        EXPECT_EQ((std::vector<QStringList>{{QString::number(c.code), c.stored, "41", "O'Hara", "2026-03-01"}}),
                  db().rows(
                      QStringLiteral("SELECT Code, Amount, OccupantID, Notes, `Date` FROM tenanthistory WHERE ID = ")
                      + QString::number(t.ID)));
        EXPECT_EQ(QString::number(c.balance, 'f', 2),
                  db().value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
    }
}

TEST_F(TransactionsStandInTest, ScheduledAddFilesAFutureItemAndPostsNothing)
{
    for (const char* type : {"Cash", "Cheque"}) {
        TRANSACTION t = transaction(4, 75.0, ht::transactions::ACTION_ADD | ht::transactions::ACTION_FUTURE);
        t.Type = QString::fromLatin1(type);
        t.text2 = QStringLiteral("Rent for March");
        // Occupant 40 is not the primary one; it is set here so that the filed statement carries a
        // chosen occupant.
        t.OccupantID = 40;
        EXPECT_EQ(1, execute(t));
        EXPECT_EQ(0, t.ID);
        // The expected SQL text is built from t after the call. The second pass finds two rows in
        // the table, hence the newest by ID.
        EXPECT_EQ((std::vector<QStringList>{{type == QLatin1String("Cheque") ? "9" : "0", MakeTransaction(t),
                                             "2026-03-01", "2026-03-01", "Rent for March", "3", "7"}}),
                  db().rows(QStringLiteral("SELECT Type, `sql`, `Date`, DueDate, Description, BuildingID, AptID FROM "
                                           "futureitems ORDER BY ID DESC LIMIT 1")));
    }
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("10.00"), db().value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
}

TEST_F(TransactionsStandInTest, DeferredDoesNothing)
{
    // ACTION_NONE outweighs the add it is combined with: the result is 0 and no row appears.
    TRANSACTION t = transaction(4, 75.0, ht::transactions::ACTION_ADD | ht::transactions::ACTION_NONE);
    EXPECT_EQ(0, execute(t));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
}

}  // namespace
