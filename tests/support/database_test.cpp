#include "tests/support/database_test.h"
#include "tests/support/books_check.h"

#include "core/db/sql_script.h"
#include "core/records/sql_values.h"
#include "platform/app_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace ht::test {
namespace {

QString g_database;
std::unique_ptr<AdminConnection> g_connection;

QString suiteDatabaseName()
{
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    QString name = QStringLiteral("t_%1_%2")
                       .arg(QString::fromUtf8(suite ? suite->name() : "suite"))
                       .arg(QCoreApplication::applicationPid());
    for (QChar& c : name)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return name.left(64).toLower();
}

// A database or table name as an identifier.
QString quotedName(const QString& name)
{
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

// Sets the session's SQL mode and character sets to those a stored object was
// created under, so that the copy keeps them.
QString creationContext(const QString& sqlMode, const QString& characterSetClient, const QString& collationConnection)
{
    return QStringLiteral("SET SESSION sql_mode = %1, character_set_client = %2, collation_connection = %3")
        .arg(ht::sqlText(sqlMode), ht::sqlText(characterSetClient), ht::sqlText(collationConnection));
}

}  // namespace

QString DatabaseTest::templateDatabase() { return qEnvironmentVariable("HT_TEST_TEMPLATE_DB"); }

void DatabaseTest::createDatabase(const QString& name, bool withSchema)
{
    const QString source = templateDatabase();
    if (withSchema && !source.isEmpty())
        return cloneDatabase(source, name);
    AdminConnection admin;
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(name)));
    admin.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(quotedName(name)));
}

