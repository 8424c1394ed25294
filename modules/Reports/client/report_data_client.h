#pragma once
// The viewer's side of the report data server: connects with its token, sends
// commands (UTF-8, each ended by 0x04) and reads each reply to the end of its
// dataset. Waiting on the UI thread keeps that thread's events going, so a
// server in the same process still accepts.

#include <QString>
#include <QTcpSocket>

#include <optional>

class ReportDataClient {
public:
    // Connects and presents `token`; the parameter dataset it answers with, or none.
    std::optional<QString> connectTo(const QString& host, quint16 port, const QString& token, int timeoutMs = 10000);
    // The reply to `command`, or none when the connection ends or the time runs out first.
    std::optional<QString> request(const QString& command, int timeoutMs = 30000);
    // The same reply as it came, in UTF-8: for a reader that parses bytes.
    std::optional<QByteArray> requestBytes(const QString& command, int timeoutMs = 30000);
    // Sends `command` without waiting for a reply (a command that has none).
    bool send(const QString& command);
    void close() { m_socket.abort(); }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

private:
    std::optional<QByteArray> readReply(int timeoutMs);
    bool waitForData(int milliseconds);

    QTcpSocket m_socket;
    QByteArray m_pending;
};
