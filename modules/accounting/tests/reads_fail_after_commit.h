#pragma once
// The session's connection while alive, with every statement that holds
// `pattern` failing once a COMMIT has passed: what a page reads back right
// after its save fails as it would on a server that went away. The failing
// statement is sent as one the server refuses, so the session sees a real
// server error.
//
//   ReadsFailAfterCommit failing(session, "FROM sales ");
//   page.ValidateEntry();   // the save commits, its read back fails

#include "core/db/connection_db.h"
#include "core/db/dbperm.h"

#include <QByteArray>

namespace accounting::test {

class ReadsFailAfterCommit : public ConnectionDB {
public:
    ReadsFailAfterCommit(DBPERM& session, QByteArray pattern)
        : m_session(session), m_inner(session.connection), m_pattern(std::move(pattern))
    {
        m_session.connection = this;
    }
    ~ReadsFailAfterCommit() override { m_session.connection = m_inner; }
    ReadsFailAfterCommit(const ReadsFailAfterCommit&) = delete;
    ReadsFailAfterCommit& operator=(const ReadsFailAfterCommit&) = delete;

    // Statements refused here so far.
    int failed() const { return m_failed; }

    int Query(const QByteArray& statement, int tolerated) override
    {
        if (m_armed && statement.contains(m_pattern)) {
            ++m_failed;
            return m_inner->Query(QByteArrayLiteral("SELECT * FROM test_read_refused_here"), tolerated);
        }
        const int result = m_inner->Query(statement, tolerated);
        if (result != 0 && statement.trimmed().compare("COMMIT", Qt::CaseInsensitive) == 0)
            m_armed = true;
        return result;
    }

    bool HasNativeInsertId() override { return m_inner->HasNativeInsertId(); }
    int GetInsertId() override { return m_inner->GetInsertId(); }
    int LastError() override { return m_inner->LastError(); }
    QString LastErrorMessage() override { return m_inner->LastErrorMessage(); }
    QString GetPassword() override { return m_inner->GetPassword(); }
    QString GetDatabase() override { return m_inner->GetDatabase(); }
    bool IsConnected() override { return m_inner->IsConnected(); }
    bool SelectDatabase(QString database) override { return m_inner->SelectDatabase(database); }
    void Close() override { m_inner->Close(); }
    QString GetServerVersion() override { return m_inner->GetServerVersion(); }
    bool SetSSL(QString k, QString c, QString a) override { return m_inner->SetSSL(k, c, a); }
    bool ssl_enabled() override { return m_inner->ssl_enabled(); }
    bool RequireVerifiedTLS(QString authorityFile) override { return m_inner->RequireVerifiedTLS(authorityFile); }
    ResultHandle StoreResult() override { return m_inner->StoreResult(); }
    int GetRowCount(ResultHandle handle) override { return m_inner->GetRowCount(handle); }
    std::vector<COLUMN> GetFields(ResultHandle handle) override { return m_inner->GetFields(handle); }
    char** FetchRow(ResultHandle handle, std::vector<unsigned long>& lengths) override
    {
        return m_inner->FetchRow(handle, lengths);
    }
    void FreeResult(ResultHandle handle) override { m_inner->FreeResult(handle); }
    bool FinishStatement() override { return m_inner->FinishStatement(); }
    QString GetConnectorName() override { return m_inner->GetConnectorName(); }
    bool ConnectError() override { return m_inner->ConnectError(); }
    unsigned long GetAffectedRows() override { return m_inner->GetAffectedRows(); }
    bool Connect(QString h, QString u, QString p, QString d, int port) override
    {
        return m_inner->Connect(h, u, p, d, port);
    }
    void PrepareSSL() override { m_inner->PrepareSSL(); }

private:
    DBPERM& m_session;
    ConnectionDB* m_inner;
    QByteArray m_pattern;
    bool m_armed = false;
    int m_failed = 0;
};

}  // namespace accounting::test
