/*
 * Wraps one client-library handle as the program's database connection, created through the
 * exported factory at the end. TLS settings are given first and outlive both Connect and Close;
 * Connect then opens the handle and sets the session modes. A statement goes through Query,
 * StoreResult, the row and field readers and FreeResult, then FinishStatement, which reads
 * whatever results remain. Failures are reported from two places: errors recorded by the connector
 * itself, which win, and otherwise the handle's own error. A failure that loses the connection
 * marks the object as not connected but keeps the handle, so its error can still be read.
 */
#include "connectors/mariadb/mariadb_connection.h"

#include <QDir>
#include <QTemporaryFile>
#include <errmsg.h>
#include <memory>
#include <mutex>
#include <mysql.h>
#include <mysqld_error.h>

namespace {

// Errors after which the server connection is gone.
bool isLostConnection(int error)
{
    return error == CR_SERVER_GONE_ERROR || error == CR_SERVER_LOST || error == CR_SERVER_LOST_EXTENDED
        || error == ER_CONNECTION_KILLED;
}

// The fill has to come before the clear, which only lets go of the buffer and would leave the
// secret's bytes in freed memory.
void wipe(QByteArray& bytes)
{
    bytes.fill('\0');
    bytes.clear();
}

// The client library reads TLS material only from files: each PEM text lives
// in a private file (owner-only) while a connection is made, then goes away.
class TlsFiles {
public:
    bool add(const QByteArray& pem, QByteArray& path)
    {
        // An absent PEM text counts as success and leaves the path empty, which Connect later
        // turns into a null option.
        if (pem.isEmpty())
            return true;
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/ht-tls-XXXXXX.pem"));
        if (!file->open())  // created with owner-only permissions
            return false;
        // The library opens the file by its path, so the bytes must have left Qt's write buffer
        // before the connection is made.
        if (file->write(pem) != pem.size() || !file->flush())
            return false;
        path = QFile::encodeName(file->fileName());
        // Holding the object keeps the file on disk: QTemporaryFile deletes it on destruction,
        // here when Connect returns.
        m_files.push_back(std::move(file));
        return true;
    }

    bool used() const { return !m_files.empty(); }

private:
    std::vector<std::unique_ptr<QTemporaryFile>> m_files;
};

// The library's initialisation is not thread-safe, so the first connection constructed runs it and
// others constructed meanwhile wait for it.
std::once_flag g_libraryInit;

}  // namespace

MariaDbConnection::MariaDbConnection()
{
    std::call_once(g_libraryInit, [] { mysql_library_init(0, nullptr, nullptr); });
}

MariaDbConnection::~MariaDbConnection()
{
    Close();
    // Close leaves the TLS settings in place for a later Connect, so the key material has to be
    // wiped separately here.
    PrepareSSL();
}

void MariaDbConnection::clearError()
{
    m_lost = false;
    m_clientError = 0;
    m_clientErrorMessage.clear();
}

void MariaDbConnection::setClientError(int number, const QString& message)
{
    m_clientError = number;
    m_clientErrorMessage = message;
}

void MariaDbConnection::noteFailure()
{
    // On an encrypted connection the client library reads the server's end of
    // it (a killed connection, a stopped server) as a TLS error: the
    // connection is as gone as a plain one, and is made anew the same way.
    const int error = LastError();
    if (isLostConnection(error) || error == CR_SSL_CONNECTION_ERROR) {
        m_connected = false;
        m_lost = true;
    }
}

// The flag is needed besides the error code: a TLS error noted by noteFailure means a lost
// connection, yet isLostConnection does not list it.
bool MariaDbConnection::ConnectError() { return m_lost || isLostConnection(LastError()); }

void MariaDbConnection::forgetPassword() { m_password.clear(); }

int MariaDbConnection::LastError()
{
    // The connector's own error comes first because it is often set when the handle is already
    // closed and null, or when the library was never called.
    if (m_clientError)
        return m_clientError;
    return m_mysql ? int(mysql_errno(m_mysql)) : 0;
}

QString MariaDbConnection::LastErrorMessage()
{
    if (m_clientError)
        return m_clientErrorMessage;
    return m_mysql ? QString::fromUtf8(mysql_error(m_mysql)) : QString();
}

int MariaDbConnection::GetInsertId() { return m_mysql ? int(mysql_insert_id(m_mysql)) : 0; }

unsigned long MariaDbConnection::GetAffectedRows()
{
    return m_mysql ? static_cast<unsigned long>(mysql_affected_rows(m_mysql)) : 0;
}

QString MariaDbConnection::GetConnectorName() { return QStringLiteral("MySQL C API (MariaDB Connector/C)"); }

QString MariaDbConnection::GetServerVersion()
{
    const char* version = m_mysql && m_connected ? mysql_get_server_info(m_mysql) : nullptr;
    return version ? QString::fromUtf8(version) : QString();
}

