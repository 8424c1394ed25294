// The connector's TLS road against a private server that requires a client
// certificate: PEM texts in, an encrypted connection out, no files left behind.
// And the user's secure connection, the server's certificate checked, against
// the usual test server; neither falls back to a server that offers no TLS.

#include "connectors/mariadb/tests/plugin_connection.h"
#include "connectors/mariadb/tests/tls_test_server.h"
#include "tests/support/admin_connection.h"

#include <QDir>
#include <QTemporaryDir>
#include <errmsg.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ht::test::TlsTestServer;

// The two servers are shared by the whole suite, since each one needs its own certificates, data
// folder and server process. The connector object is new for every test, so TLS settings do not
// travel from one test to the next.
class MariaDbTlsTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        server = std::make_unique<TlsTestServer>();
        plain = std::make_unique<TlsTestServer>(TlsTestServer::Tls::None);
    }
    static void TearDownTestSuite()
    {
        // Stops both servers here and does not leave it to the destruction of static objects at
        // program exit.
        server.reset();
        plain.reset();
    }

protected:
    // The connector's temporary files land in a folder of this test's own.
    void SetUp() override
    {
        // The order matters: the old TMPDIR is saved before it is replaced, and the connector is
        // made after that, so it sees the new folder from its start.
        ASSERT_TRUE(tempDir.isValid());
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tempDir.path()));
        // If the redirection did not work, leftFiles would look into an unused folder and find it
        // empty whatever the connector left elsewhere.
        ASSERT_EQ(QDir::tempPath(), tempDir.path());
        conn = ht::test::newPluginConnection();
        ASSERT_TRUE(conn);
    }
    void TearDown() override
    {
        // The connector goes first, while TMPDIR still names this test's folder. A null savedTmp
        // means the variable was not set, so it is removed again and not set to an empty text.
        conn.reset();
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    bool connect()
    {
        return conn->Connect(server->host(), server->user(), server->password(), QString(), server->port());
    }
    // PrepareSSL drops the settings made before, so the three texts stand alone. An empty text
    // means that the piece is not supplied.
    void setMaterial(const QString& key, const QString& certificate, const QString& authority)
    {
        conn->PrepareSSL();
        EXPECT_TRUE(conn->SetSSL(key, certificate, authority));
    }
    // QDir leaves out names that begin with a dot unless Hidden is given, and such a file would
    // count as left behind too.
    QStringList leftFiles() const { return QDir(tempDir.path()).entryList(QDir::Files | QDir::Hidden); }

    static std::unique_ptr<TlsTestServer> server;
    static std::unique_ptr<TlsTestServer> plain;  // offers no TLS
    QTemporaryDir tempDir;
    QByteArray savedTmp;
    std::unique_ptr<ConnectionDB> conn;
};

std::unique_ptr<TlsTestServer> MariaDbTlsTest::server;
std::unique_ptr<TlsTestServer> MariaDbTlsTest::plain;

