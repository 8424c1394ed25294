#include "tests/support/database_test.h"

#include <QCoreApplication>
#include <QProcess>
#include <stdexcept>

namespace ht::test {
namespace {

QString g_database;
std::unique_ptr<AdminConnection> g_connection;

QString suiteDatabaseName()
{
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    QString name = QStringLiteral("t_%1_%2").arg(QString::fromUtf8(suite ? suite->name() : "suite"))
                       .arg(QCoreApplication::applicationPid());
    for (QChar& c : name)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return name.left(64).toLower();
}

}  // namespace

void DatabaseTest::createDatabase(const QString& name, bool withSchema)
{
    AdminConnection admin;
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name));
    const QString dump = qEnvironmentVariable("HT_TEST_SCHEMA_DUMP");
    if (!withSchema || dump.isEmpty())
        return;
    QProcess client;
    client.setStandardInputFile(dump);
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--defaults-extra-file=") + TestServer::get().optionsFile, name});
    if (!client.waitForFinished(120000) || client.exitCode() != 0)
        throw std::runtime_error("cannot load the schema template: " + client.readAllStandardError().toStdString());
}

void DatabaseTest::dropDatabase(const QString& name)
{
    AdminConnection admin;
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

void DatabaseTest::SetUpTestSuite()
{
    g_database = suiteDatabaseName();
    createDatabase(g_database);
    g_connection = std::make_unique<AdminConnection>(g_database);
}

void DatabaseTest::TearDownTestSuite()
{
    g_connection.reset();
    if (!g_database.isEmpty())
        dropDatabase(g_database);
    g_database.clear();
}

QString DatabaseTest::databaseName() { return g_database; }

AdminConnection& DatabaseTest::db()
{
    if (!g_connection)
        throw std::logic_error("the suite's database is not set up");
    return *g_connection;
}

}  // namespace ht::test
