#pragma once
// One viewer's connection, served on a thread of its own: commands end with
// the byte 0x04 and run one after the other in the order they came, however
// the bytes were cut on the way; replies go out in UTF-8, in 4096-byte chunks.

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <map>

class DBPERM;
class QIODevice;

namespace ht::reports {

class CReportSocket;
class ReportVariables;

class CClientSocket : public QThread {
    Q_OBJECT
public:
    static constexpr char kEndOfCommand = '\x04';
    static constexpr int kChunkBytes = 4096;

    CClientSocket(CReportSocket& server, qintptr socketDescriptor);
    // Stops serving and waits for the thread.
    ~CClientSocket() override;

protected:
    void run() override;

private:
    CReportSocket& m_server;
    qintptr m_descriptor;
    std::atomic<bool> m_stop{false};
};

// A result dataset or the parameter dataset: each writes its own diagnostics.
enum class ReplyKind { Result, Parameters };

// Hands `bytes` to the viewer's socket in kChunkBytes chunks, then waits until
// it has sent them all. A chunk that cannot be handed over does not stop the
// others; the error is shown (once for the reply) and the connection stays.
// False when any part was not sent.
bool SendInChunks(QIODevice& socket, const QByteArray& bytes, ReplyKind kind = ReplyKind::Result);

// Updates the report variables (`change`, then the session's settings),
// builds the parameter dataset from them and sends it (report_dataset.h).
bool SendParameterDataset(QIODevice& socket, DBPERM* session, ReportVariables& variables,
                          const std::function<void(std::map<QString, QString>&)>& change = {});

}  // namespace ht::reports
