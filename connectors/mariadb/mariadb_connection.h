#pragma once
// ConnectionDB over MariaDB Connector/C: the connector plug-in of the program.

#include "core/db/connection_db.h"

#include <QByteArray>
#include <QString>

struct st_mysql;

class MariaDbConnection : public ConnectionDB {
public:
    MariaDbConnection();
    ~MariaDbConnection() override;
    MariaDbConnection(const MariaDbConnection&) = delete;
    MariaDbConnection& operator=(const MariaDbConnection&) = delete;

    bool HasNativeInsertId() override { return true; }
    int GetInsertId() override;
    int LastError() override;
    QString LastErrorMessage() override;
    QString GetPassword() override { return m_password; }
    QString GetDatabase() override { return m_database; }
    bool IsConnected() override { return m_mysql && m_connected; }
    bool SelectDatabase(QString database) override;
    void Close() override;
    QString GetServerVersion() override;
    bool SetSSL(QString key, QString certificate, QString authority) override;
    bool ssl_enabled() override;
    bool RequireVerifiedTLS(QString authorityFile) override;
    ResultHandle StoreResult() override;
    int GetRowCount(ResultHandle handle) override;
    std::vector<COLUMN> GetFields(ResultHandle handle) override;
    char** FetchRow(ResultHandle handle, std::vector<unsigned long>& lengths) override;
    void FreeResult(ResultHandle handle) override;
    bool FinishStatement() override;
    QString GetConnectorName() override;
    bool ConnectError() override;
    int Query(const QByteArray& statement, int tolerated) override;
    unsigned long GetAffectedRows() override;
    bool Connect(QString host, QString user, QString password, QString database, int port) override;
    void PrepareSSL() override;

private:
    void clearError();
    void setClientError(int number, const QString& message);
    // Notes whether the client library's last error means the server is gone.
    void noteFailure();
    bool setUpSession();
    void discardPendingResults();
    void forgetPassword();

    st_mysql* m_mysql = nullptr;
    bool m_connected = false;
    bool m_lost = false;  // the last failure lost the connection
    int m_clientError = 0;  // an error of this connector itself (no connection, no memory)
    QString m_clientErrorMessage;
    QString m_password;  // kept in memory only, to reconnect
    QString m_database;
    // TLS material for every following Connect; written to private files only
    // while connecting.
    QByteArray m_sslKey, m_sslCertificate, m_sslAuthority;
    // Encryption asked for by the user, the server's certificate checked
    // against this file's authorities (the system's when empty).
    bool m_verifiedTls = false;
    QByteArray m_authorityFile;
};
