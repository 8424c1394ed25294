/*
 * Prepares the database for the permissions tests and makes real server accounts for them to work
 * on. SetUp empties the tables and fills in a small fixed set of properties, units, codes and
 * reports. accountName hands out names that TearDown later drops from the server, so a test should
 * pass addUser only names it got there. The other helpers look at the result through the
 * administrator's connection, and LoginSession tries a login as the user himself.
 */
#include "modules/Permissions/tests/permissions_fixture.h"

#include "tests/support/admin_connection.h"

#include <QCoreApplication>

namespace permissions::test {

namespace {

// A name as the text between quotes of the administrator's own statements.
QString escapedName(QString name)
{
    // Backslashes are doubled first, so those put before quotes stay single: O'Neil becomes
    // O\'Neil. In the other order it would become O\\'Neil, whose quote ends the text.
    return name.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
}

}  // namespace

void PermissionsTest::SetUp()
{
    SqlSessionTest::SetUp();
    grantEverything(session);
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    // The rows below come with fixed ids, which would clash with rows left by an earlier test.
    for (const char* table : {"users", "permissions", "listperms", "buildings", "apts", "codes", "reports"})
        sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    sql(QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, '12 Elm St'), (2, '40 Oak Ave')"));
    // Units 11 and 12 belong to property 1, 21 and 22 to property 2, so a unit's first digit tells
    // its property.
    sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (11, '101', 1), (12, '102', 1), "
                       "(21, 'A', 2), (22, 'B', 2)"));
    sql(QStringLiteral("INSERT INTO codes (ID, Name) VALUES (7, 'Rent'), (8, 'Parking'), (9, 'Laundry')"));
    sql(QStringLiteral("INSERT INTO reports (ID, Name) VALUES (31, 'Rent Roll'), (32, 'Arrears')"));
}

void PermissionsTest::TearDown()
{
    // Accounts belong to the server and not to the test database, so they would outlive it. IF
    // EXISTS covers those a test has already deleted and the hosts never used.
    for (const QString& name : m_accounts) {
        const QString escaped = escapedName(name);
        for (const char* host : {"%", "localhost", "127.0.0.1"})
            db().exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(escaped, QString::fromLatin1(host)));
    }
    SqlSessionTest::TearDown();
}

QString PermissionsTest::accountName(const QString& base)
{
    // The process id keeps test runs that share a server apart: "ann" in process 4321 becomes
    // "ann_tp4321".
    const QString name = base + QStringLiteral("_tp") + QString::number(QCoreApplication::applicationPid());
    m_accounts << name;
    return name;
}

int PermissionsTest::addUser(const QString& name, const QString& password, const QList<int>& rights)
{
    const QString escaped = escapedName(name);
    sql(QStringLiteral("INSERT INTO users (UserName, LastName, FirstName) VALUES ('%1', 'Last', 'First')")
            .arg(escaped));
    for (int right : rights)
        sql(QStringLiteral("INSERT INTO permissions (UserName, FunctionID) VALUES ('%1', %2)").arg(escaped).arg(right));
    // Only the name is escaped. The password goes into the statement as it stands and must contain
    // no quote or backslash.
    db().exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(escaped, password));
    db().exec(QStringLiteral("GRANT INSERT, DELETE, SELECT, UPDATE, CREATE TEMPORARY TABLES ON `%1`.* TO '%2'@'%'")
                  .arg(databaseName(), escaped));
    return value(QStringLiteral("SELECT ID FROM users WHERE UserName = '%1'").arg(escaped)).toInt();
}

void PermissionsTest::mayLockButNotDropAccounts(const QString& name)
{
    // UPDATE on the mysql database is enough to alter an account, while DROP USER needs CREATE
    // USER or DELETE there.
    db().exec(QStringLiteral("GRANT UPDATE ON mysql.* TO '%1'@'%'").arg(escapedName(name)));
}

bool PermissionsTest::accountLocked(const QString& name)
{
    const std::vector<QStringList> shown =
        db().rows(QStringLiteral("SHOW CREATE USER '%1'@'%'").arg(escapedName(name)));
    // The server writes ACCOUNT UNLOCK for an open account, which does not contain the text
    // searched for. An empty answer counts as not locked.
    return !shown.empty() && shown.front().value(0).contains(QStringLiteral("ACCOUNT LOCK"));
}

bool PermissionsTest::logsIn(const QString& name, const QString& password)
{
    LoginSession login(name, password, databaseName());
    return login.connected();
}

QStringList PermissionsTest::serverHosts(const QString& name)
{
    const QString escaped = escapedName(name);
    QStringList hosts;
    for (const QStringList& row :
         db().rows(QStringLiteral("SELECT Host FROM mysql.user WHERE User = '%1' ORDER BY Host").arg(escaped)))
        hosts << row.value(0);
    return hosts;
}

// The table name goes in as it is, and the table must have a UserName column.
int PermissionsTest::count(const QString& table, const QString& name)
{
    const QString escaped = escapedName(name);
    return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserName = '%2'").arg(table, escaped)).toInt();
}

LoginSession::LoginSession(const QString& name, const QString& password, const QString& database)
    : m_connection(ht::test::SessionTest::newConnection())
{
    m_session.connection = m_connection.get();
    m_result = m_session.Connect(ht::test::TestServer::get().host, name, password, database);
}

LoginSession::~LoginSession()
{
    // The session ends while its connection still exists, and its pointer is then cleared so that
    // it refers to nothing when the members are destroyed.
    m_session.EndSession();
    m_session.connection = nullptr;
}

}  // namespace permissions::test