bool MariaDbConnection::Connect(QString host, QString user, QString password, QString database, int port)
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
    m_connected = false;
    clearError();
    // Kept for the session's reconnects, also after a failed attempt.
    m_password = password;
    m_database = database;

    m_mysql = mysql_init(nullptr);
    if (!m_mysql) {
        setClientError(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory for a new database connection"));
        return false;
    }
    const char* charset = "utf8mb4";
    // Must be set before connecting. Statements, names and messages are converted as UTF-8
    // throughout this class, so the session has to use the same encoding.
    mysql_optionsv(m_mysql, MYSQL_SET_CHARSET_NAME, charset);

    // Declared at function level so that the files still exist when mysql_real_connect reads them
    // further down.
    TlsFiles tls;
    if (!m_sslKey.isEmpty() || !m_sslCertificate.isEmpty() || !m_sslAuthority.isEmpty()) {
        QByteArray key, certificate, authority;
        if (!tls.add(m_sslKey, key) || !tls.add(m_sslCertificate, certificate) || !tls.add(m_sslAuthority, authority)) {
            setClientError(CR_SSL_CONNECTION_ERROR,
                           QStringLiteral("Cannot write the TLS certificates to a temporary file"));
            return false;
        }
        auto orNull = [](const QByteArray& path) { return path.isEmpty() ? nullptr : path.constData(); };
        // The library copies these paths, so the byte arrays may go out of scope before the
        // connection is made.
        mysql_ssl_set(m_mysql, orNull(key), orNull(certificate), orNull(authority), nullptr, nullptr);
    }
    if (m_verifiedTls) {
        const my_bool on = 1;
        mysql_optionsv(m_mysql, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(m_mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        // Set after mysql_ssl_set, so this file replaces the authority given through SetSSL when
        // both are present.
        if (!m_authorityFile.isEmpty())
            mysql_optionsv(m_mysql, MYSQL_OPT_SSL_CA, m_authorityFile.constData());
    }

    const QByteArray hostBytes = host.toUtf8(), userBytes = user.toUtf8(), databaseBytes = database.toUtf8();
    QByteArray passwordBytes = password.toUtf8();
    // CLIENT_MULTI_RESULTS lets a CALL return result sets. Multiple statements are not enabled, so
    // each Query carries exactly one. On failure the handle stays open, because LastError reads
    // the reason from it; the next Connect or Close frees it.
    MYSQL* connected = mysql_real_connect(m_mysql, hostBytes.constData(), userBytes.constData(),
                                          passwordBytes.constData(),
                                          database.isEmpty() ? nullptr : databaseBytes.constData(), unsigned(port),
                                          nullptr, CLIENT_MULTI_RESULTS);
    wipe(passwordBytes);
    if (!connected)
        return false;
    // TLS was asked for: a server that does not offer it gets no statement in the clear.
    if ((tls.used() || m_verifiedTls) && !mysql_get_ssl_cipher(m_mysql)) {
        // The library itself saw no error here, so the handle is closed and the reason recorded as
        // a client error.
        mysql_close(m_mysql);
        m_mysql = nullptr;
        setClientError(CR_SSL_CONNECTION_ERROR,
                       QStringLiteral("The database server does not offer an encrypted connection"));
        return false;
    }
    m_connected = true;
    return setUpSession();
}

// The system's SQL was written for a non-strict server; whatever the server's
// defaults, this session gets the modes it relies on.
bool MariaDbConnection::setUpSession()
{
    static const char statement[] =
        "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION', SESSION explicit_defaults_for_timestamp=OFF";
    if (mysql_real_query(m_mysql, statement, sizeof statement - 1) == 0)
        return true;
    // Number and message live in the handle and must be copied before it is closed.
    const int number = int(mysql_errno(m_mysql));
    const QString message = QString::fromUtf8(mysql_error(m_mysql));
    mysql_close(m_mysql);
    m_mysql = nullptr;
    m_connected = false;
    setClientError(number, message);
    return false;
}

void MariaDbConnection::Close()
{
    if (m_mysql)
        mysql_close(m_mysql);
    m_mysql = nullptr;
    m_connected = false;
    clearError();
    forgetPassword();
}

bool MariaDbConnection::SelectDatabase(QString database)
{
    clearError();
    if (!IsConnected()) {
        setClientError(CR_SERVER_GONE_ERROR, QStringLiteral("Not connected to a database server"));
        return false;
    }
    if (mysql_select_db(m_mysql, database.toUtf8().constData()) != 0) {
        noteFailure();
        return false;
    }
    // Changed only after the server accepted the switch, so a failed attempt leaves the earlier
    // name for GetDatabase.
    m_database = database;
    return true;
}

void MariaDbConnection::PrepareSSL()
{
    wipe(m_sslKey);
    wipe(m_sslCertificate);
    wipe(m_sslAuthority);
    m_verifiedTls = false;
    m_authorityFile.clear();
}

bool MariaDbConnection::SetSSL(QString key, QString certificate, QString authority)
{
    m_sslKey = key.toUtf8();
    m_sslCertificate = certificate.toUtf8();
    m_sslAuthority = authority.toUtf8();
    return true;
}

bool MariaDbConnection::RequireVerifiedTLS(QString authorityFile)
{
    m_verifiedTls = true;
    m_authorityFile = QFile::encodeName(authorityFile);
    return true;
}

bool MariaDbConnection::ssl_enabled() { return IsConnected() && mysql_get_ssl_cipher(m_mysql) != nullptr; }

// A CALL leaves further results behind; they must be read before the next
// statement can be sent.
void MariaDbConnection::discardPendingResults()
{
    // Starts with the current result, in case the caller never fetched it, then moves on while
    // mysql_next_result answers 0. An error in a leftover result just ends the loop;
    // FinishStatement is the one that reports it.
    do {
        if (MYSQL_RES* result = mysql_store_result(m_mysql))
            mysql_free_result(result);
    } while (mysql_more_results(m_mysql) && mysql_next_result(m_mysql) == 0);
}

int MariaDbConnection::Query(const QByteArray& statement, int /*tolerated*/)
{
    clearError();
    if (!IsConnected()) {
        // clearError has just reset the lost flag, but this code makes ConnectError answer true
        // again, so repeated calls on a dead connection keep reporting it as lost.
        setClientError(CR_SERVER_GONE_ERROR, QStringLiteral("Not connected to a database server"));
        return 0;
    }
    discardPendingResults();
    // Nonzero on success, 0 on failure: the session's failure paths also
    // answer 0, so callers can tell the two apart.
    if (mysql_real_query(m_mysql, statement.constData(), (unsigned long)statement.size()) != 0) {
        noteFailure();
        return 0;
    }
    return 1;
}

// Starts at the result after the current one, so a first result set must already have been taken
// with StoreResult. For a CALL with two SELECTs, the caller stores the first; the loop frees the
// second, then passes the closing status, which has no rows, and returns true. A later statement
// of the procedure that fails gives a positive code and false.
bool MariaDbConnection::FinishStatement()
{
    if (!IsConnected())
        return true;
    while (mysql_more_results(m_mysql)) {
        const int next = mysql_next_result(m_mysql);
        if (next > 0) {
            noteFailure();
            return false;
        }
        if (next < 0)
            break;
        if (MYSQL_RES* result = mysql_store_result(m_mysql))
            mysql_free_result(result);
    }
    return true;
}

ResultHandle MariaDbConnection::StoreResult()
{
    if (!IsConnected())
        return nullptr;
    MYSQL_RES* result = mysql_store_result(m_mysql);
    // Null is also the normal answer for a statement without a result set, such as an INSERT. The
    // error code is then 0, so noteFailure changes nothing.
    if (!result)
        noteFailure();
    return result;
}

int MariaDbConnection::GetRowCount(ResultHandle handle)
{
    // -1 means there is no result set, as distinct from 0 for an empty one.
    return handle ? int(mysql_num_rows(static_cast<MYSQL_RES*>(handle))) : -1;
}

std::vector<COLUMN> MariaDbConnection::GetFields(ResultHandle handle)
{
    std::vector<COLUMN> columns;
    auto* result = static_cast<MYSQL_RES*>(handle);
    if (!result)
        return columns;
    const unsigned count = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    columns.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        columns.push_back(COLUMN{QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length)),
                                 int(fields[i].type), int(fields[i].flags)});
    return columns;
}

char** MariaDbConnection::FetchRow(ResultHandle handle, std::vector<unsigned long>& lengths)
{
    auto* result = static_cast<MYSQL_RES*>(handle);
    if (!result)
        return nullptr;
    MYSQL_ROW row = mysql_fetch_row(result);
    if (!row)
        return nullptr;
    const unsigned count = mysql_num_fields(result);
    const unsigned long* rowLengths = mysql_fetch_lengths(result);
    // Lengths are needed because values may contain zero bytes; an SQL NULL is a null pointer in
    // the row. The row's memory belongs to the result and is valid until FreeResult. At the end of
    // the rows, lengths keeps its previous content.
    lengths.assign(rowLengths, rowLengths + count);
    return row;
}

void MariaDbConnection::FreeResult(ResultHandle handle)
{
    if (handle)
        mysql_free_result(static_cast<MYSQL_RES*>(handle));
}

// The caller owns the returned object and must delete it.
HT_MODULE_EXPORT ConnectionDB* ConnectionObject() { return new MariaDbConnection(); }

HT_CHECK_EXPORT(ht::kConnectionObject, ConnectionObject);
