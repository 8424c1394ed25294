// A new installation's database brought up to date by OnStartupBlock, the way
// the program does at its first start: the version it reaches, what the
// scripts built, the checked-in schema description, and that later starts
// change nothing.

#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "modules/Onvarda/shipped_reports.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "tests/support/another_client.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/session_test.h"
#include "tests/support/temp_settings.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace ht::onvarda::test {
namespace {

using ht::test::AdminConnection;
using ht::test::SessionTest;

class FreshUpgrade : public SessionTest {
public:
    static void SetUpTestSuite()
    {
        SessionTest::SetUpTestSuite();
        s_database = databaseName().left(58) + QStringLiteral("_fresh");
        createDatabase(s_database, false);
        loadNewInstallation(s_database);

        ht::test::TempSettings settings;
        ht::test::ScriptedPrompts prompts;
        const auto upgraded = startOnce(s_database);
        s_firstStartMs = upgraded.first;
        s_firstStartPrompts = prompts.texts();
        s_firstStartResult = upgraded.second;
    }

    static void TearDownTestSuite()
    {
        dropDatabase(s_database);
        SessionTest::TearDownTestSuite();
    }

protected:
    // One start of the program on `database`: login as the client 3.00.44, then OnStartupBlock.
    static std::pair<qint64, int> startOnce(const QString& database)
    {
        pointSettingsAtTestServer();
        ht::test::AnotherClient client(database);
        if (client.connectResult() != 0)
            throw std::runtime_error("cannot connect to the fresh database");
        setClientVersion(client.session(), QStringLiteral("3.00.44"));
        QElapsedTimer clock;
        clock.start();
        const int result = callOnStartupBlock(client.session());
        return {clock.elapsed(), result};
    }

    static QString option(AdminConnection& admin, const char* name)
    {
        return admin.value(
            QStringLiteral("SELECT value FROM options WHERE name=%1").arg(QString(ht::sqlText(QLatin1String(name)))));
    }

