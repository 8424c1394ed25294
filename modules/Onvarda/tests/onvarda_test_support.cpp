/*
 * Builds test databases from SQL script files, starts the module through its exported function,
 * and reduces a database to plain text so that two states can be compared. A session gets its
 * version from setClientVersion first, and callOnStartupBlock then hands that same session to the
 * module. Files that cannot be read or written and a module that cannot be loaded throw
 * std::runtime_error, while differences between snapshots become test failures and let the test go
 * on.
 */
#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "core/records/sql_values.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "platform/app_folders.h"
#include "tests/support/database_test.h"
#include "tests/support/loaded_module.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace ht::onvarda::test {
namespace {

// Throws when the file cannot be opened, so a missing script or expected list is not taken for an
// empty one.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

QString quoted(const QString& text) { return QString(ht::sqlText(text)); }

// Runs the files in the order of the list, one statement at a time on one connection, so a later
// file can use what an earlier one created.
void loadSqlFiles(const QString& database, std::initializer_list<const char*> files)
{
    ht::test::AdminConnection admin(database);
    const QDir sql(ht::programFolder() + QStringLiteral("/sql"));
    for (const char* file : files)
        for (const QString& statement : ht::splitSqlScript(readText(sql.filePath(QString::fromLatin1(file)))))
            admin.exec(statement);
}

// OnStartupBlock registers the program with the desktop: no test of this
// folder may touch the desktop of the user who runs it.
[[maybe_unused]] const bool g_privateDesktop = [] {
    // Static, because QTemporaryDir deletes its folder when destroyed: a plain local would be gone
    // before the first test, with both variables still naming it.
    static QTemporaryDir desktop;
    qputenv("XDG_DATA_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("config"))));
    // The value has no meaning; initialising the constant is what makes the lambda run before the
    // tests.
    return true;
}();

}  // namespace

void loadNewInstallation(const QString& database) { ht::test::DatabaseTest::loadNewInstallation(database); }

void loadBeforeIntegratedAccounting(const QString& database)
{
    loadSqlFiles(database, {"base.sql", "base_routines.sql"});
}

void setClientVersion(DBPERM& session, const QString& version)
{
    // "3.00.43" gives "3", "00" and "43", kept as text with their leading zeros. A part that is
    // absent becomes an empty string.
    const QStringList parts = version.split(QLatin1Char('.'));
    session.options.insert(QStringLiteral("client_version_major"), parts.value(0));
    session.options.insert(QStringLiteral("client_version_minor"), parts.value(1));
    session.options.insert(QStringLiteral("client_version_revision"), parts.value(2));
}

int callOnStartupBlock(DBPERM& session)
{
    // Has to outlive the call below, since the function pointer comes from this loaded module.
    const ht::test::LoadedModule module(QStringLiteral("Onvarda"));
    const auto startupBlock = module.get(kOnStartupBlock);
    if (!startupBlock)
        throw std::runtime_error("Onvarda.so or its OnStartupBlock cannot be loaded");
    return startupBlock(&session, nullptr);
}

QString schemaDescription(ht::test::AdminConnection& admin, const QString& database)
{
    // A user variable belongs to its connection, so the queries below must run on this same
    // `admin`.
    admin.exec(QStringLiteral("SET @db = ") + quoted(database));
    QStringList lines;
    const QString queries = readText(QStringLiteral(ONVARDA_TEST_DATA "/schema_description.sql"));
    for (const QString& query : ht::splitSqlScript(queries))
        for (const QStringList& row : admin.rows(query))
            lines << row.value(0);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString checkedInSchemaDescription() { return readText(QStringLiteral(ONVARDA_TEST_DATA "/schema_3.00.35.txt")); }

QStringList expectedDefaultAccounts(int company)
{
    // Skipping empty parts drops the one after the final line break, which would otherwise become
    // an account without a number.
    QStringList lines = readText(QStringLiteral(ONVARDA_TEST_DATA "/default_accounts.txt"))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // For company 5 the line gains "|5|1|0|0|0|0|0.00", in the column order that storedAccounts
    // selects from CompanyID to StartingBalance; change both together.
    for (QString& line : lines)
        line += QStringLiteral("|%1|1|0|0|0|0|0.00").arg(company);
    return lines;
}

QStringList storedAccounts(ht::test::AdminConnection& admin, int company)
{
    QStringList lines;
    // CONCAT_WS leaves out NULL arguments, so a NULL column shortens the line and shows up as a
    // difference. Adding 0 makes the account type a number.
    const auto rows = admin.rows(
        QStringLiteral("SELECT CONCAT_WS('|', AccountNumber, Name, Description, AccountType+0, CompanyID, IsActive, "
                       "cam, consolidated, close_year_end, management_fee, StartingBalance) FROM chartofaccounts "
                       "WHERE CompanyID = %1 ORDER BY ID")
            .arg(company));
    for (const QStringList& row : rows)
        lines << row.value(0);
    return lines;
}

DatabaseSnapshot snapshot(ht::test::AdminConnection& admin, const QString& database)
{
    DatabaseSnapshot shot;
    shot.schema = schemaDescription(admin, database);
    // Views are left out, as only base tables hold rows of their own.
    const auto tables = admin.rows(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                  "table_schema = %1 AND table_type = 'BASE TABLE'")
                                       .arg(quoted(database)));
    // Counts the rows themselves, because the row figures in information_schema can be estimates.
    for (const QStringList& table : tables)
        shot.rowCounts.insert(table.value(0).toLower(),
                              admin.value(
                                  QStringLiteral("SELECT COUNT(*) FROM `%1`.`%2`").arg(database, table.value(0))));
    // Sorting by all three columns keeps the order stable when a name occurs more than once, for
    // instance once per user.
    for (const QStringList& row : admin.rows(QStringLiteral("SELECT name, value, IFNULL(user, '') FROM `%1`.options "
                                                            "ORDER BY 1, 2, 3")
                                                 .arg(database)))
        shot.options << row.join(QLatin1Char('|'));
    return shot;
}

void expectSameDatabase(const DatabaseSnapshot& before, const DatabaseSnapshot& after)
{
    const QStringList was = before.schema.split(QLatin1Char('\n')), is = after.schema.split(QLatin1Char('\n'));
    // Past the end of the shorter list value(i) is empty, so lines that only one side has are
    // compared too.
    for (qsizetype i = 0; i < std::max(was.size(), is.size()); ++i)
        if (was.value(i) != is.value(i)) {
            ADD_FAILURE() << "schema line " << i + 1 << " was \"" << was.value(i).toStdString() << "\", is \""
                          << is.value(i).toStdString() << '"';
            // One added line shifts all that follow, so only the first difference is worth
            // reporting.
            break;
        }
    for (auto it = before.rowCounts.cbegin(); it != before.rowCounts.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), after.rowCounts.value(it.key()).toStdString())
            << "rows of " << it.key().toStdString();
    // The loop above walks the tables of `before` alone; comparing the keys also finds a table
    // that was added since.
    EXPECT_EQ(before.rowCounts.keys(), after.rowCounts.keys());
    EXPECT_EQ(before.options.join(QLatin1Char('\n')).toStdString(),
              after.options.join(QLatin1Char('\n')).toStdString());
}

void ScratchScripts::write(const QString& script, const QString& text)
{
    // "#901" becomes "901.sql". Writing the same script again replaces its text, which lets a test
    // change a script between two starts.
    QString number = script;
    number.remove(QLatin1Char('#'));
    QFile file(QDir(m_dir.path()).filePath(number + QStringLiteral(".sql")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write a scratch script");
}

}  // namespace ht::onvarda::test
