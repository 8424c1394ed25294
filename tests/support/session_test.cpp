#include "tests/support/session_test.h"

#include "core/tests/plugins/recorded_call.h"
#include "platform/settings_store.h"
#include "tests/support/test_modules.h"

#include <stdexcept>

namespace ht::test {

// The caller owns the returned object. If loading fails, the exception leaves the static
// uninitialised, so the next call tries again.
std::unique_ptr<ConnectionDB> SessionTest::newConnection()
{
    // Loaded once and kept: connection objects live in the plug-in's code.
    static const ConnectionObjectFn factory = [] {
        HMODULE module = nullptr;
        LoadDll(module, QStringLiteral("connector_mariadb"));
        const ConnectionObjectFn fn = ht::resolveExport(module, ht::kConnectionObject);
        if (!fn)
            throw std::runtime_error("the connector plug-in connector_mariadb.so cannot be loaded");
        return fn;
    }();
    return std::unique_ptr<ConnectionDB>(factory());
}

void SessionTest::pointSettingsAtTestServer()
{
    SettingsStore::writeDwords(SettingsStore::optionsKey(), {{QStringLiteral("FakeUse"), 1},
                                                             {QStringLiteral("FakePort"), quint32(TestServer::get().port)}});
}

// Returns Connect's result, where SetUp takes 0 as success. An empty database name means the
// fixture's own database.
int SessionTest::connectAsAdmin(DBPERM& s, const QString& database)
{
    const TestServer& server = TestServer::get();
    return s.Connect(server.host, server.user, server.password, database.isEmpty() ? databaseName() : database);
}

void SessionTest::grantEverything(DBPERM& s)
{
    s.rights.assign(600, 1);
    for (LISTACCESS& list : s.listPerms)
        list.all = 1;
}

void SessionTest::createSessionTables()
{
    db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS options (ID int NOT NULL AUTO_INCREMENT, name varchar(100) "
                             "NOT NULL DEFAULT '', value mediumblob, user varchar(80) DEFAULT NULL, PRIMARY KEY (ID), "
                             "KEY name (name))"));
    db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS permissions (ID int NOT NULL AUTO_INCREMENT, UserName "
                             "varchar(80) NOT NULL DEFAULT '', FunctionID int NOT NULL DEFAULT 0, PRIMARY KEY (ID), "
                             "KEY UserName (UserName, FunctionID))"));
    db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS listperms (ID int NOT NULL AUTO_INCREMENT, UserName "
                             "varchar(80) NOT NULL DEFAULT '', TableID int NOT NULL DEFAULT 0, RecordID int NOT NULL "
                             "DEFAULT 0, PRIMARY KEY (ID), KEY username (UserName))"));
}

void SessionTest::SetUp()
{
    DatabaseTest::SetUp();
    createSessionTables();
    pointSettingsAtTestServer();
    connection = newConnection();
    // The session only borrows this pointer; the fixture keeps ownership.
    session.connection = connection.get();
    ASSERT_EQ(0, connectAsAdmin(session)) << session.LastErrorMessage().toStdString();
}

void SessionTest::TearDown()
{
    // The session ends while its connection still exists, and its pointer is cleared before the
    // object is destroyed, so it never dangles.
    session.EndSession();
    session.connection = nullptr;
    connection.reset();
    m_castova.reset();
    DatabaseTest::TearDown();
}

void SessionTest::recordProblemReports()
{
    // Loaded once; pointed to again where a test named another stand-in meanwhile.
    if (m_castova)
        setModuleStandIn(QStringLiteral("Castova"), QStringLiteral("ht_test_castova"));
    else
        m_castova.emplace(QStringLiteral("Castova"), QStringLiteral("ht_test_castova"));
    // The reset makes a later problemReports() fail with its message instead of calling a null
    // function. FAIL() returns from this function only, so the calling test goes on unless it
    // checks for the failure.
    if (!m_castova->get(kHtTestRecordedCalls)) {
        m_castova.reset();
        FAIL() << "the test module ht_test_castova.so cannot be loaded";
    }
    m_castova->calls().clear();
}

// Returns the third text of each report, in order. A null reporter means the fixture's own session
// is expected as the sender.
QStringList SessionTest::problemReports(const DBPERM* reporter)
{
    std::vector<RecordedCall>* calls = m_castova ? &m_castova->calls() : nullptr;
    if (!calls) {
        ADD_FAILURE() << "problem reports are not recorded: call recordProblemReports() first";
        return {};
    }
    QStringList details;
    for (const RecordedCall& call : *calls) {
        EXPECT_EQ(QStringLiteral("ReportProblem2"), call.function);
        EXPECT_EQ(reporter ? reporter : &session, call.session);
        EXPECT_EQ(3, call.texts.size());
        // The query road prefills neither the name nor what the user was doing.
        EXPECT_TRUE(call.texts.value(0).isEmpty());
        EXPECT_TRUE(call.texts.value(1).isEmpty());
        details << call.texts.value(2);
    }
    // Draining the log means a second call returns only reports made since the first.
    calls->clear();
    return details;
}

}  // namespace ht::test
