#pragma once
// The interface that a database connector plug-in ("connector_*.so", export
// ConnectionObject) implements. The session reaches the database only
// through it and never sees the client library's own types.

#include "core/db/column.h"
#include "core/modules/module_export.h"

#include <QByteArray>
#include <QString>
#include <vector>

using ResultHandle = void*;

class ConnectionDB {
public:
    virtual ~ConnectionDB() = default;

    virtual bool HasNativeInsertId() = 0;
    virtual int GetInsertId() = 0;
    // Error number of the last operation, 0 for none.
    virtual int LastError() = 0;
    virtual QString LastErrorMessage() = 0;
    virtual QString GetPassword() = 0;
    virtual QString GetDatabase() = 0;
    virtual bool IsConnected() = 0;
    virtual bool SelectDatabase(QString database) = 0;
    virtual void Close() = 0;
    virtual QString GetServerVersion() = 0;
    // TLS material (PEM texts) for the next Connect.
    virtual bool SetSSL(QString key, QString certificate, QString authority) = 0;
    virtual bool ssl_enabled() = 0;
    // Asks every following Connect for an encrypted connection to a server whose
    // certificate is checked: against the authorities of the PEM file
    // `authorityFile`, or the system's when empty. False when this connector
    // cannot; PrepareSSL forgets it.
    virtual bool RequireVerifiedTLS(QString /*authorityFile*/) { return false; }
    // Rows of the last statement; null when it returned none.
    virtual ResultHandle StoreResult() = 0;
    // Below 0 for no result.
    virtual int GetRowCount(ResultHandle handle) = 0;
    virtual std::vector<COLUMN> GetFields(ResultHandle handle) = 0;
    // The next row's values (a null entry for SQL NULL), with `lengths` resized
    // to the column count; null after the last row. Valid until the next call.
    virtual char** FetchRow(ResultHandle handle, std::vector<unsigned long>& lengths) = 0;
    virtual void FreeResult(ResultHandle handle) = 0;
    // Reads what the last statement left after its rows (a procedure's further
    // results): false when the statement failed in them, LastError saying how.
    virtual bool FinishStatement() { return true; }
    virtual QString GetConnectorName() = 0;
    // True when the last failure lost the connection.
    virtual bool ConnectError() = 0;
    // Runs one statement (UTF-8): nonzero on success, 0 on failure.
    // `tolerated` is carried for the session's rules; the connector never raises.
    virtual int Query(const QByteArray& statement, int tolerated) = 0;
    virtual unsigned long GetAffectedRows() = 0;
    virtual bool Connect(QString host, QString user, QString password, QString database, int port) = 0;
    virtual void PrepareSSL() = 0;
};

// The one export of every connector plug-in: a new connection object owned by the caller.
using ConnectionObjectFn = ConnectionDB* (*)();

namespace ht {
inline constexpr ModuleExport<ConnectionObjectFn> kConnectionObject{"ConnectionObject"};
}  // namespace ht
