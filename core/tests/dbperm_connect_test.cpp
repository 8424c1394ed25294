/*
 * Checks how a DBPERM session connects, fails, ends, reconnects and is copied, and what it answers
 * when it has no connector at all. Apart from the tests without a connector, the cases run against
 * a live test server. Typically a fixture hands out a session bound to its own connection object,
 * the test prepares registry values or database rows, calls Connect, and then compares the
 * returned number and the session's getters with what the server itself reports. The preparation
 * has to come before Connect, because it decides which host, port and database are used. Sessions
 * hold a raw pointer to their connection object, so the connection must outlive the session.
 */
#include "core/db/dbperm.h"
#include "platform/settings_store.h"
#include "core/records/sql_values.h"
#include "tests/support/message_texts.h"
#include "tests/support/server_global.h"
#include "tests/support/session_test.h"

#include <QCoreApplication>
#include <optional>
#include <type_traits>

using ht::SettingsStore;
using ht::test::AdminConnection;
using ht::test::SessionTest;
using ht::test::TestServer;

namespace {

void writeText(const char* name, const QString& value)
{
    SettingsStore::writeString(SettingsStore::optionsKey(), QString::fromLatin1(name), value);
}

// Kept apart from writeText because the stored type counts: the override test writes FakeUse as a
// number and as text, and expects the text form to have no effect.
void writeDword(const char* name, quint32 value)
{
    SettingsStore::writeDword(SettingsStore::optionsKey(), QString::fromLatin1(name), value);
}

void removeValue(const char* name) { SettingsStore::remove(SettingsStore::optionsKey(), QString::fromLatin1(name)); }

// A session without connector answers everything harmlessly.
TEST(DbpermWithoutConnector, AnswersHarmlessly)
{
    // Collects what the session would ask or tell the user; the last check of the test expects
    // nothing to have been collected.
    ht::test::ScriptedPrompts prompts;
    DBPERM s;
    // 0 is also what a successful connect returns, so the result alone does not tell whether a
    // connection exists.
    EXPECT_EQ(0,
              s.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("u"), QStringLiteral("p"),
                        QStringLiteral("Habitrack")));
    EXPECT_TRUE(s.GetHost().isEmpty());
    // Without a connector the answer is still true. Code that must know whether there is a
    // connector has to look at the connection pointer.
    EXPECT_TRUE(s.IsConnected());
    EXPECT_FALSE(s.ConnectError());
    EXPECT_TRUE(s.GetPassword().isEmpty());
    EXPECT_TRUE(s.GetDatabase().isEmpty());
    EXPECT_TRUE(s.GetServerVersion().isEmpty());
    EXPECT_EQ(0u, s.GetAffectedRows());
    EXPECT_FALSE(s.SetSSL(QStringLiteral("k"), QStringLiteral("c"), QStringLiteral("a")));
    EXPECT_FALSE(s.EndSession());
    EXPECT_FALSE(s.ssl_enabled());

