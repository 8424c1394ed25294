// The connector's TLS road against a private server that requires a client
// certificate: PEM texts in, an encrypted connection out, no files left behind.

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

class MariaDbTlsTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { server = std::make_unique<TlsTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

protected:
    // The connector's temporary files land in a folder of this test's own.
    void SetUp() override
    {
        ASSERT_TRUE(tempDir.isValid());
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tempDir.path()));
        ASSERT_EQ(QDir::tempPath(), tempDir.path());
        conn = ht::test::newPluginConnection();
        ASSERT_TRUE(conn);
    }
    void TearDown() override
    {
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
    void setMaterial(const QString& key, const QString& certificate, const QString& authority)
    {
        conn->PrepareSSL();
        EXPECT_TRUE(conn->SetSSL(key, certificate, authority));
    }
    QStringList leftFiles() const { return QDir(tempDir.path()).entryList(QDir::Files | QDir::Hidden); }

    static std::unique_ptr<TlsTestServer> server;
    QTemporaryDir tempDir;
    QByteArray savedTmp;
    std::unique_ptr<ConnectionDB> conn;
};

std::unique_ptr<TlsTestServer> MariaDbTlsTest::server;

TEST_F(MariaDbTlsTest, ConnectsWithTheClientCertificateAndKeepsTheMaterialForReconnects)
{
    setMaterial(server->clientKeyPem(), server->clientCertificatePem(), server->authorityPem());
    ASSERT_TRUE(connect()) << conn->LastError() << " " << conn->LastErrorMessage().toStdString();
    EXPECT_TRUE(conn->ssl_enabled());
    EXPECT_FALSE(ht::test::queryScalar(*conn,
                                       "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                       "WHERE VARIABLE_NAME = 'Ssl_cipher'")
                     .isEmpty());
    EXPECT_EQ(leftFiles(), QStringList());

    // A reconnect after a lost connection needs the same material again.
    conn->Close();
    EXPECT_FALSE(conn->ssl_enabled());
    ASSERT_TRUE(connect()) << conn->LastErrorMessage().toStdString();
    EXPECT_TRUE(conn->ssl_enabled());
    EXPECT_EQ(leftFiles(), QStringList());
}

TEST_F(MariaDbTlsTest, UserThatRequiresACertificateIsRefusedWithoutOne)
{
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
    // The usual test server offers no TLS.
    const ht::test::TestServer& plain = ht::test::TestServer::get();
    setMaterial(server->clientKeyPem(), server->clientCertificatePem(), server->authorityPem());
    EXPECT_FALSE(conn->Connect(plain.host, plain.user, plain.password, QString(), plain.port));
    EXPECT_EQ(conn->LastError(), CR_SSL_CONNECTION_ERROR) << conn->LastErrorMessage().toStdString();
    EXPECT_FALSE(conn->IsConnected());
    EXPECT_EQ(leftFiles(), QStringList());

    // Without material the same login works in the clear.
    conn->PrepareSSL();
    ASSERT_TRUE(conn->Connect(plain.host, plain.user, plain.password, QString(), plain.port));
    EXPECT_FALSE(conn->ssl_enabled());
}

}  // namespace
