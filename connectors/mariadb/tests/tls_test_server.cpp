/*
 * Builds a throwaway MariaDB server in a temporary folder and stops it again. The constructor does
 * the work in a fixed order: certificates with openssl, a configuration file, the system tables,
 * the server process, a wait until it answers, and last the test user. Each helper program goes
 * through one function that throws when the program fails, so a half-built server does not reach a
 * test. Administration uses the server's Unix socket, while the tests connect over TCP on
 * 127.0.0.1. The folder holds keys, data, socket and log, and goes away with the object.
 */
#include "connectors/mariadb/tests/tls_test_server.h"

#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace ht::test {
namespace {

// Binds to port 0, which lets the system pick a free port, and reads the choice back with
// getsockname. The socket is closed before returning, as mariadbd has to bind the port itself.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    // Port stays 0 if any of the three calls failed. The throw comes after the close, so the
    // descriptor is released either way.
    if (!port)
        throw std::runtime_error("no free port for the TLS test server");
    return port;
}

// Letters and digits alone, because the password is placed between quotes in an SQL text without
// escaping.
QString randomPassword()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < 20; ++i)
        out += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
    return out;
}

}  // namespace

// The folder's path is short on purpose of use: it also holds the socket, and Unix limits a socket
// path to roughly 100 bytes.
TlsTestServer::TlsTestServer(Tls tls) : m_dir(QStringLiteral("/tmp/ht-tls-server-XXXXXX")), m_password(randomPassword())
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a folder for the TLS test server");
    // With -nodes the private keys are written without a passphrase, so neither openssl nor the
    // server has to ask for one.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString openssl = QStringLiteral("openssl");
    // With -x509 the request becomes a self-signed certificate at once; this is the authority that
    // signs the two made below.
    run(openssl,
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
            + QStringList{QStringLiteral("-keyout"), path(QStringLiteral("ca.key")), QStringLiteral("-out"),
                          path(QStringLiteral("ca.pem")), QStringLiteral("-subj"),
                          QStringLiteral("/CN=Habitrack test authority"), QStringLiteral("-days"),
                          QStringLiteral("2")});
    // Each name gets a key and a signing request first, then a certificate signed by the
    // authority. Server and client thus share one authority, which is what lets each side check
    // the other.
    for (const QString& name : {QStringLiteral("server"), QStringLiteral("client")}) {
        run(openssl,
            QStringList{QStringLiteral("req")} + ecKey
                + QStringList{QStringLiteral("-keyout"), path(name + QStringLiteral(".key")), QStringLiteral("-out"),
                              path(name + QStringLiteral(".csr")), QStringLiteral("-subj"),
                              QStringLiteral("/CN=") + name});
        run(openssl,
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path(name + QStringLiteral(".csr")),
             QStringLiteral("-CA"), path(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"),
             path(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
             path(name + QStringLiteral(".pem")), QStringLiteral("-days"), QStringLiteral("2")});
    }

    m_port = freePort();
    QFile config(path(QStringLiteral("my.cnf")));
    if (!config.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the TLS test server's configuration");
    config.write(QStringLiteral("[mariadbd]\n"
                                "datadir=%1\nsocket=%2\nport=%3\nbind-address=127.0.0.1\npid-file=%4\nlog-error=%5\n"
                                "skip-name-resolve\ninnodb_buffer_pool_size=16M\ninnodb_log_file_size=8M\n")
                     .arg(path(QStringLiteral("data")), path(QStringLiteral("s.sock")), QString::number(m_port),
                          path(QStringLiteral("server.pid")), path(QStringLiteral("server.log")))
                     .toUtf8());
    // The certificates exist in both modes; in the configuration these three lines are the whole
    // difference.
    if (tls == Tls::Offered)
        config.write(QStringLiteral("ssl-ca=%1\nssl-cert=%2\nssl-key=%3\n")
                         .arg(path(QStringLiteral("ca.pem")), path(QStringLiteral("server.pem")),
                              path(QStringLiteral("server.key")))
                         .toUtf8());
    // Closing writes out what is still buffered, so the programs started next read the complete
    // file.
    config.close();

    // The MariaDB programs accept --defaults-file only as their first argument, so it leads both
    // lists below.
    const QString defaults = QStringLiteral("--defaults-file=") + path(QStringLiteral("my.cnf"));
    QStringList asUser;
    // mariadbd refuses to run as root unless that user is named explicitly.
    if (::geteuid() == 0)
        asUser << QStringLiteral("--user=root");
    // With the socket method root is recognised by its system account, so the later calls with
    // -uroot carry no password.
    run(QStringLiteral("mariadb-install-db"),
        QStringList{defaults} + asUser
            + QStringList{QStringLiteral("--auth-root-authentication-method=socket"),
                          QStringLiteral("--skip-test-db")});

    // The server writes its messages to server.log through log-error, so its output streams are
    // not needed.
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("mariadbd"), QStringList{defaults} + asUser);
    if (!m_server.waitForStarted(30000))
        throw std::runtime_error("the TLS test server did not start");
    // A started process does not accept logins yet, hence the pings: up to 300 rounds with 100 ms
    // between them, about 30 seconds plus the pings' own time. If the rounds run out, the CREATE
    // USER below fails and throws.
    for (int i = 0; i < 300 && !ping(); ++i) {
        if (m_server.state() != QProcess::Running)
            throw std::runtime_error("the TLS test server stopped; see "
                                     + path(QStringLiteral("server.log")).toStdString());
        QThread::msleep(100);
    }
    // The SQL goes in through standard input, so the password does not show among the process
    // arguments. For a server without TLS, %3 is empty and the user may log in without a
    // certificate.
    run(QStringLiteral("mariadb"),
        {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + path(QStringLiteral("s.sock")),
         QStringLiteral("-uroot")},
        QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'%3;\n")
            .arg(user(), m_password, tls == Tls::Offered ? QStringLiteral(" REQUIRE X509") : QString())
            .toUtf8());
}