    static inline QString s_database;
    static inline qint64 s_firstStartMs = 0;
    static inline int s_firstStartResult = -1;
    static inline QStringList s_firstStartPrompts;
};

TEST_F(FreshUpgrade, ReachesTheClientsVersion)
{
    AdminConnection admin(s_database);
    std::printf("[          ] first start upgraded a new database in %lld ms\n",
                static_cast<long long>(s_firstStartMs));
    EXPECT_EQ(0, s_firstStartResult);
    EXPECT_EQ(QStringLiteral("3.00.44"), option(admin, "db_version"));
    EXPECT_EQ(QStringLiteral("3.00.44"), option(admin, "version3"));
    EXPECT_EQ(QStringLiteral("3.00.44"), option(admin, "version"));
    EXPECT_EQ(QStringLiteral("1"), admin.value(QStringLiteral("SELECT COUNT(*) FROM options WHERE name='db_version'")));
    // A new installation keeps its forms in the form cache from the start: nothing is asked.
    EXPECT_EQ(QStringList(), s_firstStartPrompts);
    EXPECT_EQ(QStringLiteral("3"), option(admin, "form_cache"));
    // Every scripted step finished once; "#158" stands twice in the table but is one script.
    EXPECT_EQ(QStringLiteral("65"),
              admin.value(QStringLiteral("SELECT COUNT(*) FROM schema_upgrade_log WHERE finished=1")));
    EXPECT_EQ(QStringLiteral("0"),
              admin.value(QStringLiteral("SELECT COUNT(*) FROM schema_upgrade_log WHERE finished=0")));
    EXPECT_EQ(QStringLiteral("3.00.44"),
              admin.value(QStringLiteral("SELECT version FROM schema_upgrade_log WHERE script='#168'")));
}

TEST_F(FreshUpgrade, HoldsWhatTheScriptsBuild)
{
    AdminConnection admin(s_database);
    // `where` is completed with the database's name.
    auto names = [&](const char* select, const char* where) {
        QStringList out;
        for (const QStringList& row : admin.rows(QString::fromLatin1(select) + QStringLiteral(" WHERE ")
                                                 + QString::fromLatin1(where).arg(QString(ht::sqlText(s_database)))
                                                 + QStringLiteral(" ORDER BY 1")))
            out << row.value(0);
        return out;
    };

    // Tables and columns of early, middle and late steps.
    for (const char* column :
         {"appliances.Amount", "codes.credit_type", "legalform_cache.file_hash", "payments.void_date",
          "legalform_fields.pos", "chartofaccounts.management_fee", "budget_account_company.property_id",
          "futureitems_generalledger.journal_id", "sent_users.user_to", "companies.logo", "email_addr_bean_rel.id",
          "tenantinfo.direct_debit_max", "lockers.name"}) {
        const QStringList parts = QString::fromLatin1(column).split(QLatin1Char('.'));
        const QString where = QStringLiteral("table_schema=%1 AND table_name=%2 AND column_name=%3")
                                  .arg(QStringLiteral("%1"), QString(ht::sqlText(parts[0])),
                                       QString(ht::sqlText(parts[1])));
        EXPECT_EQ(QStringList{parts[1].toLower()},
                  names("SELECT LOWER(column_name) FROM information_schema.columns", qPrintable(where)))
            << column;
    }
    EXPECT_EQ(QStringList{QStringLiteral("0")},
              names("SELECT column_default FROM information_schema.columns",
                    "table_schema=%1 AND table_name='chartofaccounts' AND column_name='management_fee'"));
    // The triggers of "#104" (LMR credit) and "#140" (message recipients), and a function of "#140".
    EXPECT_EQ(QStringList({QStringLiteral("lmr_delete"), QStringLiteral("lmr_insert"), QStringLiteral("lmr_update")}),
              names("SELECT trigger_name FROM information_schema.triggers",
                    "trigger_schema=%1 AND event_object_table='tenanthistory' AND trigger_name LIKE 'lmr%'"));
    EXPECT_EQ(QStringList{QStringLiteral("messages_sent")},
              names("SELECT trigger_name FROM information_schema.triggers",
                    "trigger_schema=%1 AND event_object_table='messages'"));
    EXPECT_EQ(QStringList{QStringLiteral("formatphonenumber")},
              names("SELECT routine_name FROM information_schema.routines",
                    "routine_schema=%1 AND routine_name='formatphonenumber'"));

    // The triggers work: a message records its pair, an LMR transfer moves the tenant's credit.
    admin.exec(
        QStringLiteral("INSERT INTO messages (UserName, user_from, MessageText) VALUES ('anna', 'ben', 'Rent; due')"));
    EXPECT_EQ(QStringLiteral("ben|anna"),
              admin.rows(QStringLiteral("SELECT username, user_to FROM sent_users")).at(0).join(QLatin1Char('|')));
    admin.exec(QStringLiteral("INSERT INTO tenantinfo (LMRCredit) VALUES (100)"));
    const QString tenant = admin.value(QStringLiteral("SELECT LAST_INSERT_ID()"));
    admin.exec(QStringLiteral("INSERT INTO tenanthistory (tenantid, code, amount) VALUES (%1, 10, 25.5)").arg(tenant));
    EXPECT_EQ(125.5,
              admin.value(QStringLiteral("SELECT lmrcredit FROM tenantinfo WHERE id=%1").arg(tenant)).toDouble());
    EXPECT_EQ(QStringLiteral("(416) 555-0199"),
              admin.value(QStringLiteral("SELECT formatphonenumber('1-416-555-0199')")));
    // Seed rows of the scripts.
    EXPECT_EQ(QStringLiteral("GST"),
              admin.value(QStringLiteral("SELECT label FROM labels WHERE recordtype=0 AND recordid=0")));
    admin.exec(QStringLiteral("DELETE FROM messages"));
    admin.exec(QStringLiteral("DELETE FROM sent_users"));
    admin.exec(QStringLiteral("DELETE FROM tenanthistory WHERE tenantid=%1").arg(tenant));
    admin.exec(QStringLiteral("DELETE FROM tenantinfo WHERE id=%1").arg(tenant));
}

// A new database gets the reports the program asks for at its first start, each marked as the program's own.
TEST_F(FreshUpgrade, HoldsTheReportsThatComeWithTheProgram)
{
    AdminConnection admin(s_database);
    const ShippedReportSet shipped = readShippedReports(defaultShippedReportsFolder());
    ASSERT_FALSE(shipped.reports.empty());
    for (const ShippedReport& report : shipped.reports)
        EXPECT_EQ(QStringLiteral("1"),
                  admin.value(ht::sql("SELECT COUNT(*) FROM reports WHERE Name = ? AND IndividualRecord = ? AND "
                                      "shipped_digest = ?",
                                      report.name, report.type, reportContentDigest(report.reportfile, report.xsltfo))))
            << report.name.toStdString();
    EXPECT_EQ(QString::number(shipped.reports.size()), admin.value(QStringLiteral("SELECT COUNT(*) FROM reports")));
}

TEST_F(FreshUpgrade, MatchesTheCheckedInSchemaDescription)
{
    AdminConnection admin(s_database);
    const QStringList actual = schemaDescription(admin, s_database).split(QLatin1Char('\n'));
    const QStringList expected = checkedInSchemaDescription().split(QLatin1Char('\n'));
    // The first difference tells what changed; the counts tell how much.
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        ASSERT_EQ(expected.at(i).toStdString(), actual.at(i).toStdString()) << "line " << i + 1;
    EXPECT_EQ(expected.size(), actual.size());
}

TEST_F(FreshUpgrade, LaterStartsChangeNothing)
{
    AdminConnection admin(s_database);
    const DatabaseSnapshot before = snapshot(admin, s_database);

    // The next start of the same client.
    EXPECT_EQ(0, startOnce(s_database).second);
    expectSameDatabase(before, snapshot(admin, s_database));

    // A start after db_version went missing: every step is looked at again,
    // and the upgrade's log keeps each finished step from running twice.
    admin.exec(QStringLiteral("DELETE FROM options WHERE name='db_version'"));
    EXPECT_EQ(0, startOnce(s_database).second);
    expectSameDatabase(before, snapshot(admin, s_database));
}

// Runs last: it leaves the database as an older client's upgrade would.
TEST_F(FreshUpgrade, OlderClientsDatabaseIsOnlyProbed)
{
    // Up to date by its versions, but upgraded without the log and without db_version.
    AdminConnection admin(s_database);
    admin.exec(QStringLiteral("DROP TABLE schema_upgrade_log"));
    admin.exec(QStringLiteral("DELETE FROM options WHERE name='db_version'"));
    const auto withoutLog = [&] {
        DatabaseSnapshot shot = snapshot(admin, s_database);
        QStringList schema = shot.schema.split(QLatin1Char('\n'));
        schema.removeIf([](const QString& line) { return line.contains(QLatin1String("schema_upgrade_log")); });
        shot.schema = schema.join(QLatin1Char('\n'));
        shot.rowCounts.remove(QStringLiteral("schema_upgrade_log"));
        shot.rowCounts.remove(QStringLiteral("options"));  // compared row by row below
        shot.options.removeIf([](const QString& row) { return row.startsWith(QLatin1String("db_version|")); });
        return shot;
    };
    const DatabaseSnapshot before = withoutLog();

    EXPECT_EQ(0, startOnce(s_database).second);
    // Every probe finds its script's work: no step ran, nothing changed.
    QStringList ran;
    for (const QStringList& row : admin.rows(QStringLiteral("SELECT script FROM schema_upgrade_log ORDER BY 1")))
        ran << row.value(0);
    EXPECT_EQ(QStringList(), ran);
    expectSameDatabase(before, withoutLog());
    EXPECT_EQ(QStringLiteral("3.00.44"), option(admin, "db_version"));
}

}  // namespace
}  // namespace ht::onvarda::test
