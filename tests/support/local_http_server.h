#pragma once
// A one-request HTTP server on 127.0.0.1 for tests of the program's HTTP road.
// It runs on a thread of its own, because the client blocks the test's thread,
// takes one request whole (headers and the body its Content-Length names), and
// answers 200 (or the status it is given, with the body it is given), or
// stays silent when told to so that the client's timeout shows.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <future>
#include <thread>

namespace ht::test {

class LocalHttpServer {
public:
    struct Request {
        QByteArray head;  // request line and headers
        QByteArray body;
        bool received = false;
    };

    explicit LocalHttpServer(bool answer = true, int status = 200, const QByteArray& answerBody = QByteArray())
        : m_answer(answer), m_status(status), m_answerBody(answerBody)
    {
        std::promise<quint16> port;
        std::future<quint16> portReady = port.get_future();
        m_thread = std::thread([this, &port] { serve(port); });
        m_port = portReady.get();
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
    void serve(std::promise<quint16>& port)
    {
        std::promise<void> done;
        m_done = done.get_future();
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        while (!m_stop && !server.waitForNewConnection(50)) {}
        if (QTcpSocket* socket = server.nextPendingConnection()) {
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
                    const qsizetype length = at < 0
                        ? 0
                        : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                    wanted = headEnd + 4 + length;
                }
            }
            m_request.head = data.left(headEnd);
            m_request.body = data.mid(headEnd + 4);
            m_request.received = headEnd >= 0;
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

    bool m_answer;
    int m_status;
    QByteArray m_answerBody;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    Request m_request;
    std::future<void> m_done;
    std::thread m_thread;
};

}  // namespace ht::test
