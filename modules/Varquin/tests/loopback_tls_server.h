/*
 * Serves a single HTTPS exchange and keeps what the client sent. The constructor has openssl write
 * a key and certificate into a temporary folder, starts the thread and returns once the port is
 * known. serve() then takes a connection, does the handshake, reads head and body, and writes the
 * fixed answer. The server thread fills m_request, so request() waits on m_done before reading it.
 * Check ready() before using url(); the destructor sets m_stop and joins.
 */
#pragma once
// A one-connection HTTPS server on 127.0.0.1 with a certificate made for the
// test (openssl, a key and a self-signed certificate for 127.0.0.1): what a
// client that trusts only the system's authorities must refuse, and one that
// is told to trust this certificate takes. It runs on a thread of its own,
// because the client blocks the test's thread.

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <future>
#include <thread>

namespace ht::test {

class LoopbackTlsServer {
public:
    // Stays at its defaults when the handshake fails. If encrypted is true but head is empty, the
    // exchange ended before a complete head arrived.
    struct Request {
        bool encrypted = false;  // the handshake completed
        QByteArray head;
        QByteArray body;
    };

    explicit LoopbackTlsServer(const QByteArray& answerBody) : m_answerBody(answerBody)
    {
        QProcess openssl;
        openssl.setStandardOutputFile(QProcess::nullDevice());
        openssl.setStandardErrorFile(QProcess::nullDevice());
        // -nodes leaves the key without a passphrase, so serve() can load it straight from the
        // file. The subjectAltName entry carries the address that a client compares with the host
        // in the URL.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), certificateFile()});
        // A loaded machine may take a while to make the key; done as soon as it is.
        m_made = openssl.waitForFinished(120000) && openssl.exitStatus() == QProcess::NormalExit
            && openssl.exitCode() == 0;
        // Without a certificate no thread starts: m_port stays 0, ready() is false, and m_done
        // stays invalid, so request() returns at once.
        if (!m_made)
            return;
        std::promise<quint16> port;
        std::future<quint16> portReady = port.get_future();
        m_thread = std::thread([this, &port] { serve(port); });
        // serve() assigns m_done before it sets the port, so request() can use m_done as soon as
        // the constructor has returned.
        m_port = portReady.get();
    }
    ~LoopbackTlsServer()
    {
        // The loops in serve() test this flag between waits of at most 50 ms, so the thread ends
        // even if no client ever came. It uses the members, so it must be joined before they are
        // destroyed.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    // The key and certificate were made and the server listens.
    bool ready() const { return m_made && m_port != 0; }
    QString url(const QString& path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path); }
    QString certificateFile() const { return m_folder.filePath(QStringLiteral("bureau.pem")); }
    // What came, once the connection is over (waits up to `ms`).
    Request request(int ms)
    {
        // wait_for() does not consume the future, so a caller may ask again after a timeout. A
        // timeout yields a default Request.
        if (!m_done.valid() || m_done.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready)
            return {};
        return m_request;
    }

private:
    class Listener : public QTcpServer {
    public:
        qintptr pending = -1;

    protected:
        // Keeps the raw descriptor instead of letting QTcpServer wrap it in a plain QTcpSocket, so
        // that serve() can give it to a QSslSocket. While pending is -1 nobody has connected.
        void incomingConnection(qintptr descriptor) override { pending = descriptor; }
    };

    QString keyFile() const { return m_folder.filePath(QStringLiteral("bureau.key")); }

    void serve(std::promise<quint16>& port)
    {
        std::promise<void> done;
        m_done = done.get_future();
        Listener listener;
        // Port 0 lets the system pick a free one. serverPort() is 0 if listening failed, which
        // makes ready() false.
        listener.listen(QHostAddress::LocalHost, 0);
        port.set_value(listener.serverPort());
        while (!m_stop && listener.pending < 0)
            listener.waitForNewConnection(50);
        if (listener.pending >= 0) {
            QSslSocket socket;
            socket.setSocketDescriptor(listener.pending);
            QFile key(keyFile());
            key.open(QIODevice::ReadOnly);
            socket.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
            socket.setLocalCertificate(QSslCertificate::fromPath(certificateFile()).value(0));
            socket.startServerEncryption();
            while (!m_stop && !socket.isEncrypted() && socket.state() == QAbstractSocket::ConnectedState)
                socket.waitForEncrypted(50);
            m_request.encrypted = socket.isEncrypted();
            QByteArray data;
            qsizetype wanted = -1;
            while (m_request.encrypted && !m_stop && (wanted < 0 || data.size() < wanted)) {
                // A wait that only timed out goes on to a read that adds nothing; the loop breaks
                // when the connection is no longer up.
                if (!socket.waitForReadyRead(50) && socket.state() != QAbstractSocket::ConnectedState)
                    break;
                data += socket.readAll();
                const qsizetype headEnd = data.indexOf("\r\n\r\n");
                if (wanted < 0 && headEnd >= 0) {
                    const QByteArray head = data.left(headEnd).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    // 15 is the length of "content-length:", so "content-length: 12" yields 12,
                    // and a head without the header counts as an empty body. The search runs on a
                    // lower-case copy because header names may come in any case.
                    const qsizetype length = at < 0
                        ? 0
                        : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                    // The total to read: a head of 80 bytes, the 4 bytes of the blank line and a
                    // body of 12 make 96.
                    wanted = headEnd + 4 + length;
                    m_request.head = data.left(headEnd);
                }
            }
            if (wanted >= 0) {
                m_request.body = data.mid(m_request.head.size() + 4);
                socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_answerBody.size())
                             + "\r\nConnection: close\r\n\r\n" + m_answerBody);
                socket.flush();
                // This thread runs no event loop, so these waits push the answer out before the
                // disconnect.
                while (!m_stop && socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState)
                    socket.waitForBytesWritten(50);
                socket.disconnectFromHost();
            }
        }
        // Comes last, when m_request is final, because request() reads it as soon as this is set.
        done.set_value();
    }

    QTemporaryDir m_folder;
    QByteArray m_answerBody;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    Request m_request;
    std::future<void> m_done;
    std::thread m_thread;
};

}  // namespace ht::test