    EXPECT_EQ(0, s.PerformQuery(QStringLiteral("SELECT 1"), nullptr, 1));
    EXPECT_EQ(0, s.PerformQuickQuery(QStringLiteral("SELECT 1")));
    EXPECT_TRUE(s.MakeResultSet(QStringLiteral("SELECT 1")).IsEmptyResult());
    EXPECT_TRUE(s.GetResult(QString()).IsEmptyResult());
    // -1 marks the missing connector and cannot be confused with the positive numbers that failed
    // connects return.
    EXPECT_EQ(-1, s.LastError());
    EXPECT_EQ(QStringLiteral("No Connection Set"), s.LastErrorMessage());
    EXPECT_EQ(-1, s.LastInsertID());
    // On a connected session the same PerformQuery call leaves one result pending, as the copy
    // test shows; here nothing may be queued.
    EXPECT_TRUE(s.pendingResults.empty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST(DbpermWithoutConnector, StartsEmpty)
{
    DBPERM s;
    EXPECT_TRUE(s.GetUser().isEmpty());
    EXPECT_TRUE(s.GetHTVersion().isEmpty());
    EXPECT_FALSE(s.InQuery());
    EXPECT_EQ(nullptr, s.connection);
    ASSERT_EQ(size_t(DBPERM::kRightsCount), s.rights.size());
    for (int right : s.rights)
        EXPECT_EQ(0, right);
    // at() checks its index, so a number beyond the table throws instead of reading foreign
    // memory. The cast discards the unused value.
    EXPECT_THROW((void)s.rights.at(600), std::out_of_range);
    for (const LISTACCESS& entry : s.listPerms) {
        EXPECT_TRUE(entry.ids.isEmpty());
        EXPECT_EQ(0, entry.all);
    }
    EXPECT_TRUE(s.options.isEmpty());
    EXPECT_TRUE(s.lastQuery.text.isEmpty());
    EXPECT_EQ(0, s.lastQuery.lastReturn);
    EXPECT_EQ(0, s.lastQuery.lastReused);
    EXPECT_TRUE(s.lastQuery.lastResult.IsEmptyResult());
}

// Adds sessions beyond the one the base fixture supplies, for tests that need an unconnected
// session or several in a row. The fixture owns both the sessions and their connection objects
// until TearDown.
class DbpermConnectTest : public SessionTest {
protected:
    // A new session over its own connection object; freed by the fixture.
    DBPERM& freshSession()
    {
        // The vectors hold pointers, so when they grow, the objects themselves stay in place and
        // references returned earlier remain valid.
        extraConnections.push_back(newConnection());
        extraSessions.push_back(std::make_unique<DBPERM>());
        // The session gets a raw pointer; ownership stays with extraConnections.
        extraSessions.back()->connection = extraConnections.back().get();
        return *extraSessions.back();
    }

    void TearDown() override
    {
        // Sessions are ended while their connection objects still exist, then destroyed, and the
        // connections go last. Clearing the connections first would leave each session with a
        // dangling pointer.
        for (auto& s : extraSessions)
            s->EndSession();
        extraSessions.clear();
        extraConnections.clear();
        SessionTest::TearDown();
    }

    // Declared before extraSessions on purpose: members are destroyed in reverse order, so the
    // sessions go first even if TearDown has not emptied the vectors.
    std::vector<std::unique_ptr<ConnectionDB>> extraConnections;
    std::vector<std::unique_ptr<DBPERM>> extraSessions;
};

TEST_F(DbpermConnectTest, ConnectedSessionAnswersAboutItsConnection)
{
    const TestServer& server = TestServer::get();
    EXPECT_EQ(server.host, session.GetHost());
    EXPECT_EQ(server.user, session.GetUser());
    EXPECT_EQ(server.password, session.GetPassword());
    EXPECT_EQ(databaseName(), session.GetDatabase());
    EXPECT_TRUE(session.IsConnected());
    EXPECT_FALSE(session.ConnectError());
    EXPECT_FALSE(session.ssl_enabled());
    const QString serverVersion = session.GetServerVersion();
    EXPECT_TRUE(serverVersion.contains(QLatin1String("MariaDB"))) << serverVersion.toStdString();

    // The session speaks utf8mb4 with the server, in the modes the system's SQL expects.
    CResultSet result =
        session.MakeResultSet(QStringLiteral("SELECT @@character_set_client, @@character_set_results, @@sql_mode, "
                                             "@@explicit_defaults_for_timestamp, DATABASE()"));
    CRow row = result.GetNextRow();
    // The two character sets are separate settings: the first says how the server reads the
    // statement text, the second how it encodes what it sends back. Text survives a round trip
    // when both match.
    EXPECT_EQ(QStringLiteral("utf8mb4"), row(0).str());
    EXPECT_EQ(QStringLiteral("utf8mb4"), row(1).str());
    // An exact comparison, so any further mode, such as a strict one taken over from the server,
    // would fail here.
    EXPECT_EQ(QStringLiteral("NO_ENGINE_SUBSTITUTION"), row(2).str());
    EXPECT_EQ(0, row(3).intVal());
    EXPECT_EQ(databaseName(), row(4).str());
}

// The server's own mode changes for a moment: every suite connecting then
// would take it, so the suite runs alone (see tests/support/suite_tests.cmake).
class DbpermServerWideTest : public DbpermConnectTest {};

// Values are escaped with backslashes: a server whose own mode reads a
// backslash as a plain character (NO_BACKSLASH_ESCAPES) would let a value
// close its literal. The session sets its own mode at every connect.
TEST_F(DbpermServerWideTest, AServerModeWithoutBackslashEscapesCannotOpenALiteral)
{
    // Created but not connected yet: a session takes its starting sql_mode from the global value
    // at the moment it connects, so the connect has to happen inside the block below.
    DBPERM& other = freshSession();
    {
        // The block limits the life of this object, and with it the time during which other
        // connections could pick up the changed global mode.
        const ht::test::ServerGlobal mode(db(), QStringLiteral("sql_mode"),
                                          QStringLiteral("'NO_BACKSLASH_ESCAPES,STRICT_TRANS_TABLES'"));
        ASSERT_EQ(0, connectAsAdmin(other));
    }
    other.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    EXPECT_FALSE(other.MakeResultSet(QStringLiteral("SELECT @@SESSION.sql_mode"))
                     .GetNextRow()(0)
                     .str()
                     .contains(QLatin1String("NO_BACKSLASH_ESCAPES")));
    // The two other rows make an opened literal visible: a condition that is true everywhere would
    // return them as well.
    db().execAll({QStringLiteral("DROP TABLE IF EXISTS mode_probe"),
                  QStringLiteral("CREATE TABLE mode_probe (id INT, name VARCHAR(40))"),
                  QStringLiteral("INSERT INTO mode_probe VALUES (1, 'other'), (2, 'more')")});
    // The characters are a\' OR 1=1 #. With backslash escapes, the backslash and the quote each
    // get a backslash in front and stay inside the literal. If the server took backslashes as
    // plain characters, the quote would end the literal, OR 1=1 would match each row and # would
    // cut off the rest.
    const QString hostile = QStringLiteral("a\\' OR 1=1 #");
    other.PerformQuery(QStringLiteral("INSERT INTO mode_probe VALUES (3, ") + ht::sqlText(hostile) + QStringLiteral(")"),
                       nullptr, 0);
    EXPECT_EQ(0, other.LastError()) << other.LastErrorMessage().toStdString();
    // Read over the fixture's own connection, so the stored value is confirmed independently of
    // the session that wrote it.
    EXPECT_EQ(hostile, db().value(QStringLiteral("SELECT name FROM mode_probe WHERE id = 3")));
    CResultSet found = other.MakeResultSet(QStringLiteral("SELECT id FROM mode_probe WHERE name = ")
                                           + ht::sqlText(hostile));
    // One row means the whole text was compared as a value. Had the literal been closed early, all
    // three rows would have come back.
    EXPECT_EQ(1, found.GetRowCount());
    EXPECT_EQ(3, found.GetNextRow()(0).intVal());
    db().exec(QStringLiteral("DROP TABLE mode_probe"));
}

TEST_F(DbpermConnectTest, ConnectWhileConnectedDoesNothing)
{
    // The server gives each connection its own id, so an unchanged id afterwards proves that no
    // new connection was opened.
    const QString id = session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID()")).GetNextRow()(0).str();
    // None of these arguments could lead to a working connection. The 0 therefore means that the
    // open connection was kept, not that the new target was reached.
    EXPECT_EQ(0,
              session.Connect(QStringLiteral("127.0.0.2"), QStringLiteral("nobody"), QString(),
                              QStringLiteral("no_such_database")));
    EXPECT_EQ(TestServer::get().user, session.GetUser());
    // The alias makes this statement's text differ from the first one, so the remembered result of
    // the last query cannot stand in for a fresh answer.
    EXPECT_EQ(id, session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID() AS id")).GetNextRow()(0).str());
}

TEST_F(DbpermConnectTest, EndSessionClosesAndConnectOpensAgain)
{
    // True because there was a connection to close; a session without a connector returns false.
    // The connector itself stays with the session, which is why it can connect again below.
    EXPECT_TRUE(session.EndSession());
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(0, connectAsAdmin(session));
    EXPECT_TRUE(session.IsConnected());
    EXPECT_EQ(QStringLiteral("1"), session.MakeResultSet(QStringLiteral("SELECT 1")).GetNextRow()(0).str());
}

// How the registry overrides decide where the session connects. The test
// server listens on 127.0.0.1 at its own port only; 127.0.0.2 refuses at once
// and port 3306 is not the test server.
struct OverrideCase {
    const char* name;
    // Empty means the value is absent from the registry, which is a different case from a stored
    // number other than 1.
    std::optional<quint32> fakeUse;
    // Stores the same number as a string, to show that the type of the registry value matters as
    // well as its content.
    bool fakeUseAsText = false;
    bool fakePortIsServer = true;                 // else no "FakePort" value
    std::optional<QString> fakeUserNamePassword;  // "=login" stands for the admin's user + password
    std::optional<QString> fakeHost;
    std::optional<QString> fakeDb;  // "=suite" stands for the suite's database
    // Passed to Connect and also expected back from GetHost, whatever FakeHost says.
    const char* host;
    const char* database;  // "=suite" for the suite's database
    bool connects;
};

// Turns the markers of the case table into values known only at run time; other text passes
// through unchanged. For "=login" the user and password are joined without a separator, so user
// "u" with password "p" gives "up".
QString resolve(const QString& value)
{
    if (value == QLatin1String("=suite"))
        return ht::test::DatabaseTest::databaseName();
    if (value == QLatin1String("=login"))
        return TestServer::get().user + TestServer::get().password;
    return value;
}

TEST_F(DbpermConnectTest, RegistryOverridesDecideHostPortAndDatabase)
{
    // One character more than the 254 that still count. The value is then treated as absent and
    // the override applies; compared as a login it would not match, and the connect would fail.
    const QString longText(255, QLatin1Char('x'));
    // The fields run in the order of OverrideCase. Many cases differ from a neighbour in one
    // point, so the outcome can be traced to it. For example, "FakeHost replaces the host" asks
    // for a refusing address and can succeed only through the override; the next case drops
    // FakeHost and fails.
    const OverrideCase cases[] = {
        {"FakeUse and FakePort without a named login", 1u, false, true, {}, {}, {}, "127.0.0.1", "=suite", true},
        {"the login named matches", 1u, false, true, QStringLiteral("=login"), {}, {}, "127.0.0.1", "=suite", true},
        {"another login named: no override",
         1u,
         false,
         true,
         QStringLiteral("someoneelse"),
         {},
         {},
         "127.0.0.1",
         "=suite",
         false},
        {"a named login longer than 254 counts as absent",
         1u,
         false,
         true,
         longText,
         {},
         {},
         "127.0.0.1",
         "=suite",
         true},
        {"no FakeUse: port 3306", {}, false, true, {}, {}, {}, "127.0.0.1", "=suite", false},
        {"FakeUse 2 is not 1", 2u, false, true, {}, {}, {}, "127.0.0.1", "=suite", false},
        {"FakeUse as text does not count", 1u, true, true, {}, {}, {}, "127.0.0.1", "=suite", false},
        {"FakeUse without FakePort: port 3306", 1u, false, false, {}, {}, {}, "127.0.0.1", "=suite", false},
        {"FakeHost replaces the host",
         1u,
         false,
         true,
         {},
         QStringLiteral("127.0.0.1"),
         {},
         "127.0.0.2",
         "=suite",
         true},
        {"without FakeHost the host is used", 1u, false, true, {}, {}, {}, "127.0.0.2", "=suite", false},
        {"FakeHost ignored for another login",
         1u,
         false,
         true,
         QStringLiteral("someoneelse"),
         QStringLiteral("127.0.0.1"),
         {},
         "127.0.0.2",
         "=suite",
         false},
        {"FakeDB replaces the database",
         1u,
         false,
         true,
         {},
         {},
         QStringLiteral("=suite"),
         "127.0.0.1",
         "no_such_database",
         true},
        {"without FakeDB the database is used", 1u, false, true, {}, {}, {}, "127.0.0.1", "no_such_database", false},
    };
    const TestServer& server = TestServer::get();
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Registry values outlive a loop round. Without this, a FakeHost or FakeDB written for one
        // case would still steer the next.
        for (const char* name : {"FakeUse", "FakePort", "FakeUserNamePassword", "FakeHost", "FakeDB"})
            removeValue(name);
        if (c.fakeUse) {
            if (c.fakeUseAsText)
                writeText("FakeUse", QString::number(*c.fakeUse));
            else
                writeDword("FakeUse", *c.fakeUse);
        }
        if (c.fakePortIsServer)
            writeDword("FakePort", quint32(server.port));
        if (c.fakeUserNamePassword)
            writeText("FakeUserNamePassword", resolve(*c.fakeUserNamePassword));
        if (c.fakeHost)
            writeText("FakeHost", *c.fakeHost);
        if (c.fakeDb)
            writeText("FakeDB", resolve(*c.fakeDb));

        // Each case needs an unconnected session: Connect on a connected one returns 0 without
        // trying anything.
        DBPERM& s = freshSession();
        const QString host = QString::fromLatin1(c.host);
        const int result = s.Connect(host, server.user, server.password, resolve(QString::fromLatin1(c.database)));
        if (c.connects) {
            EXPECT_EQ(0, result) << s.LastErrorMessage().toStdString();
            EXPECT_TRUE(s.IsConnected());
            // Unlike the host, the database getter reports the one really in use. In the FakeDB
            // case Connect is given "no_such_database", yet the suite's database is expected here.
            EXPECT_EQ(databaseName(), s.GetDatabase());
            EXPECT_EQ(databaseName(), s.MakeResultSet(QStringLiteral("SELECT DATABASE()")).GetNextRow()(0).str());
        } else {
            // The server's or the client library's error number.
            EXPECT_GT(result, 0);
            // 501 is the number for a hosted service lookup that finds no row for the user. It
            // must not appear here, since these cases fail before or without such a lookup.
            EXPECT_NE(501, result);
            EXPECT_FALSE(s.IsConnected());
        }
        // Always the host asked for, never the override.
        EXPECT_EQ(host, s.GetHost());
        EXPECT_EQ(server.user, s.GetUser());
    }
    // Failed connects report through their return value; none of the cases may have raised a
    // prompt.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbpermConnectTest, WrongPasswordGivesTheServersErrorNumber)
{
    DBPERM& s = freshSession();
    // 1045 is the server's number for denied access, and Connect returns it unchanged.
    EXPECT_EQ(1045, s.Connect(TestServer::get().host, TestServer::get().user, QStringLiteral("wrong"), databaseName()));
    EXPECT_FALSE(s.IsConnected());
    EXPECT_FALSE(s.LastErrorMessage().isEmpty());
}

TEST_F(DbpermConnectTest, SetSslHandsTheMaterialToTheConnector)
{
    DBPERM& s = freshSession();
    // True because there is a connector to take the values; the session without one returns false.
    // The connect that follows must still succeed.
    EXPECT_TRUE(s.SetSSL(QString(), QString(), QString()));
    EXPECT_EQ(0, connectAsAdmin(s));
    EXPECT_TRUE(s.IsConnected());
}

TEST_F(DbpermConnectTest, CopyTakesStateButKeepsItsOwnConnector)
{
    session.options.insert(QStringLiteral("only_in_source"), QStringLiteral("s"));
    session.options.insert(QStringLiteral("shared"), QStringLiteral("from source"));
    session.rights.at(12) = 1;
    session.listPerms[2] = LISTACCESS{QStringLiteral("3, 4"), 0};
    session.version = QStringLiteral("3.00.35");
    // Leaves one result waiting, so that the assignment can be shown neither to copy it nor to
    // take it away from the source.
    session.PerformQuery(QStringLiteral("SELECT 1"), nullptr, 1);  // left pending
    // Set by hand after the query, so the 7 found in the target can only come from the assignment.
    session.lastQuery.lastReturn = 7;

    DBPERM& target = freshSession();
    // Remembered before the assignment, to compare the pointer itself. If the target took over the
    // source's connector, two sessions would share one connection.
    ConnectionDB* own = target.connection;
    target.options.insert(QStringLiteral("only_in_target"), QStringLiteral("t"));
    target.options.insert(QStringLiteral("shared"), QStringLiteral("from target"));
    target = session;

    EXPECT_EQ(own, target.connection);
    EXPECT_EQ(session.GetHost(), target.GetHost());
    EXPECT_EQ(session.GetUser(), target.GetUser());
    EXPECT_EQ(QStringLiteral("3.00.35"), target.GetHTVersion());
    EXPECT_EQ(session.lastQuery.text, target.lastQuery.text);
    EXPECT_EQ(7, target.lastQuery.lastReturn);
    EXPECT_EQ(session.rights, target.rights);
    EXPECT_EQ(QStringLiteral("3, 4"), target.listPerms[2].ids);
    // Options are merged, not replaced: keys found only in the target survive, and for a key
    // present in both the source's value wins. Rights, in contrast, end up equal to the source's.
    EXPECT_EQ(QStringLiteral("s"), target.options.value(QStringLiteral("only_in_source")));
    EXPECT_EQ(QStringLiteral("t"), target.options.value(QStringLiteral("only_in_target")));
    EXPECT_EQ(QStringLiteral("from source"), target.options.value(QStringLiteral("shared")));
    EXPECT_TRUE(target.pendingResults.empty());
    EXPECT_EQ(1u, session.pendingResults.size());

    // A session made without a connector and assigned one stays without: it
    // can never be made by copying another.
    static_assert(!std::is_copy_constructible_v<DBPERM>);
    DBPERM copy;
    copy = session;
    EXPECT_EQ(nullptr, copy.connection);
    EXPECT_EQ(session.rights, copy.rights);
    // Full equality holds here because this session started with no options, so the merge leaves
    // exactly the source's set.
    EXPECT_EQ(session.options, copy.options);
}

// Every node a session tried, as "host:port", in order.
class RecordingSession : public DBPERM {
public:
    QStringList tried;

protected:
    // Connect calls this virtual method once for each node it tries, with the list already split
    // and the default port filled in. The attempt is noted before it is made, so refused nodes are
    // recorded too.
    bool DoConnect(QString h, QString u, QString p, QString d, int port) override
    {
        tried << h + QLatin1Char(':') + QString::number(port);
        return DBPERM::DoConnect(h, u, p, d, port);
    }
};

// "S" in a host list stands for the test server's port; port 1 and 127.0.0.2
// refuse at once.
QString withServerPort(const char* text)
{
    // Replaces each capital S in the text, so "host:S" with port 3307 becomes "host:3307". Host
    // names passed here must therefore contain no other capital S.
    return QString::fromLatin1(text).replace(QLatin1Char('S'), QString::number(TestServer::get().port));
}

int portOf(DBPERM& s)
{
    // Drops the remembered result first, so the port is answered by the server the session is
    // connected to now.
    s.ForgetLastQuery();
    return s.MakeResultSet(QStringLiteral("SELECT @@port")).GetNextRow()(0).intVal();
}

TEST_F(DbpermConnectTest, ConnectsToTheFirstNodeOfTheListThatAnswers)
{
    const TestServer& server = TestServer::get();
    const QString wrong = QStringLiteral("wrong");
    // Each case gives a host list and the attempts it should cause. A node that does not answer
    // passes the turn to the next; a server that answers ends the search, even with a refusal.
    // Blanks after a comma are ignored.
    const struct {
        const char* name;
        const char* host;
        bool rightPassword;
        int result;  // -2: a client library's error (the node did not answer)
        // Expected attempts, separated by blanks; empty when no node may be asked.
        const char* tried;
        // Zero-based position in the list. After a failure it is the node tried last, so 1 when
        // both of two nodes stay silent, and 0 when the list itself is rejected.
        int node;
    } cases[] = {
        {"a closed node first", "127.0.0.1:1,127.0.0.1:S", true, 0, "127.0.0.1:1 127.0.0.1:S", 1},
        {"a node without port takes the default", "127.0.0.1:1, 127.0.0.1", true, 0, "127.0.0.1:1 127.0.0.1:S", 1},
        {"the first answers", "127.0.0.1:S,127.0.0.1:1", true, 0, "127.0.0.1:S", 0},
        // The server's refusal is every node's: the next one is not asked.
        {"a wrong password ends at the first that answers", "127.0.0.1:S,127.0.0.1:S", false, 1045, "127.0.0.1:S", 0},
        {"no node answers", "127.0.0.1:1,127.0.0.2:S", true, -2, "127.0.0.1:1 127.0.0.2:S", 1},
        {"a bad port asks none", "127.0.0.1:S,127.0.0.1:70000", true, 2005, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture owns the connection object, so it outlives the session declared in this
        // loop.
        extraConnections.push_back(newConnection());
        RecordingSession s;
        s.connection = extraConnections.back().get();
        const QString host = withServerPort(c.host);
        const int result = s.Connect(host, server.user, c.rightPassword ? server.password : wrong, databaseName());
        // Client library errors lie from 2000 to 2999, while the server's refusal of a password is
        // 1045. The range tells the two apart without fixing which client error a closed port
        // produces.
        if (c.result == -2) {
            EXPECT_GE(result, 2000);
            EXPECT_LT(result, 3000);
        } else {
            EXPECT_EQ(c.result, result) << s.LastErrorMessage().toStdString();
        }
        // Splitting an empty text would otherwise yield one empty entry, which could not equal an
        // empty list of attempts.
        EXPECT_EQ(withServerPort(c.tried).split(QLatin1Char(' '), Qt::SkipEmptyParts), s.tried);
        EXPECT_EQ(c.node, s.NodeInUse());
        // The getter returns the whole list as it was passed in, not the node that answered.
        EXPECT_EQ(host, s.GetHost());
        EXPECT_EQ(c.result == 0, s.IsConnected());
        if (c.result == 0) {
            EXPECT_EQ(server.port, portOf(s));
            EXPECT_EQ(databaseName(), s.GetDatabase());
        }
        // 70000 is above the highest port, 65535. The entire list is checked before any connect,
        // so even the reachable first node is not tried, and the message names the offending
        // entry.
        if (c.result == 2005) {
            EXPECT_EQ(QStringLiteral("The server \"127.0.0.1:70000\" names the port \"70000\": a port is a number "
                                     "from 1 to 65535."),
                      s.LastErrorMessage());
        }
        // This session is not in extraSessions, so TearDown does not end it.
        s.EndSession();
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Node 0 and node 2 are the test server, node 1 refuses: each lost
// connection moves on from the node in use, past a node that does not
// answer, and round to the first.
TEST_F(DbpermConnectTest, ALostConnectionMovesOnToTheNextNodeAndRoundToTheFirst)
{
    extraConnections.push_back(newConnection());
    RecordingSession s;
    s.connection = extraConnections.back().get();
    const TestServer& server = TestServer::get();
    ASSERT_EQ(0, s.Connect(withServerPort("127.0.0.1:S, 127.0.0.1:1, 127.0.0.1:S"), server.user, server.password,
                           databaseName()));
    ASSERT_EQ(0, s.NodeInUse());
    // From node 0 the session tries node 1, which refuses, and settles on node 2. When that
    // connection is lost, the search wraps round to node 0, which answers at once. The node just
    // lost is not the first to be tried again.
    const struct {
        const char* tried;
        int node;
    } turns[] = {{"127.0.0.1:1 127.0.0.1:S", 2}, {"127.0.0.1:S", 0}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.node);
        // Removes the attempts of the first connect or of the previous turn, so the list holds
        // just this turn's.
        s.tried.clear();
        prompts.clear();
        // Makes the id below come from the server: KILL has to hit the connection in use now,
        // which changes with every turn.
        s.ForgetLastQuery();
        // Sent over the fixture's connection, so the session does not learn of the loss until its
        // next statement.
        db().exec(QStringLiteral("KILL ") + s.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID()")).GetNextRow()(0).str());
        s.ForgetLastQuery();
        // The statement that runs into the lost connection is repeated after the reconnect, so the
        // caller still receives its row.
        EXPECT_EQ(QStringLiteral("after"), s.MakeResultSet(QStringLiteral("SELECT 'after'")).GetNextRow()(0).str());
        // The order matters as well: first the notice of the loss, then the one of the reconnect.
        EXPECT_EQ((QStringList{ht::test::kLostConnectionText, ht::test::kReconnectedText}), prompts.texts());
        EXPECT_EQ(withServerPort(turn.tried).split(QLatin1Char(' ')), s.tried);
        EXPECT_EQ(turn.node, s.NodeInUse());
    }
    s.EndSession();
}

// The hosted service connects to its "global_settings" database first and
// finds the user's database there. The suite plays that service on the test
// server, whose address is set as one of the service's hosts.
class DbpermHostedServiceTest : public DbpermConnectTest {
public:
    // The database is created once for all tests of the suite. Dropping it first lets a run start
    // cleanly after one that ended before its teardown.
    static void SetUpTestSuite()
    {
        SessionTest::SetUpTestSuite();
        AdminConnection admin;
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS global_settings"));
        admin.exec(QStringLiteral("CREATE DATABASE global_settings CHARACTER SET utf8mb4"));
        admin.exec(QStringLiteral("CREATE TABLE global_settings.options (name VARCHAR(64) NOT NULL, "
                                  "value TEXT, user VARCHAR(64) NOT NULL DEFAULT '')"));
    }
    static void TearDownTestSuite()
    {
        AdminConnection admin;
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS global_settings"));
        SessionTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        DbpermConnectTest::SetUp();
        // The table is shared by the tests of this suite, and its rows decide the result of the
        // lookup, so each test starts with none.
        db().exec(QStringLiteral("DELETE FROM global_settings.options"));
    }
};

TEST_F(DbpermHostedServiceTest, FindsTheUsersDatabaseAndKey)
{
    db().exec(QStringLiteral("INSERT INTO global_settings.options (name, value) VALUES ('database', '%1'), "
                             "('api_key', 'k-123'), ('other', 'x')")
                  .arg(databaseName()));
    // Uses the second host setting, where other tests use the first; a match with either one makes
    // the host the service's.
    writeText("HostedServiceHost2", TestServer::get().host);

    DBPERM& s = freshSession();
    EXPECT_EQ(0,
              s.Connect(TestServer::get().host, TestServer::get().user, TestServer::get().password,
                        QStringLiteral("Habitrack")));
    // The name passed to Connect is replaced by the one in the 'database' row.
    EXPECT_EQ(databaseName(), s.GetDatabase());
    EXPECT_EQ(databaseName(), s.MakeResultSet(QStringLiteral("SELECT DATABASE()")).GetNextRow()(0).str());
    EXPECT_EQ(QStringLiteral("k-123"), s.options.value(QStringLiteral("api_key")));
    // Of the rows looked up, the key is taken into the options, while an unrelated name is left
    // out.
    EXPECT_FALSE(s.options.contains(QStringLiteral("other")));
    EXPECT_EQ(TestServer::get().host, s.GetHost());
}

// Each node of a list is asked whether it is the service's: the lookup
// follows the node connected to.
TEST_F(DbpermHostedServiceTest, ANodeOfAListThatIsTheServicesFindsTheUsersDatabase)
{
    db().exec(QStringLiteral("INSERT INTO global_settings.options (name, value) VALUES ('database', '%1')")
                  .arg(databaseName()));
    writeText("HostedServiceHost1", TestServer::get().host);
    DBPERM& s = freshSession();
    // The first node refuses, so the lookup can take place only on the second, which is the
    // address set as the service's host.
    const QString list = QStringLiteral("127.0.0.2:1, ") + TestServer::get().host;
    ASSERT_EQ(0, s.Connect(list, TestServer::get().user, TestServer::get().password, QStringLiteral("Habitrack")));
    EXPECT_EQ(1, s.NodeInUse());
    EXPECT_EQ(databaseName(), s.GetDatabase());
    // One matching entry is enough for a whole list; the list in the next check contains none.
    EXPECT_TRUE(s.IsHostedServiceHost(s.GetHost()));
    EXPECT_FALSE(s.IsHostedServiceHost(QStringLiteral("127.0.0.2:1, db.example.com")));
}

TEST_F(DbpermHostedServiceTest, WithoutDatabaseRowTheUsersNameIsTheDatabase)
{
    const QString userDatabase = TestServer::get().user;
    // The user has a row, but none named 'database'. That separates this case from the one with no
    // rows at all, which gives 501.
    db().exec(QStringLiteral("INSERT INTO global_settings.options (name, value) VALUES ('api_key', 'k-9')"));
    // The fallback name must exist as a database on the server, or selecting it would fail.
    db().exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(userDatabase));
    writeText("HostedServiceHost1", TestServer::get().host);

    DBPERM& s = freshSession();
    const int result = s.Connect(TestServer::get().host, TestServer::get().user, TestServer::get().password,
                                 QStringLiteral("Habitrack"));
    // Asked before the drop below, because DATABASE() gives NULL once the selected database is
    // gone.
    const QString selected = s.MakeResultSet(QStringLiteral("SELECT DATABASE()")).GetNextRow()(0).str();
    db().exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(userDatabase));
    EXPECT_EQ(0, result);
    EXPECT_EQ(userDatabase, selected);
    EXPECT_EQ(QStringLiteral("k-9"), s.options.value(QStringLiteral("api_key")));
}

TEST_F(DbpermHostedServiceTest, NoRowForTheUserGives501)
{
    writeText("HostedServiceHost1", TestServer::get().host);
    DBPERM& s = freshSession();
    // The lookup itself succeeds but returns nothing, so there is no server error to pass on and
    // the session gives this number of its own.
    EXPECT_EQ(501,
              s.Connect(TestServer::get().host, TestServer::get().user, TestServer::get().password,
                        QStringLiteral("Habitrack")));
}

TEST_F(DbpermHostedServiceTest, FailedLookupGivesTheServersError)
{
    writeText("HostedServiceHost1", TestServer::get().host);
    // With the table renamed, the login still works and only the lookup query fails.
    db().exec(QStringLiteral("RENAME TABLE global_settings.options TO global_settings.options_away"));
    DBPERM& s = freshSession();
    const int result = s.Connect(TestServer::get().host, TestServer::get().user, TestServer::get().password,
                                 QStringLiteral("Habitrack"));
    // Renamed back before the result is checked, since later tests of the suite need the table.
    db().exec(QStringLiteral("RENAME TABLE global_settings.options_away TO global_settings.options"));
    EXPECT_EQ(1146, result);  // no such table
}

TEST_F(DbpermHostedServiceTest, NoHostIsHostedUnlessSet)
{
    // The lookup rows exist, but with empty or other host settings the session
    // connects to the database it is given.
    db().exec(QStringLiteral("INSERT INTO global_settings.options (name, value) VALUES ('database', 'nowhere')"));
    // The row names a database 'nowhere'. If either setting made this host count as the service's,
    // the session would follow that row instead of using the suite's database.
    for (const QString& setting : {QString(), QStringLiteral("db.example.com")}) {
        SCOPED_TRACE(setting.toStdString());
        writeText("HostedServiceHost1", setting);
        writeText("HostedServiceHost2", setting);
        DBPERM& s = freshSession();
        EXPECT_EQ(0, connectAsAdmin(s));
        EXPECT_EQ(databaseName(), s.GetDatabase());
        EXPECT_FALSE(s.options.contains(QStringLiteral("api_key")));
    }
}

}  // namespace
