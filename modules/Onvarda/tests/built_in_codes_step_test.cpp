// The start-up step that gives a database the built-in transaction codes it
// lacks, leaving the codes it has as they are, however often it runs.

#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "core/db/dbperm.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>

namespace ht::onvarda::test {
namespace {

using ht::test::SessionTest;

class BuiltInCodesStep : public SessionTest {
protected:
    void TearDown() override
    {
        setVersions(QStringLiteral("3.00.36"));
        SessionTest::TearDown();
    }

    // The database as one before this step: its version, and the step not in the log.
    static void setVersions(const QString& version)
    {
        db().exec(QStringLiteral("DELETE FROM schema_upgrade_log WHERE script = '#160'"));
        db().exec(QStringLiteral("UPDATE options SET value = '%1' WHERE name IN ('db_version', 'version', 'version3')")
                      .arg(version));
    }

    // One start of the client 3.00.36 on the suite's database.
    void start()
    {
        auto ownConnection = newConnection();
        DBPERM client;
        client.connection = ownConnection.get();
        ASSERT_EQ(0, connectAsAdmin(client));
        setClientVersion(client, QStringLiteral("3.00.36"));
        EXPECT_EQ(0, callOnStartupBlock(client));
        client.EndSession();
        client.connection = nullptr;
    }

    static QStringList builtInCodes()
    {
        QStringList rows;
        for (const QStringList& r :
             db().rows(QStringLiteral("SELECT CONCAT_WS('|', ID, Name, plusminus, include_late, deposit, credit_type, "
                                      "debit_type, ledger_id, is_income, system_id) FROM codes WHERE ID < 10 "
                                      "ORDER BY ID")))
            rows << r.front();
        return rows;
    }
};

TEST_F(BuiltInCodesStep, AddsTheMissingCodesAndKeepsTheOthers)
{
    const QStringList installed = builtInCodes();
    ASSERT_EQ(8, installed.size());
    QStringList expected = installed;
    expected[3] = QStringLiteral("4|Monthly Rent|1|1|0|0|1|0|0|4");

    // A database that has only code 4, renamed by its users.
    db().exec(QStringLiteral("DELETE FROM codes WHERE ID < 10 AND ID != 4"));
    db().exec(QStringLiteral("UPDATE codes SET Name = 'Monthly Rent' WHERE ID = 4"));
    const QString others = db().value(QStringLiteral("SELECT COUNT(*) FROM codes WHERE ID >= 10"));
    for (int run = 1; run <= 2; ++run) {
        setVersions(QStringLiteral("3.00.35"));
        start();
        EXPECT_EQ(expected, builtInCodes()) << "start " << run;
        EXPECT_EQ(others, db().value(QStringLiteral("SELECT COUNT(*) FROM codes WHERE ID >= 10"))) << "start " << run;
        EXPECT_EQ(QStringLiteral("3.00.36"),
                  db().value(QStringLiteral("SELECT value FROM options WHERE name = "
                                            "'db_version'")));
        EXPECT_EQ(QStringLiteral("1"),
                  db().value(QStringLiteral("SELECT finished FROM schema_upgrade_log WHERE script = '#160'")));
    }
}

}  // namespace
}  // namespace ht::onvarda::test
