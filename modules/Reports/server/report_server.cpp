/*
 * Opens the listening socket, issues the viewers' tokens and turns each accepted descriptor into a
 * running connection. start() picks the address and port from the settings and calls listenOn()
 * until one attempt succeeds or none is left. A failed attempt leaves its step and error number in
 * two members, from which start() words its message. The tokens have a lock of their own, because
 * they are issued and checked on different threads.
 */
#include "modules/Reports/server/report_server.h"

#include "core/db/connection_turn.h"
#include "modules/Reports/server/report_connection.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QNetworkInterface>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ht::reports {

namespace {

// The host's first IPv4 address that is not this computer's loopback, or the loopback.
QHostAddress externalAddress()
{
    // IPv6 addresses are passed over because listenOn() makes an AF_INET socket and converts the
    // address with toIPv4Address().
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    return QHostAddress(QHostAddress::LocalHost);
}

}  // namespace

CReportSocket::CReportSocket(QObject* parent) : QTcpServer(parent) {}

CReportSocket::~CReportSocket()
{
    // Listening stops first, so no new connection can join the list while its members are being
    // deleted.
    close();
    for (CClientSocket* connection : m_connections)
        delete connection;
}

bool CReportSocket::start()
{
    const QString options = ht::SettingsStore::optionsKey();
    // Only the value 1 selects the external address; an absent setting or another number keeps the
    // server on the loopback.
    const bool external = ht::SettingsStore::readDword(options, QStringLiteral("Use External IP")).value_or(0) == 1;
    const std::optional<quint32> chosenPort = ht::SettingsStore::readDword(options, portSetting());
    bool listening = false;
    if (external) {
        const QHostAddress address = externalAddress();
        // The upper bound is exclusive, so the ports tried run from 33000 to 49999. A taken port
        // costs one of the 20 attempts, and the port setting plays no part here.
        for (int attempt = 0; attempt < 20 && !listening; ++attempt)
            listening = listenOn(address, quint16(QRandomGenerator::global()->bounded(33000, 50000)));
    } else if (chosenPort) {
        // A configured port gets one attempt, with no fallback to another port.
        listening = listenOn(QHostAddress(QHostAddress::LocalHost), quint16(*chosenPort));
    } else {
        // Another user's program may hold the usual port: any free one serves, as the viewer is told which.
        listening = listenOn(QHostAddress(QHostAddress::LocalHost), kDefaultPort)
            || listenOn(QHostAddress(QHostAddress::LocalHost), 0);
    }
    if (listening)
        return true;
    // After several attempts these members describe the last one, since each failure overwrites
    // the one before.
    if (m_failedStep == FailedStep::Create)
        ht::tellWhenFree(QStringLiteral("There has been a problem setting up the reporting system; generally, the "
                                        "easiest fix is to restart your computer.\n\nIf this does not work please "
                                        "contact Habitrack Software technical support to resolve this issue. Error "
                                        "5008.%1")
                             .arg(m_failedError),
                         ht::PromptIcon::Error);
    else
        ht::tellWhenFree(QStringLiteral("There has been a problem setting up the reporting system; Please contact "
                                        "Habitrack Software technical support to resolve this issue. Error 5009.%1")
                             .arg(m_failedError),
                         ht::PromptIcon::Error);
    return false;
}

// The socket is made, bound and set listening here rather than by QTcpServer::listen,
// so that a failure is told with its step and the system's error number.
bool CReportSocket::listenOn(const QHostAddress& address, quint16 port)
{
    // errno is saved before the descriptor is closed, because close() may change it.
    auto fail = [this](FailedStep step, int descriptor) {
        m_failedStep = step;
        m_failedError = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    };
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return fail(FailedStep::Create, descriptor);
    // Lets the server bind its port again soon after a restart, while old connections on that port
    // are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(address.toIPv4Address());
    // A port already in use fails here and counts as the Create step, so it is told as Error 5008.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0)
        return fail(FailedStep::Create, descriptor);
    // Once setSocketDescriptor() succeeds, QTcpServer owns the descriptor and delivers new
    // connections through incomingConnection().
    if (::listen(descriptor, kBacklog) != 0 || !setSocketDescriptor(descriptor))
        return fail(FailedStep::Listen, descriptor);
    return true;
}

QString CReportSocket::issueToken()
{
    QByteArray bytes(24, Qt::Uninitialized);
    // The fill counts in 32-bit words: 24 bytes are 6 words and give a token of 48 hex digits. The
    // token comes from the system's generator, unlike the random ports above.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString token = QString::fromLatin1(bytes.toHex());
    const QMutexLocker guard(&m_tokensLock);
    m_tokens.insert(token);
    return token;
}

bool CReportSocket::isIssued(const QString& token) const
{
    // A check does not use the token up, so one viewer can open several connections with it.
    const QMutexLocker guard(&m_tokensLock);
    return !token.isEmpty() && m_tokens.contains(token);
}

void CReportSocket::incomingConnection(qintptr socketDescriptor)
{
    // The connection has no parent here; m_connections holds it until the destructor deletes it.
    // It is listed before it starts, and it never enters QTcpServer's queue of pending
    // connections.
    auto* connection = new CClientSocket(*this, socketDescriptor);
    m_connections.push_back(connection);
    connection->start();
}

}  // namespace ht::reports
