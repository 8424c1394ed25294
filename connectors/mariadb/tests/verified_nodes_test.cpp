// A login that asked for an encrypted connection to a server whose
// certificate is checked keeps asking so on every node of its host list: a
// node that offers no TLS is passed over, at the login and after a lost
// connection, never used in the clear. The list's other node is the usual
// test server; the passed-over one takes the same login in the clear.

#include "connectors/mariadb/tests/tls_test_server.h"
#include "core/db/dbperm.h"
#include "tests/support/message_texts.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using ht::test::TestServer;
using ht::test::TlsTestServer;

class VerifiedNodes : public ht::test::SessionTest {
public:
    static void SetUpTestSuite()
    {
        SessionTest::SetUpTestSuite();
        plain = std::make_unique<TlsTestServer>(TlsTestServer::Tls::None);
        const TestServer& server = TestServer::get();
        plain->addLogin(server.user, server.password, databaseName());
        // The tables a session reads as it connects, named as it names them (this server tells case apart).
        const std::unique_ptr<ConnectionDB> admin = newConnection();
        ASSERT_TRUE(admin->Connect(plain->host(), server.user, server.password, databaseName(), plain->port()))
            << admin->LastErrorMessage().toStdString();
        for (const char* table : {"options (name VARCHAR(100), value MEDIUMBLOB, user VARCHAR(80))",
                                  "Permissions (UserName VARCHAR(80), FunctionID INT)",
                                  "ListPerms (UserName VARCHAR(80), TableID INT, RecordID INT)"})
            ASSERT_NE(0, admin->Query(QByteArray("CREATE TABLE ") + table, 0)) << admin->LastErrorMessage().toStdString();
        admin->Close();
    }
    static void TearDownTestSuite()
    {
        plain.reset();
        SessionTest::TearDownTestSuite();
    }

protected:
    static int portOf(DBPERM& s)
    {
        s.ForgetLastQuery();
        return s.MakeResultSet(QStringLiteral("SELECT @@port")).GetNextRow()(0).intVal();
    }

    // Ends the session's connection from another one of the same login on the same node.
    static void killConnectionOf(DBPERM& s)
    {
        s.ForgetLastQuery();
        const QString id = s.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID()")).GetNextRow()(0).str();
        const std::unique_ptr<ConnectionDB> other = newConnection();
        const TestServer& server = TestServer::get();
        ASSERT_TRUE(other->Connect(server.host, server.user, server.password, databaseName(), portOf(s)))
            << other->LastErrorMessage().toStdString();
        EXPECT_NE(0, other->Query((QStringLiteral("KILL ") + id).toUtf8(), 0)) << other->LastErrorMessage().toStdString();
        other->Close();
    }

    static std::unique_ptr<TlsTestServer> plain;
};

std::unique_ptr<TlsTestServer> VerifiedNodes::plain;

TEST_F(VerifiedNodes, AVerifiedLoginPassesOverANodeInTheClearAtLoginAndAfterALostConnection)
{
    const TestServer& server = TestServer::get();
    ASSERT_FALSE(server.authorityFile.isEmpty()) << "run the tests with scripts/test";
    const QString list =
        QStringLiteral("127.0.0.1:%1, 127.0.0.1:%2").arg(QString::number(plain->port()), QString::number(server.port));
    const struct {
        const char* name;
        bool verified;
        int firstNode, nextNode;  // connected to at the login, and after the connection was lost
    } cases[] = {
        // In the clear the list's first node serves, and the next one after it.
        {"in the clear", false, 0, 1},
        {"verified", true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        const std::unique_ptr<ConnectionDB> connector = newConnection();
        DBPERM s;
        s.connection = connector.get();
        if (c.verified) {
            ASSERT_TRUE(connector->RequireVerifiedTLS(server.authorityFile));
        }
        const int ports[] = {plain->port(), server.port};

        ASSERT_EQ(0, s.Connect(list, server.user, server.password, databaseName())) << s.LastErrorMessage().toStdString();
        EXPECT_EQ(c.firstNode, s.NodeInUse());
        EXPECT_EQ(ports[c.firstNode], portOf(s));
        EXPECT_EQ(c.verified, s.ssl_enabled());

        killConnectionOf(s);
        s.ForgetLastQuery();
        EXPECT_EQ(QStringLiteral("after"), s.MakeResultSet(QStringLiteral("SELECT 'after'")).GetNextRow()(0).str());
        EXPECT_EQ((QStringList{ht::test::kLostConnectionText, ht::test::kReconnectedText}), prompts.texts());
        EXPECT_EQ(c.nextNode, s.NodeInUse());
        EXPECT_EQ(ports[c.nextNode], portOf(s));
        EXPECT_EQ(c.verified, s.ssl_enabled());
        s.EndSession();
        s.connection = nullptr;
    }
}

}  // namespace