// The three texts enter the SQL as they are, so they must hold no quotes, backticks or
// backslashes. A user or database that already exists makes the client fail, and run throws. No
// certificate is asked of this login.
void TlsTestServer::addLogin(const QString& user, const QString& password, const QString& database) const
{
    run(QStringLiteral("mariadb"),
        {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + path(QStringLiteral("s.sock")),
         QStringLiteral("-uroot")},
        QStringLiteral("CREATE DATABASE `%3`;\nCREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2';\n"
                       "GRANT ALL PRIVILEGES ON `%3`.* TO '%1'@'127.0.0.1';\n")
            .arg(user, password, database)
            .toUtf8());
}

TlsTestServer::~TlsTestServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Asks for an orderly shutdown and allows it a minute before killing the process. The last
    // wait collects a killed one. The folder is removed after this, since m_dir is declared before
    // m_server and so destroyed later.
    m_server.terminate();
    if (!m_server.waitForFinished(60000))
        m_server.kill();
    m_server.waitForFinished(10000);
}

QString TlsTestServer::pem(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path(name).toStdString());
    return QString::fromLatin1(file.readAll());
}

// Blocks until the program ends and throws when it cannot start, takes more than two minutes,
// crashes or returns a code other than 0.
void TlsTestServer::run(const QString& program, const QStringList& arguments, const QByteArray& input) const
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        throw std::runtime_error("cannot start " + program.toStdString());
    if (!input.isEmpty())
        process.write(input);
    // Without the end of input, a program that reads its commands from there, such as mariadb,
    // would go on waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + process.readAllStandardError().toStdString());
}

// Does not use run, because a failure is an expected answer while the server is still starting,
// not a reason to throw. If the program cannot be started, waitForFinished gives false.
bool TlsTestServer::ping() const
{
    QProcess process;
    process.start(QStringLiteral("mariadb-admin"),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + path(QStringLiteral("s.sock")),
                   QStringLiteral("-uroot"), QStringLiteral("ping")});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace ht::test