TEST_F(MariaDbTlsTest, ConnectsWithTheClientCertificateAndKeepsTheMaterialForReconnects)
{
    setMaterial(server->clientKeyPem(), server->clientCertificatePem(), server->authorityPem());
    ASSERT_TRUE(connect()) << conn->LastError() << " " << conn->LastErrorMessage().toStdString();
    EXPECT_TRUE(conn->ssl_enabled());
    // The server is asked as well, so ssl_enabled is not the sole witness: Ssl_cipher is empty for
    // a session in the clear.
    EXPECT_FALSE(ht::test::queryScalar(*conn,
                                       "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                       "WHERE VARIABLE_NAME = 'Ssl_cipher'")
                     .isEmpty());
    EXPECT_EQ(leftFiles(), QStringList());

    // A reconnect after a lost connection needs the same material again.
    conn->Close();
    EXPECT_FALSE(conn->ssl_enabled());
    // No setMaterial before this call: the texts given at the start must survive both the first
    // login and Close.
    ASSERT_TRUE(connect()) << conn->LastErrorMessage().toStdString();
    EXPECT_TRUE(conn->ssl_enabled());
    EXPECT_EQ(leftFiles(), QStringList());
}

TEST_F(MariaDbTlsTest, UserThatRequiresACertificateIsRefusedWithoutOne)
{
    // An authority lets the client check the server but says nothing about who the client is, so
    // REQUIRE X509 refuses the login in both cases. The error is the server's access-denied 1045.
    const struct {
        const char* what;
        bool authorityOnly;
    } cases[] = {{"no TLS material", false}, {"only the authority", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setMaterial(QString(), QString(), c.authorityOnly ? server->authorityPem() : QString());
        EXPECT_FALSE(connect());
        EXPECT_EQ(conn->LastError(), 1045) << conn->LastErrorMessage().toStdString();
        EXPECT_FALSE(conn->IsConnected());
        EXPECT_FALSE(conn->ssl_enabled());
        EXPECT_EQ(leftFiles(), QStringList());
    }
}

TEST_F(MariaDbTlsTest, NeverFallsBackToAPlainConnection)
{
    const struct {
        const char* what;
        bool material;
    } cases[] = {{"TLS material", true}, {"a secure connection asked for", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left, so the second case runs with no certificate material
        // and just the demand for a checked connection.
        conn->PrepareSSL();
        if (c.material)
            setMaterial(server->clientKeyPem(), server->clientCertificatePem(), server->authorityPem());
        else
            EXPECT_TRUE(conn->RequireVerifiedTLS(QString()));
        // The login is right and this server's user needs no certificate, so the demand for TLS is
        // what must stop it. The login in the clear at the end of the test confirms that.
        EXPECT_FALSE(conn->Connect(plain->host(), plain->user(), plain->password(), QString(), plain->port()));
        // CR_SSL_CONNECTION_ERROR is raised by the client library; an access error here would mean
        // that the login had got as far as the server's account check.
        EXPECT_EQ(conn->LastError(), CR_SSL_CONNECTION_ERROR) << conn->LastErrorMessage().toStdString();
        EXPECT_FALSE(conn->IsConnected());
        EXPECT_EQ(leftFiles(), QStringList());
    }

    // Without either the same login works in the clear.
    conn->PrepareSSL();
    ASSERT_TRUE(conn->Connect(plain->host(), plain->user(), plain->password(), QString(), plain->port()))
        << conn->LastErrorMessage().toStdString();
    EXPECT_FALSE(conn->ssl_enabled());
}

TEST_F(MariaDbTlsTest, SecureConnectionChecksTheServersCertificate)
{
    const ht::test::TestServer& s = ht::test::TestServer::get();
    ASSERT_FALSE(s.authorityFile.isEmpty() || s.otherAuthorityFile.isEmpty()) << "run the tests with scripts/test";
    const struct {
        const char* what;
        // An empty name stands for the system's own authorities.
        QString authorityFile;
        bool connects;
    } cases[] = {
        {"the server's authority", s.authorityFile, true},
        // The test server's authority is nobody else's.
        {"the system's authorities", QString(), false},
        {"another authority", s.otherAuthorityFile, false},
        {"a file that is not there", s.authorityFile + QStringLiteral(".missing"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        conn->PrepareSSL();
        // Succeeds even for the file that does not exist; that case fails at Connect, with the
        // same error as an authority that does not match.
        EXPECT_TRUE(conn->RequireVerifiedTLS(c.authorityFile));
        // Host and login are the same in all four cases, so the authority alone decides the
        // outcome.
        EXPECT_EQ(c.connects, conn->Connect(s.host, s.user, s.password, QString(), s.port))
            << conn->LastErrorMessage().toStdString();
        if (!c.connects) {
            EXPECT_EQ(conn->LastError(), CR_SSL_CONNECTION_ERROR) << conn->LastErrorMessage().toStdString();
            EXPECT_FALSE(conn->IsConnected());
            continue;
        }
        EXPECT_TRUE(conn->ssl_enabled());
        // A reconnect asks again.
        conn->Close();
        // RequireVerifiedTLS is not called again, so the demand and its authority file must
        // outlast Close.
        ASSERT_TRUE(conn->Connect(s.host, s.user, s.password, QString(), s.port));
        EXPECT_TRUE(conn->ssl_enabled());
        conn->Close();
    }

    // Forgotten with the rest of the TLS settings: in the clear again.
    conn->PrepareSSL();
    // The last case asked for a checked connection and failed, so this login also shows that
    // PrepareSSL lifts that demand.
    ASSERT_TRUE(conn->Connect(s.host, s.user, s.password, QString(), s.port));
    EXPECT_FALSE(conn->ssl_enabled());
}

}  // namespace
