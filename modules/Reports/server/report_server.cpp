#include "modules/Reports/server/report_server.h"

#include "core/db/connection_turn.h"
#include "modules/Reports/server/report_connection.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QNetworkInterface>
#include <QRandomGenerator>

namespace ht::reports {

namespace {

// The host's first IPv4 address that is not this computer's loopback, or the loopback.
QHostAddress externalAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    return QHostAddress(QHostAddress::LocalHost);
}

}  // namespace

ReportServer::ReportServer(QObject* parent) : QTcpServer(parent) {}

ReportServer::~ReportServer()
{
    close();
    for (ReportConnection* connection : m_connections)
        delete connection;
}

bool ReportServer::start()
{
    const QString options = ht::SettingsStore::optionsKey();
    const bool external = ht::SettingsStore::readDword(options, QStringLiteral("Use External IP")).value_or(0) == 1;
    const std::optional<quint32> chosenPort = ht::SettingsStore::readDword(options, portSetting());
    bool listening = false;
    if (external) {
        const QHostAddress address = externalAddress();
        for (int attempt = 0; attempt < 20 && !listening; ++attempt)
            listening = listen(address, quint16(QRandomGenerator::global()->bounded(33000, 50000)));
    } else if (chosenPort) {
        listening = listen(QHostAddress(QHostAddress::LocalHost), quint16(*chosenPort));
    } else {
        // Another user's program may hold the usual port: any free one serves, as the viewer is told which.
        listening = listen(QHostAddress(QHostAddress::LocalHost), kDefaultPort) ||
                    listen(QHostAddress(QHostAddress::LocalHost), 0);
    }
    if (!listening)
        ht::tellWhenFree(QStringLiteral("There has been a problem setting up the reporting system; Please contact "
                                        "Habitrack Software technical support to resolve this issue. Error 5009.%1")
                             .arg(int(serverError())),
                         ht::PromptIcon::Error);
    return listening;
}

QString ReportServer::issueToken()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString token = QString::fromLatin1(bytes.toHex());
    const QMutexLocker guard(&m_tokensLock);
    m_tokens.insert(token);
    return token;
}

bool ReportServer::isIssued(const QString& token) const
{
    const QMutexLocker guard(&m_tokensLock);
    return !token.isEmpty() && m_tokens.contains(token);
}

void ReportServer::incomingConnection(qintptr socketDescriptor)
{
    auto* connection = new ReportConnection(*this, socketDescriptor);
    m_connections.push_back(connection);
    connection->start();
}

}  // namespace ht::reports
