#pragma once
// The database session: one per running program, owned by the main program
// and handed by pointer to every module, view, control and record.

#include "core/db/connection_db.h"
#include "core/db/result_set.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <vector>

class QWidget;
namespace ht {
class ConnectionTurn;
class MachineLock;
class TransactionScope;
}  // namespace ht

// A user's record-level list permission for one table id.
struct LISTACCESS {
    QString ids;  // record ids joined by ", ", or "-1"
    int all = 0;  // 1 when every record is allowed
};

// Thrown by RunQuery when a statement fails with an error that is not tolerated.
struct QueryFailure {
    int status;
};

class DBPERM {
    // The wait dialog runs a statement on its worker thread with RunQuery and
    // the session's failure handling.
    friend class CQuery;
    // A transaction holds the connection lock for its span and keeps its
    // state on the session.
    friend class ht::ConnectionTurn;
    friend class ht::TransactionScope;

public:
    static constexpr int kRightsCount = 600;
    static constexpr int kListTables = 6;

    struct PendingResult {
        QString text;
        CResultSet result;
    };
    struct LastQuery {
        QString text;
        int lastReturn = 0;
        CResultSet lastResult;
        int lastReused = 0;
        QString resultText;  // the statement lastResult came from
    };

    DBPERM();
    // A session is copied onto another only by assignment, which keeps the
    // target's own connector.
    DBPERM(const DBPERM&) = delete;
    virtual ~DBPERM();
    DBPERM& operator=(const DBPERM& other);
    void Copy(const DBPERM& other);

    // Connection. `host` is one server or a list of a cluster's nodes
    // (core/db/host_list.h): the first node that answers, from the one last
    // used, is kept; GetHost gives the text as it was given.
    virtual int Connect(QString host, QString user, QString password, QString database);
    virtual QString GetUser() const;
    virtual QString GetHost() const;
    // The node of the host's list connected to last (from 0; 0 for a single host).
    int NodeInUse() const { return m_node; }
    // Whether `name` is one of the hosted service's servers (the options' two host settings).
    bool IsHostedServiceHost(const QString& name) const;
    virtual QString GetHTVersion() const;
    virtual unsigned long GetAffectedRows();
    virtual QString GetPassword();
    virtual bool ConnectError();
    virtual bool IsConnected();
    virtual QString GetDatabase();
    virtual QString GetServerVersion();
    virtual bool SetSSL(QString key, QString certificate, QString authority);
    virtual bool EndSession();
    virtual bool ssl_enabled();
    bool InQuery() const { return inQuery; }
    // Counts the connections Connect has made: a transaction begun on an
    // earlier one went with it.
    unsigned ConnectionGeneration() const { return m_connectionGeneration; }

    // Statements. The result of a SELECT, SHOW or CALL stays pending until
    // GetResult collects it (by its text, or the oldest for an empty text). A
    // SELECT or SHOW identical to the previous statement is answered from it
    // unless the setting "use_last_query" is "0".
    virtual CResultSet GetResult(const QString& text);
    // `tolerated`: 0 never reports; otherwise every error but that number is
    // handled here (a lost connection is re-established and the statement run
    // again, any other failure goes to the problem report and gives 0).
    virtual int PerformQuery(const QString& text, QWidget* parent, int tolerated);
    virtual CResultSet MakeResultSet(const QString& text, QWidget* parent = nullptr);
    // Never reports, never reconnects: the caller reads LastError.
    virtual int PerformQuickQuery(const QString& text);
    // The error of the last statement. A statement the session gave up on
    // (lost with its connection, not run again after a reconnect, reported)
    // keeps its error here until the next statement starts, even though the
    // reconnect's own statements succeeded.
    int LastError();
    QString LastErrorMessage();
    int LastInsertID();

    // Escaping for SQL: quote, double quote and backslash get a backslash, the
    // zero character becomes backslash and "0".
    static int EscapeString(QString& s);                       // in place; the new length
    static int EscapeString(QString& out, const QString& in);  // appends; characters appended
    static QByteArray EscapeString(const QByteArray& utf8);    // bytes
    // Text that holds any character beyond ASCII: already a complete hex
    // literal of its UTF-8 bytes (X'..'), whatever `quote` says. Plain ASCII
    // text: escaped, and between quotes when `quote` is true. Never put the
    // result between quotes yourself; a caller that wants a quoted text
    // literal uses ht::sqlText (core/records/sql_values.h).
    static QString RetEscapeString(const QString& s, bool quote);

    // The next statement reaches the server even when it repeats the last
    // one: for reads that must see rows another screen or client changed.
    void ForgetLastQuery() { lastQuery.text.clear(); }

    // Settings, rights and list permissions
    void RecreateListperms();

    // Members read and written directly by the rest of the system.
    QString host;
    QString user;
    QString version;
    bool inQuery = false;
    std::vector<PendingResult> pendingResults;
    LastQuery lastQuery;
    LISTACCESS listPerms[kListTables];
    std::vector<int> rights;          // use rights.at(i): out-of-range indexes throw
    QHash<QString, QString> options;  // a missing name reads as empty text (operator[] creates it)
    ConnectionDB* connection = nullptr;

protected:
    virtual void StartSession() {}
    virtual int RunQuery(const QString& text, int tolerated);
    virtual CResultSet CreateResult();
    virtual bool DoConnect(QString host, QString user, QString password, QString database, int port);

    static int AddColumn(CResultSet& set, const COLUMN& column) { return set.AddColumn(column); }
    static int AddRowToCache(CResultSet& set, char** fields, const std::vector<unsigned long>& lengths,
                             const CColumnList& columns)
    {
        return set.AddRowToCache(fields, lengths, columns);
    }
    static void RemoveAllColumns(CResultSet& set) { set.GetColumnList().Empty(); }
    static void SetRowCount(CResultSet& set, int count) { set.SetRowCount(count); }

private:
    // The machine-wide lock that every use of the connection takes in turn.
    static ht::MachineLock& ConnectionLock();
    // Connect; `nextNode` starts with the node after the one last used, as
    // after a lost connection.
    int ConnectToNodes(QString hostName, QString userName, QString password, QString database, bool nextNode);
    // `reconnected`: this call has already reconnected once for its statement.
    int PerformQueryOnce(const QString& text, QWidget* parent, int tolerated, bool reconnected);
    int HandleQueryFailure(const QString& text, QWidget* parent, int tolerated, bool reconnected);
    // Ends a statement that was not run (or whose run is lost): it reads as
    // failed with `error` until the next statement starts. Gives 0, the status
    // of a failed statement.
    int GiveUpStatement(int error, const QString& message);
    void ReportFailedStatement(const QString& text, const QString& error);
    bool UseLastQuery() const;
    void LoadRights();
    void LoadSettings();
    void LoadCompany();

    // The error of the statement given up on last; 0 once another one runs.
    int m_givenUpError = 0;
    QString m_givenUpMessage;

    std::atomic<unsigned> m_connectionGeneration{0};
    int m_node = 0;  // the node of `host` last connected to, or tried
    // The outermost transaction scope open on this session, and the
    // connection it began on.
    std::atomic<ht::TransactionScope*> m_transaction{nullptr};
    unsigned m_transactionGeneration = 0;
    bool m_failureAllowed = false;  // the statement running may fail without failing the transaction
};