void DatabaseTest::cloneDatabase(const QString& source, const QString& target)
{
    AdminConnection admin;
    const QString from = quotedName(source), to = quotedName(target), schema = ht::sqlText(source);
    const auto charset = admin.rows(QStringLiteral("SELECT default_character_set_name, default_collation_name FROM "
                                                   "information_schema.schemata WHERE schema_name = %1")
                                        .arg(schema));
    if (charset.empty())
        throw std::runtime_error("the database " + source.toStdString() + " to copy does not exist");
    const auto tables = admin.rows(QStringLiteral("SELECT table_name, table_type, auto_increment FROM "
                                                  "information_schema.tables WHERE table_schema = %1")
                                       .arg(schema));

    // Tables and their rows first, so that no trigger fires on the copying.
    // NO_AUTO_VALUE_ON_ZERO keeps rows whose counter column holds 0.
    QStringList statements{
        QStringLiteral("DROP DATABASE IF EXISTS %1").arg(to),
        QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2 COLLATE %3")
            .arg(to, ht::sqlText(charset.front().value(0)), ht::sqlText(charset.front().value(1))),
        QStringLiteral("USE %1").arg(to),
        QStringLiteral("SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO', foreign_key_checks = 0, unique_checks = 0")};
    // "SELECT *" leaves out an invisible column, whose values (a key that
    // deleted rows left gaps in) the copy must keep: such a table names them all.
    std::map<QString, QString> namedColumns;
    for (const QStringList& row :
         admin.rows(QStringLiteral("SELECT table_name, GROUP_CONCAT(CONCAT('`', column_name, '`') ORDER BY "
                                   "ordinal_position) FROM information_schema.columns WHERE table_schema = %1 GROUP "
                                   "BY table_name HAVING SUM(extra LIKE '%INVISIBLE%') > 0")
                        .arg(schema)))
        namedColumns[row.value(0)] = row.value(1);
    QStringList views;
    for (const QStringList& table : tables) {
        if (table.value(1) != QLatin1String("BASE TABLE")) {
            views << table.value(0);
            continue;
        }
        const QString name = quotedName(table.value(0));
        const auto named = namedColumns.find(table.value(0));
        const QString columns = named == namedColumns.end() ? QStringLiteral("*") : named->second;
        statements << QStringLiteral("CREATE TABLE %1 LIKE %2.%1").arg(name, from)
                   << (named == namedColumns.end()
                           ? QStringLiteral("INSERT INTO %1 SELECT * FROM %2.%1").arg(name, from)
                           : QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2.%1").arg(name, from, columns));
    }
    admin.execAll(statements);

    // CREATE TABLE ... LIKE starts the counters afresh and the rows move them
    // only up to the highest value; the template's may lie beyond.
    statements.clear();
    const auto copied = admin.rows(QStringLiteral("SELECT table_name, auto_increment FROM information_schema.tables "
                                                  "WHERE table_schema = %1 AND auto_increment IS NOT NULL")
                                       .arg(ht::sqlText(target)));
    for (const QStringList& table : tables)
        for (const QStringList& copy : copied)
            if (copy.value(0) == table.value(0) && copy.value(1) != table.value(2))
                statements << QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2")
                                  .arg(quotedName(table.value(0)), ht::sqlNumber(table.value(2).toULongLong()));

    // Views name their tables with the database in front; the copy's must name its own.
    const QString prefix = from + QLatin1Char('.');
    for (const QString& view : views) {
        const QStringList def =
            admin.rows(QStringLiteral("SHOW CREATE VIEW %1.%2").arg(from, quotedName(view))).front();
        statements << creationContext(QStringLiteral("NO_AUTO_VALUE_ON_ZERO"), def.value(2), def.value(3))
                   << QString(def.value(1)).replace(prefix, QString());
    }
    for (const QStringList& routine :
         admin.rows(QStringLiteral("SELECT routine_type, routine_name FROM information_schema.routines WHERE "
                                   "routine_schema = %1 ORDER BY routine_type, routine_name")
                        .arg(schema))) {
        // Routine, sql_mode, CREATE text, character_set_client, collation_connection, database collation.
        const QStringList def =
            admin.rows(QStringLiteral("SHOW CREATE %1 %2.%3").arg(routine.value(0), from, quotedName(routine.value(1))))
                .front();
        statements << creationContext(def.value(1), def.value(3), def.value(4)) << def.value(2);
    }
    for (const QStringList& trigger :
         admin.rows(QStringLiteral("SELECT trigger_name FROM information_schema.triggers WHERE trigger_schema = %1 "
                                   "ORDER BY event_object_table, action_timing, event_manipulation, action_order")
                        .arg(schema))) {
        // Trigger, sql_mode, SQL Original Statement, character_set_client, collation_connection, ...
        const QStringList def =
            admin.rows(QStringLiteral("SHOW CREATE TRIGGER %1.%2").arg(from, quotedName(trigger.value(0)))).front();
        statements << creationContext(def.value(1), def.value(3), def.value(4)) << def.value(2);
    }
    admin.execAll(statements);
}

void DatabaseTest::dropDatabase(const QString& name)
{
    AdminConnection admin;
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(name)));
}

bool DatabaseTest::dropSuiteDatabase(const QString& name)
{
    try {
        dropDatabase(name);
        return true;
    } catch (const std::runtime_error& e) {
        // The server's words for rmdir failing with ENOTEMPTY on the database's folder.
        if (!std::strstr(e.what(), "errno: 39"))
            throw;
        std::fprintf(stderr, "warning: the test server kept files of its own in %s: %s\n", qPrintable(name), e.what());
        return false;
    }
}

void DatabaseTest::loadNewInstallation(const QString& name)
{
    AdminConnection admin(name);
    const QDir sql(ht::programFolder() + QStringLiteral("/sql"));
    for (const char* file :
         {"base.sql", "base_routines.sql", "scripts/100.sql", "scripts/102.sql", "new_installation.sql"}) {
        QFile script(sql.filePath(QString::fromLatin1(file)));
        if (!script.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + script.fileName().toStdString());
        for (const QString& statement : ht::splitSqlScript(QString::fromUtf8(script.readAll())))
            admin.exec(statement);
    }
}

