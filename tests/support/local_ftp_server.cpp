/*
 * A small FTP server on a loopback port, run on a thread of its own and serving one client at a
 * time from files held in memory. The test's thread fills the files and switches, and the server
 * thread reads them and records each command, all under one mutex. A transfer takes two steps:
 * PASV opens a second listening port, then NLST or RETR accepts one connection there, sends the
 * data and closes it. Waits on the control connection are cut into 50 ms pieces, so that the
 * destructor can stop the thread.
 */
#include "tests/support/local_ftp_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>

namespace ht::test {

namespace {

// Generous: the client is on the test's own thread and may be slow on a loaded machine.
constexpr int dataConnectionWaitMs = 60000;

// This thread runs no event loop, so the bytes leave only while a wait drives the socket. Gives up
// once a second passes without progress.
void ftpSend(QTcpSocket& socket, const QByteArray& bytes)
{
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {}
}

void ftpReply(QTcpSocket& socket, const QByteArray& text) { ftpSend(socket, text + "\r\n"); }

void ftpClose(QTcpSocket& socket)
{
    socket.disconnectFromHost();
    // waitForDisconnected may not be called on a socket that is already unconnected, hence the
    // check.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

}  // namespace

LocalFtpServer::LocalFtpServer(const QString& password) : m_password(password)
{
    // Lives on this stack frame, so the constructor must not return before the thread has set it.
    // By then the port is written too, and url() can use it without a lock.
    std::atomic<bool> ready{false};
    m_thread = std::thread([this, &ready] { serve(&m_port, &ready); });
    while (!ready)
        std::this_thread::yield();
}

LocalFtpServer::~LocalFtpServer()
{
    m_stop = true;
    m_thread.join();
}

void LocalFtpServer::addFile(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    std::lock_guard lock(m_mutex);
    // Stored without outer slashes, as the session looks paths up: "/pub/a.txt" becomes
    // "pub/a.txt".
    m_files[resolve(QString(), path)] = {bytes, modified};
}

void LocalFtpServer::dropMidTransfer(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_drops.insert(resolve(QString(), path));
}

void LocalFtpServer::answerSize(bool answer)
{
    std::lock_guard lock(m_mutex);
    m_answerSize = answer;
}

// Read once as a client is accepted, so a change touches later connections and not one already
// being served.
void LocalFtpServer::staySilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

QString LocalFtpServer::url() const { return QStringLiteral("ftp://127.0.0.1:%1").arg(m_port); }

QStringList LocalFtpServer::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

void LocalFtpServer::serve(quint16* port, std::atomic<bool>* ready)
{
    QTcpServer server;
    // Port 0 lets the system choose a free one, so that test programs running side by side do not
    // collide.
    server.listen(QHostAddress::LocalHost, 0);
    *port = server.serverPort();
    *ready = true;
    while (!m_stop) {
        if (!server.waitForNewConnection(50))
            continue;
        // The server is the socket's parent; held inside the loop, the socket is deleted first and
        // not twice.
        std::unique_ptr<QTcpSocket> control(server.nextPendingConnection());
        bool silent = false;
        {
            std::lock_guard lock(m_mutex);
            silent = m_silent;
        }
        if (silent) {
            // Keeps the connection open without even a greeting until the client leaves or the
            // server stops.
            while (!m_stop && control->state() == QAbstractSocket::ConnectedState)
                control->waitForReadyRead(50);
            continue;
        }
        session(*control);
        ftpClose(*control);
    }
}

// Waits for one whole command line. False means that the server is stopping or the client has
// gone; lines already received are still handed out after a disconnect.
bool LocalFtpServer::line(QTcpSocket& control, QByteArray& text)
{
    while (!control.canReadLine()) {
        if (m_stop)
            return false;
        if (!control.waitForReadyRead(50) && control.state() != QAbstractSocket::ConnectedState)
            return false;
    }
    text = control.readLine().trimmed();
    return true;
}

QString LocalFtpServer::resolve(const QString& cwd, const QString& argument) const
{
    // A leading slash makes the argument absolute. With cwd "pub", "a.txt" gives "pub/a.txt" and
    // "/a.txt" gives "a.txt"; the root is the empty string. Dots are not interpreted.
    QString path = argument.startsWith(QLatin1Char('/')) ? argument : cwd + QLatin1Char('/') + argument;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool LocalFtpServer::isFolder(const QString& path) const
{
    if (path.isEmpty())
        return true;
    // Folders exist only through the files below them. The added slash keeps "doc" from matching
    // "docs/a.txt".
    for (const auto& [name, file] : m_files)
        if (name.startsWith(path + QLatin1Char('/')))
            return true;
    return false;
}

void LocalFtpServer::session(QTcpSocket& control)
{
    ftpReply(control, "220 Test FTP ready");
    QString user;
    bool loggedIn = false;
    QString cwd;
    std::unique_ptr<QTcpServer> passive;
    QByteArray text;
    while (line(control, text)) {
        const qsizetype space = text.indexOf(' ');
        const QByteArray command = (space < 0 ? text : text.left(space)).toUpper();
        const QString argument = space < 0 ? QString() : QString::fromUtf8(text.mid(space + 1));
        // Held while the command is answered, so the test sees no half-made change; NLST and RETR
        // let go of it before they wait for the client.
        std::unique_lock lock(m_mutex);
        m_commands << QString::fromUtf8(text);
        if (command == "USER") {
            user = argument;
            ftpReply(control, "331 Password please");
        } else if (command == "PASS") {
            loggedIn = user == QLatin1String("anonymous") && argument == m_password;
            ftpReply(control, loggedIn ? "230 Logged in" : "530 Login incorrect");
        } else if (command == "QUIT") {
            ftpReply(control, "221 Bye");
            // The chain's order is the access rule: USER, PASS and QUIT come before the login
            // check, and the commands after it need a login.
            return;
        } else if (!loggedIn) {
            ftpReply(control, "530 Not logged in");
        } else if (command == "PWD") {
            ftpReply(control, "257 \"/" + cwd.toUtf8() + "\"");
        } else if (command == "CWD") {
            const QString target = resolve(cwd, argument);
            if (isFolder(target)) {
                cwd = target;
                ftpReply(control, "250 Folder changed");
            } else {
                ftpReply(control, "550 No such folder");
            }
        } else if (command == "TYPE") {
            ftpReply(control, "200 Type set");
        } else if (command == "REST") {
            ftpReply(control, "350 Restarting");
        } else if (command == "PASV") {
            passive = std::make_unique<QTcpServer>();
            passive->listen(QHostAddress::LocalHost, 0);
            // The port travels as two bytes: 50000 is sent as 195,80, since 195 * 256 + 80 =
            // 50000.
            const quint16 port = passive->serverPort();
            ftpReply(control,
                     "227 Entering Passive Mode (127,0,0,1," + QByteArray::number(port / 256) + ","
                         + QByteArray::number(port % 256) + ")");
        } else if (command == "SIZE" || command == "MDTM") {
            const auto file = m_files.find(resolve(cwd, argument));
            if (command == "SIZE" && !m_answerSize)
                ftpReply(control, "502 Not implemented");
            else if (file == m_files.end() || (command == "MDTM" && !file->second.modified.isValid()))
                ftpReply(control, "550 Not available");
            else if (command == "SIZE")
                ftpReply(control, "213 " + QByteArray::number(file->second.bytes.size()));
            else
                ftpReply(control,
                         "213 " + file->second.modified.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toUtf8());
        } else if (command == "NLST" || command == "RETR") {
            QByteArray data;
            bool drop = false;
            if (command == "NLST") {
                const QString folder = resolve(cwd, argument);
                // Lists direct children that are files: for folder "a", "a/x.txt" gives "x.txt",
                // while "a/b/y.txt" still has a slash after "a/" and is left out.
                for (const auto& [name, file] : m_files)
                    if (name.startsWith(folder.isEmpty() ? QString() : folder + QLatin1Char('/'))
                        && !name.mid(folder.isEmpty() ? 0 : folder.size() + 1).contains(QLatin1Char('/')))
                        data += name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).toUtf8() + "\r\n";
            } else {
                const QString path = resolve(cwd, argument);
                const auto file = m_files.find(path);
                if (file == m_files.end()) {
                    ftpReply(control, "550 No such file");
                    continue;
                }
                data = file->second.bytes;
                drop = m_drops.count(path) > 0;
            }
            // The data is copied by now. Keeping the lock through a wait of up to a minute would
            // block a test thread that calls commands() or addFile() and has yet to connect.
            lock.unlock();
            if (!passive || !passive->waitForNewConnection(dataConnectionWaitMs)) {
                ftpReply(control, "425 No data connection");
                continue;
            }
            // The server owns the sockets it hands out; this one outlives it.
            std::unique_ptr<QTcpSocket> channel(passive->nextPendingConnection());
            channel->setParent(nullptr);
            // One passive port serves one transfer; the next needs a new PASV or is answered 425.
            passive.reset();
            ftpReply(control, "150 Opening data connection");
            // Of 1001 bytes 500 are sent. Returning without the 226 makes serve() close the
            // control connection too, so the client sees the whole session break off.
            if (drop) {
                ftpSend(*channel, data.left(data.size() / 2));
                ftpClose(*channel);
                return;
            }
            ftpSend(*channel, data);
            // Closing the channel marks the end of the data for the client, so it comes before the
            // 226.
            ftpClose(*channel);
            ftpReply(control, "226 Transfer complete");
        } else {
            ftpReply(control, "502 Not implemented");
        }
    }
}

}  // namespace ht::test
