/*
 * Stands between a session and its connection and passes calls on to the inner one, except for a
 * COMMIT that is due to fail: that one becomes a rollback and is answered as a deadlock. Two
 * counters pick the COMMIT, first those to let through, then those to refuse. After a refusal the
 * error and result calls answer for it until the next Query, Connect, Close or SelectDatabase. The
 * wrapper sits in the session from constructor to destructor, so the session must outlive it.
 */
#include "tests/support/conflict_injection.h"

#include "core/db/connection_db.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"

#include <atomic>

namespace ht::test {

// The session's connection with its COMMITs answered here when asked to fail.
class ConflictInjection::Connection : public ConnectionDB {
public:
    explicit Connection(ConnectionDB* inner) : m_inner(inner) {}

    // Atomic, so that one thread may set or read the counters while another commits. A negative
    // toFail is never counted down and so refuses without end.
    std::atomic<int> toPass{0};
    std::atomic<int> toFail{0};
    std::atomic<int> commits{0};
    std::atomic<int> refused{0};
    std::function<void()> refusedHook;

    int Query(const QByteArray& statement, int tolerated) override
    {
        m_refused = false;
        // Only the bare word counts, in any case and with blanks around it; "COMMIT;" would go to
        // the server uncounted.
        if (statement.trimmed().compare("COMMIT", Qt::CaseInsensitive) == 0) {
            ++commits;
            // After failCommits(1, 2) two COMMITs pass, the third takes toFail from 1 to 0 and is
            // refused, and the fourth passes.
            if (toPass > 0) {
                --toPass;
            } else if (toFail != 0) {
                if (toFail > 0)
                    --toFail;
                ++refused;
                // As the cluster does: nothing of the transaction stays.
                m_inner->Query(QByteArrayLiteral("ROLLBACK"), 0);
                if (refusedHook)
                    refusedHook();
                // Set after the hook, because a statement the hook sends through this same wrapper
                // would clear the flag and the refusal would be lost.
                m_refused = true;
                return 0;
            }
        }
        return m_inner->Query(statement, tolerated);
    }
    int LastError() override { return m_refused ? kDeadlockError : m_inner->LastError(); }
    QString LastErrorMessage() override
    {
        return m_refused ? QStringLiteral("Deadlock found when trying to get lock; try restarting transaction")
                         : m_inner->LastErrorMessage();
    }
    bool ConnectError() override { return !m_refused && m_inner->ConnectError(); }
    ResultHandle StoreResult() override { return m_refused ? nullptr : m_inner->StoreResult(); }
    unsigned long GetAffectedRows() override { return m_refused ? 0 : m_inner->GetAffectedRows(); }
    bool Connect(QString h, QString u, QString p, QString d, int port) override
    {
        m_refused = false;
        return m_inner->Connect(h, u, p, d, port);
    }
    void Close() override
    {
        m_refused = false;
        m_inner->Close();
    }
    bool SelectDatabase(QString database) override
    {
        m_refused = false;
        return m_inner->SelectDatabase(database);
    }

    bool HasNativeInsertId() override { return m_inner->HasNativeInsertId(); }
    int GetInsertId() override { return m_inner->GetInsertId(); }
    QString GetPassword() override { return m_inner->GetPassword(); }
    QString GetDatabase() override { return m_inner->GetDatabase(); }
    bool IsConnected() override { return m_inner->IsConnected(); }
    QString GetServerVersion() override { return m_inner->GetServerVersion(); }
    bool SetSSL(QString k, QString c, QString a) override { return m_inner->SetSSL(k, c, a); }
    bool ssl_enabled() override { return m_inner->ssl_enabled(); }
    bool RequireVerifiedTLS(QString authorityFile) override { return m_inner->RequireVerifiedTLS(authorityFile); }
    int GetRowCount(ResultHandle handle) override { return m_inner->GetRowCount(handle); }
    std::vector<COLUMN> GetFields(ResultHandle handle) override { return m_inner->GetFields(handle); }
    char** FetchRow(ResultHandle handle, std::vector<unsigned long>& lengths) override
    {
        return m_inner->FetchRow(handle, lengths);
    }
    void FreeResult(ResultHandle handle) override { m_inner->FreeResult(handle); }
    QString GetConnectorName() override { return m_inner->GetConnectorName(); }
    void PrepareSSL() override { m_inner->PrepareSSL(); }

    ConnectionDB* inner() const { return m_inner; }

private:
    // Borrowed from the session and never deleted here; the destructor of ConflictInjection hands
    // it back.
    ConnectionDB* m_inner;
    bool m_refused = false;  // the last statement was a COMMIT refused here
};

ConflictInjection::ConflictInjection(DBPERM& session)
    : m_session(session), m_connection(std::make_unique<Connection>(session.connection))
{
    m_session.connection = m_connection.get();
}

ConflictInjection::~ConflictInjection() { m_session.connection = m_connection->inner(); }

void ConflictInjection::failCommits(int count, int passing)
{
    // Set before toFail, so that a COMMIT from another thread between the two lines is not refused
    // ahead of its turn.
    m_connection->toPass = passing;
    m_connection->toFail = count;
}

void ConflictInjection::whenRefused(std::function<void()> hook) { m_connection->refusedHook = std::move(hook); }

int ConflictInjection::commits() const { return m_connection->commits; }

int ConflictInjection::refusedCommits() const { return m_connection->refused; }

}  // namespace ht::test