void DatabaseTest::SetUpTestSuite()
{
    g_database = suiteDatabaseName();
    createDatabase(g_database);
    g_connection = std::make_unique<AdminConnection>(g_database);
}

namespace {

std::string testName()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("the suite");
}

// The books of the suite's database agree once a test is done, by every rule
// the suite did not say why it leaves out: each test starts from tables it
// fills itself, so a check after the suite's last test would see that test's
// books only.
void checkBooks()
{
    // Another client works on the first one's database, whose suite checks it.
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (g_database.isEmpty() || !suite || qEnvironmentVariableIsSet("HT_TEST_OTHER_CLIENT"))
        return;
    constexpr qsizetype kShown = 20;
    try {
        AdminConnection db(g_database);
        if (!holdsBookRows(db))
            return;
        const QStringList faults = suiteBooksFaults(db);
        if (!faults.isEmpty())
            ADD_FAILURE() << "the books after " << testName() << " do not agree (" << faults.size() << "):\n  "
                          << faults.mid(0, kShown).join(QStringLiteral("\n  ")).toStdString();
    } catch (const std::runtime_error& e) {
        ADD_FAILURE() << "the books after " << testName() << " could not be read: " << e.what();
    }
}

}  // namespace

void DatabaseTest::TearDown() { checkBooks(); }

void DatabaseTest::TearDownTestSuite()
{
    g_connection.reset();
    if (!g_database.isEmpty())
        dropSuiteDatabase(g_database);
    g_database.clear();
}

QString DatabaseTest::databaseName() { return g_database; }

bool DatabaseTest::waitForALockWaiter(int milliseconds, const std::function<bool()>& keepWaiting)
{
    const QString waiters = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = ")
        + sqlText(databaseName()) + QStringLiteral(" AND STATE = 'User lock'");
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        if (db().value(waiters) != QStringLiteral("0"))
            return true;
        if (keepWaiting && !keepWaiting())
            return false;
        QThread::msleep(5);
    }
    return false;
}

bool DatabaseTest::waitForARowLockWaiter(int milliseconds)
{
    // The server's lock tables (information_schema.INNODB_TRX, INNODB_LOCK_WAITS)
    // are a copy it renews only after a tenth of a second without a reader: with
    // other test processes reading them it may show an old list for as long as
    // they keep reading. The engine's status report is made afresh at each
    // asking; each transaction in it that waits for a lock says "LOCK WAIT" and
    // names its connection, which the process list ties to this database.
    const QString connections = QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = ")
        + sqlText(databaseName());
    static const QRegularExpression waiterThread(QStringLiteral("\\n(?:MariaDB|MySQL) thread id (\\d+),"));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        QSet<QString> waiters;
        for (const QStringList& row : db().rows(QStringLiteral("SHOW ENGINE INNODB STATUS"))) {
            const QStringList transactions = row.value(2).split(QStringLiteral("\n---TRANSACTION "));
            for (const QString& transaction : transactions) {
                const QRegularExpressionMatch thread = waiterThread.match(transaction);
                if (transaction.contains(QStringLiteral("\nLOCK WAIT ")) && thread.hasMatch())
                    waiters.insert(thread.captured(1));
            }
        }
        if (!waiters.isEmpty())
            for (const QStringList& row : db().rows(connections))
                if (waiters.contains(row.value(0)))
                    return true;
        QThread::msleep(10);
    }
    return false;
}

void DatabaseTest::startOtherClient(QProcess& other, const QString& test, const QString& databaseVariable)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(databaseVariable, databaseName());
    environment.insert(QStringLiteral("HT_TEST_OTHER_CLIENT"), QStringLiteral("1"));
    environment.remove(QStringLiteral("HT_TEST_RUNTIME_SHARED"));
    other.setProcessEnvironment(environment);
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
}

AdminConnection& DatabaseTest::db()
{
    if (!g_connection)
        throw std::logic_error("the suite's database is not set up");
    return *g_connection;
}

}  // namespace ht::test
