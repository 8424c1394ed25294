#pragma once
// The data server the report viewer reads through: it listens on this
// computer (or, with "Use External IP", on the host's address) and gives each
// connection a thread of its own. A connection's first command must be
// "token " and a token a launch issued; any other is closed unanswered.

#include <QHostAddress>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QString>
#include <QTcpServer>

#include <atomic>
#include <vector>

class DBPERM;

namespace ht::reports {

class CClientSocket;

class CReportSocket : public QTcpServer {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 48145;
    static constexpr int kMaxRunningCommands = 31;
    static constexpr int kBacklog = 5;
    // A DWORD under the options key: the port to listen on (0 any free one).
    static QString portSetting() { return QStringLiteral("Report Server Port"); }

    explicit CReportSocket(QObject* parent = nullptr);
    ~CReportSocket() override;

    // Listens as the settings say; false with the error shown when it cannot
    // (Error 5008 when the socket cannot be made on its address, 5009 when it
    // cannot listen, each with the system's error number).
    bool start();

    // Read by each command as it runs, so connections made before the session came still get it.
    void setSession(DBPERM* session) { m_session.store(session); }
    DBPERM* session() const { return m_session.load(); }

    // A new random token for one viewer.
    QString issueToken();
    bool isIssued(const QString& token) const;

    // At most kMaxRunningCommands commands run at once; the rest wait their turn.
    QSemaphore& commandSlots() { return m_commandSlots; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    enum class FailedStep { Create, Listen };
    bool listenOn(const QHostAddress& address, quint16 port);

    FailedStep m_failedStep = FailedStep::Create;
    int m_failedError = 0;
    std::atomic<DBPERM*> m_session{nullptr};
    mutable QMutex m_tokensLock;
    QSet<QString> m_tokens;
    QSemaphore m_commandSlots{kMaxRunningCommands};
    std::vector<CClientSocket*> m_connections;
};

}  // namespace ht::reports
