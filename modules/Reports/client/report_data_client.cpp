/*
 * Talks to the report data server over one socket, one command and one reply at a time. request
 * and requestBytes send a command and then collect bytes in m_pending until the closing dataset
 * tag arrives. Since a reply is recognised by its end alone, the reply to one command has to be
 * read before the next is sent.
 */
#include "modules/Reports/client/report_data_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <utility>

namespace {

const QByteArray kDatasetEnd = QByteArrayLiteral("</dataset>");

bool onUiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

}  // namespace

std::optional<QString> ReportDataClient::connectTo(const QString& host, quint16 port, const QString& token,
                                                   int timeoutMs)
{
    // Bytes left from an earlier connection would otherwise stand in front of the first reply.
    m_pending.clear();
    m_socket.connectToHost(host, port);
    if (!m_socket.waitForConnected(timeoutMs))
        return std::nullopt;
    return request(QStringLiteral("token ") + token, timeoutMs);
}

bool ReportDataClient::send(const QString& command)
{
    QByteArray bytes = command.toUtf8();
    bytes.append('\x04');
    if (m_socket.write(bytes) != bytes.size())
        return false;
    // waitForBytesWritten also returns false when nothing is left to write, so an empty buffer
    // counts as sent.
    return m_socket.waitForBytesWritten(10000) || m_socket.bytesToWrite() == 0;
}

std::optional<QString> ReportDataClient::request(const QString& command, int timeoutMs)
{
    const std::optional<QByteArray> reply = requestBytes(command, timeoutMs);
    return reply ? std::optional<QString>(QString::fromUtf8(*reply)) : std::nullopt;
}

std::optional<QByteArray> ReportDataClient::requestBytes(const QString& command, int timeoutMs)
{
    if (!send(command))
        return std::nullopt;
    return readReply(timeoutMs);
}

bool ReportDataClient::waitForData(int milliseconds)
{
    if (!onUiThread())
        return m_socket.waitForReadyRead(milliseconds);
    QCoreApplication::processEvents();
    // Waits at most 10 ms at a time, so that readReply's loop soon comes back to handle events
    // again.
    return m_socket.waitForReadyRead(std::min(milliseconds, 10));
}

std::optional<QByteArray> ReportDataClient::readReply(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Tested on the joined bytes, so an end tag split as "</data" and "set>" is still found.
    while (!m_pending.endsWith(kDatasetEnd)) {
        // The deadline and the connection are looked at only when no bytes are waiting, so data
        // that came before a disconnect is still read.
        if (m_socket.bytesAvailable() == 0) {
            if (deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState)
                return std::nullopt;
            waitForData(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        m_pending += m_socket.readAll();
    }
    // Hands over the reply and leaves the buffer empty for the next one.
    return std::exchange(m_pending, QByteArray());
}
