#pragma once
// An HTTP server on 127.0.0.1 for tests of the program's HTTP road. It runs
// on a thread of its own, because the client blocks the test's thread, and
// takes each request whole (headers and the body its Content-Length names).
// Made with a status and body, it takes one request and answers 200 (or the
// status it is given, with the body it is given), or stays silent when told
// to so that the client's timeout shows. Made with a map of paths, it answers
// every request by its path (query included) until it is destroyed, one
// connection at a time: 404 for a path it does not know.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDeadlineTimer>

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include <sys/socket.h>

namespace ht::test {

class LocalHttpServer {
public:
    struct Request {
        QByteArray head;  // request line and headers
        QByteArray body;
        bool received = false;
    };

    // An answer to one path.
    struct Reply {
        int status = 200;
        QByteArray body;
        // Sent in place of the status line and headers when set (ended by the
        // blank line), so that a test can announce a length the body lacks.
        QByteArray head;
        // Sends the head and this many bytes of the body, then holds the
        // connection until the client leaves or the server is destroyed; -1
        // sends it all.
        qsizetype stallAfter = -1;
        // Drops the connection with a reset in place of any answer.
        bool reset = false;
    };

    explicit LocalHttpServer(bool answer = true, int status = 200, const QByteArray& answerBody = QByteArray())
        : m_answer(answer), m_status(status), m_answerBody(answerBody)
    {
        start(false);
    }
    explicit LocalHttpServer(std::map<QByteArray, Reply> replies) : m_replies(std::move(replies)) { start(true); }

    // The requests answered from the map so far, in order.
    std::vector<Request> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // Waits until `count` requests have come (up to `ms`); false when they did not.
    bool waitForRequests(size_t count, int ms = 60000) const
    {
        QMutexLocker lock(&m_mutex);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (m_requests.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !m_arrived.wait(&m_mutex, QDeadlineTimer(left.count())))
                return m_requests.size() >= count;
        }
        return true;
    }
    // The paths asked for so far, in order.
    std::vector<QByteArray> paths() const
    {
        std::vector<QByteArray> result;
        for (const Request& request : requests())
            result.push_back(request.head.split(' ').value(1));
        return result;
    }
    ~LocalHttpServer()
    {
        m_stop = true;
        m_thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    QString url(const QString& path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // The request, once the server is done with it (waits up to `ms`).
    Request request(int ms = 10000)
    {
        if (m_done.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready)
            return {};
        return m_request;
    }

private:
    void start(bool many)
    {
        std::promise<quint16> port;
        std::future<quint16> portReady = port.get_future();
        m_thread = std::thread([this, &port, many] { many ? serveMany(port) : serve(port); });
        m_port = portReady.get();
    }

    // Reads one request whole; false when none came.
    bool readRequest(QTcpSocket* socket, Request& request)
    {
        QByteArray data;
        qsizetype headEnd = -1;
        qsizetype wanted = -1;
        while (!m_stop && (wanted < 0 || data.size() < wanted)) {
            if (!socket->waitForReadyRead(50) && socket->state() != QAbstractSocket::ConnectedState)
                break;
            data += socket->readAll();
            if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = data.left(headEnd).toLower();
                const qsizetype at = head.indexOf("content-length:");
                const qsizetype length =
                    at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                wanted = headEnd + 4 + length;
            }
        }
        request.head = data.left(headEnd);
        request.body = data.mid(headEnd + 4);
        request.received = headEnd >= 0;
        return request.received;
    }

    void serveMany(std::promise<quint16>& port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        while (!m_stop) {
            if (!server.waitForNewConnection(50))
                continue;
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                Request request;
                if (readRequest(socket, request)) {
                    const QByteArray path = request.head.split(' ').value(1);
                    const auto found = m_replies.find(path);
                    Reply reply = found != m_replies.end() ? found->second : Reply{404, "not here", {}, -1};
                    {
                        QMutexLocker lock(&m_mutex);
                        m_requests.push_back(request);
                    }
                    m_arrived.wakeAll();
                    if (reply.reset) {
                        // No lingering: closing sends the client a reset rather than an end of data.
                        const linger now{1, 0};
                        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                        socket->abort();
                        delete socket;
                        continue;
                    }
                    const QByteArray head = !reply.head.isEmpty()
                        ? reply.head
                        : "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\nContent-Length: "
                            + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
                    socket->write(head + (reply.stallAfter < 0 ? reply.body : reply.body.left(reply.stallAfter)));
                    while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(1000)) {}
                    while (reply.stallAfter >= 0 && !m_stop
                           && socket->state() == QAbstractSocket::ConnectedState)
                        socket->waitForReadyRead(50);
                    socket->disconnectFromHost();
                    if (socket->state() != QAbstractSocket::UnconnectedState)
                        socket->waitForDisconnected(1000);
                }
                delete socket;
            }
        }
    }

    void serve(std::promise<quint16>& port)
    {
        std::promise<void> done;
        m_done = done.get_future();
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        while (!m_stop && !server.waitForNewConnection(50)) {}
        if (QTcpSocket* socket = server.nextPendingConnection()) {
            readRequest(socket, m_request);
            done.set_value();
            if (m_answer) {
                socket->write("HTTP/1.1 " + QByteArray::number(m_status)
                              + " Answer\r\nContent-Length: " + QByteArray::number(m_answerBody.size())
                              + "\r\nConnection: close\r\n\r\n" + m_answerBody);
                socket->waitForBytesWritten(1000);
                socket->disconnectFromHost();
            } else {
                while (!m_stop)
                    socket->waitForReadyRead(50);
            }
            delete socket;
        } else {
            done.set_value();
        }
    }

    bool m_answer = true;
    int m_status = 200;
    QByteArray m_answerBody;
    std::map<QByteArray, Reply> m_replies;
    mutable QMutex m_mutex;
    mutable QWaitCondition m_arrived;
    std::vector<Request> m_requests;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    Request m_request;
    std::future<void> m_done;
    std::thread m_thread;
};

}  // namespace ht::test
