#pragma once
// A private MariaDB server that speaks TLS, for the tests of the connector's
// TLS road: its own certificate authority, server and client certificates, and
// a user that must present a client certificate. Without TLS, a server that
// offers none, and its user needs none. Throws std::runtime_error when it
// cannot be set up.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace ht::test {

class TlsTestServer {
public:
    enum class Tls { Offered, None };
    explicit TlsTestServer(Tls tls = Tls::Offered);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    // A user created with REQUIRE X509 when the server offers TLS.
    QString user() const { return QStringLiteral("tls_user"); }
    QString password() const { return m_password; }

    // Another login, on 127.0.0.1, with every right on its own new database.
    void addLogin(const QString& user, const QString& password, const QString& database) const;

    // PEM texts, as the program holds them.
    QString authorityPem() const { return pem(QStringLiteral("ca.pem")); }
    QString clientCertificatePem() const { return pem(QStringLiteral("client.pem")); }
    QString clientKeyPem() const { return pem(QStringLiteral("client.key")); }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString pem(const QString& name) const;
    void run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray()) const;
    bool ping() const;

    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    QString m_password;
};

}  // namespace ht::test
