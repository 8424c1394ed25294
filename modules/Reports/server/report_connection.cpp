/*
 * Serves one viewer from its own thread: reads bytes, cuts them into commands and answers them in
 * turn. The first command must present a token the server issued; it is answered with the
 * parameter dataset, and later ones go to answerCommand and then afterReply. Replies leave through
 * SendInChunks, which blocks this thread until they are sent. The server's semaphore, shared by
 * the connections, limits how many commands run at once.
 */
#include "modules/Reports/server/report_connection.h"

#include "core/text/string_printf.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_dataset.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/server/server_command.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCoreApplication>
#include <QSemaphoreReleaser>
#include <QTcpSocket>

namespace ht::reports {

namespace {

// Hands a link to the frame on the UI thread, where links are followed.
void openLinkOnUiThread(const QString& link)
{
    QObject* application = QCoreApplication::instance();
    if (!application)
        return;
    // Queued, so the connection's thread does not wait for the frame. The lambda runs after this
    // function has returned, which is why it holds its own copy of the link.
    QMetaObject::invokeMethod(
        application,
        [link] {
            if (ht::HostFrame* frame = ht::hostFrame())
                frame->openLink(link);
        },
        Qt::QueuedConnection);
}

}  // namespace

// A reply of 10000 bytes goes out as 4096, 4096 and 1808. The kind changes only the diagnostics,
// not what is sent.
bool SendInChunks(QIODevice& socket, const QByteArray& bytes, ReplyKind kind)
{
    QString error;
    for (qsizetype offset = 0; offset < bytes.size(); offset += CClientSocket::kChunkBytes) {
        if (kind == ReplyKind::Result)
            StringPrintfCout(QStringLiteral("sending data, %d of %d"), int(offset), int(bytes.size()));
        else
            StringPrintfCout(QStringLiteral("in loop"));
        const qsizetype size = std::min<qsizetype>(CClientSocket::kChunkBytes, bytes.size() - offset);
        // Only the first error is kept, as later ones would hide the cause.
        if (socket.write(bytes.constData() + offset, size) != size && error.isEmpty())
            error = socket.errorString();
    }
    // The 30 seconds apply to each wait, not to the whole reply, so a slow viewer that keeps
    // reading is not cut off.
    while (error.isEmpty() && socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(30000))
            error = socket.errorString();
    if (kind == ReplyKind::Parameters)
        StringPrintfCout(QStringLiteral("Out of it"));
    if (error.isEmpty())
        return true;
    // The system's text for the error, as the socket gives it.
    ht::PromptService::show(error.left(255), ht::PromptButtons::Ok, ht::PromptIcon::None);
    return false;
}

bool SendParameterDataset(QIODevice& socket, DBPERM* session, ReportVariables& variables,
                          const std::function<void(std::map<QString, QString>&)>& change)
{
    // Built, and the variables' lock let go, before the viewer is waited on.
    const QByteArray dataset = parameterDataset(session, variables, QDate::currentDate(), change).toUtf8();
    return SendInChunks(socket, dataset, ReplyKind::Parameters);
}

CClientSocket::CClientSocket(CReportSocket& server, qintptr socketDescriptor)
    : m_server(server), m_descriptor(socketDescriptor)
{
}

CClientSocket::~CClientSocket()
{
    // Must be set before the wait, or run would go on as long as the viewer stays connected. A
    // command already running is finished first.
    m_stop = true;
    wait();
}

void CClientSocket::run()
{
    // Created here and not as a member, because a socket has to be used in the thread it belongs
    // to.
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(m_descriptor))
        return;
    QByteArray pending;
    bool admitted = false;
    while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
        // The short wait lets a stop be noticed within about 100 ms. Bytes can also have come in
        // while a reply was being sent, so buffered data counts even when the wait reports nothing
        // new.
        if (!socket.waitForReadyRead(100) && socket.bytesAvailable() == 0)
            continue;
        StringPrintfCout(QStringLiteral("In onreceive\n"));
        const QByteArray received = socket.readAll();
        StringPrintfCout(QStringLiteral("no error, size %d\n"), int(received.size()));
        pending += received;
        // What follows the last end byte stays in pending until the next read completes it.
        qsizetype end;
        while ((end = pending.indexOf(kEndOfCommand)) >= 0) {
            // Cut at the byte, then decode: a character's bytes may come in two reads.
            const QString text = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (!admitted) {
                // The token is the text after the six characters of "token "; anything else as
                // first command drops the connection without a reply.
                if (!text.startsWith(QLatin1String("token ")) || !m_server.isIssued(text.mid(6))) {
                    socket.abort();
                    return;
                }
                admitted = true;
                SendParameterDataset(socket, m_server.session(), ReportVariables::instance());
                continue;
            }
            StringPrintfCout(QStringLiteral("passed maybreak\n"));
            // The session is asked for anew for each command, so one set after the viewer
            // connected is used from then on.
            const CommandContext context{m_server.session(), &ReportVariables::instance(), openLinkOnUiThread, &socket};
            {
                // A command holds its place until its reply has gone out.
                m_server.commandSlots().acquire();
                const QSemaphoreReleaser slot(m_server.commandSlots());
                answerCommand(text, context);
            }
            // Runs after the slot is free again, so this work does not hold up other viewers'
            // commands.
            afterReply(text, context);
        }
        StringPrintfCout(QStringLiteral("done, in_loop=%d\n"),
                         CReportSocket::kMaxRunningCommands - m_server.commandSlots().available());
    }
    StringPrintfCout(QStringLiteral("closing"));
}

}  // namespace ht::reports
