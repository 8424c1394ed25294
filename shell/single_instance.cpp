#include "shell/single_instance.h"

#include "platform/app_folders.h"
#include "platform/prompt_service.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QUrl>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

namespace ht {

namespace {

const QString kSwitch = QStringLiteral("switch");
const QString kQuit = QStringLiteral("quit");
const QString kCommand = QStringLiteral("command");
const QString kClosing = QStringLiteral("closing");
const QString kStaying = QStringLiteral("staying");
const QString kDone = QStringLiteral("done");

// Whether the other end of a connected local socket runs as this user.
bool peerIsSameUser(QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

void send(QLocalSocket& socket, const QString& kind, const QString& text)
{
    QDataStream out(&socket);
    out << kind << text;
    socket.flush();
}

// One message, when it has arrived whole.
bool receive(QLocalSocket& socket, QString& kind, QString& text)
{
    QDataStream in(&socket);
    in.startTransaction();
    in >> kind >> text;
    return in.commitTransaction();
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder) : m_folder(folder.isEmpty() ? runtimeFolder() : folder)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance() { m_server.close(); }

QString SingleInstance::promptText()
{
    return QStringLiteral("Another instance of the Habitrack client has been detected to already be running. Press "
                          "Yes if you would like to switch to it, and No if you would like to stop that instance and "
                          "start a new one.");
}

QString SingleInstance::commandFor(const QString& argument)
{
    if (argument.startsWith(QLatin1String("habitrack:"), Qt::CaseInsensitive))
        return QStringLiteral("link(\"%1\")").arg(argument);
    return QStringLiteral("[open(\"%1\")]").arg(QFileInfo(argument).absoluteFilePath());
}

SingleInstance::Outcome SingleInstance::settle(const QStringList& arguments)
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(QStringLiteral("habitrack.lock")));
    if (m_lock->tryLock(0))
        return listen() ? Outcome::Run : Outcome::End;

    // A client runs: only its own channel, of this user, is trusted.
    QLocalSocket socket;
    socket.connectToServer(QDir(m_folder).filePath(QStringLiteral("habitrack.socket")));
    if (!socket.waitForConnected(kAnswerTimeout) || !peerIsSameUser(socket))
        return Outcome::End;

    if (!arguments.isEmpty()) {
        for (const QString& argument : arguments)
            ask(socket, kCommand, commandFor(argument), kAnswerTimeout);
        return Outcome::End;
    }

    PromptRequest request;
    request.text = promptText();
    request.buttons = PromptButtons::YesNo;
    request.icon = PromptIcon::Question;
    request.defaultAnswer = IDNO;
    if (PromptService::show(request) == IDYES) {
        ask(socket, kSwitch, QString(), kAnswerTimeout);
        return Outcome::End;
    }
    // The running client's user may take a while over its own prompts.
    if (ask(socket, kQuit, QString(), -1) != kClosing)
        return Outcome::End;
    if (!m_lock->tryLock(kTakeOverTimeout))
        return Outcome::End;
    return listen() ? Outcome::Run : Outcome::End;
}

QString SingleInstance::ask(QLocalSocket& socket, const QString& kind, const QString& text, int timeout)
{
    send(socket, kind, text);
    const QDeadlineTimer deadline(timeout < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeout));
    QString answer, unused;
    while (!receive(socket, answer, unused)) {
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return QString();
        if (!socket.waitForReadyRead(deadline.isForever() ? -1 : int(deadline.remainingTime())))
            if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
                return QString();
    }
    return answer;
}

bool SingleInstance::listen()
{
    const QString name = QDir(m_folder).filePath(QStringLiteral("habitrack.socket"));
    // The lock is ours: a socket file left by an ended client is stale.
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket)
{
    // Only whole messages are read here. What a message asks for may open a
    // window with a loop of its own, in which this socket can end and be
    // deleted: that work runs later, from the event loop, with the socket held
    // so that its going away is seen.
    const QPointer<QLocalSocket> held(socket);
    QString kind, text;
    while (receive(*socket, kind, text)) {
        if (kind != kCommand && kind != kSwitch && kind != kQuit)
            continue;
        // A command and a switch are answered at once: the later start need
        // not wait for what they do. A quit is answered once this client knows.
        if (kind != kQuit)
            send(*socket, kDone, QString());
        deliver({kind, text, held});
        if (kind == kQuit)
            return;
    }
}

void SingleInstance::deliver(Request request)
{
    if (!m_startupDone) {
        m_held.push_back(std::move(request));
        return;
    }
    QMetaObject::invokeMethod(this, [this, request] { act(request); }, Qt::QueuedConnection);
}

void SingleInstance::startupDone()
{
    m_startupDone = true;
    std::vector<Request> held;
    held.swap(m_held);
    for (Request& request : held)
        deliver(std::move(request));
}

void SingleInstance::act(const Request& request)
{
    if (request.kind == kCommand) {
        emit commandReceived(request.text);
    } else if (request.kind == kSwitch) {
        if (m_mainWindow) {
            // Back to the size it had before it was minimised, maximised too.
            if (m_mainWindow->isMinimized())
                m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
            m_mainWindow->raise();
            m_mainWindow->activateWindow();
        }
    } else if (request.kind == kQuit) {
        answerQuit(request.socket);
    }
}

void SingleInstance::answerQuit(const QPointer<QLocalSocket>& socket)
{
    // The client's Exit asks its own questions first.
    const bool closing = m_quitHandler ? m_quitHandler() : false;
    if (socket) {
        send(*socket, closing ? kClosing : kStaying, QString());
        socket->waitForBytesWritten(kAnswerTimeout);
    }
    if (closing)
        emit quitting();
}

}  // namespace ht
