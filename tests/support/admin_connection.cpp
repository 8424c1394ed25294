/*
 * Reads the test server's login once per process and runs statements over a raw MySQL client
 * handle. Each connection owns one handle from constructor to destructor, and the statement
 * methods take every result off it before they return normally, since the client library refuses a
 * new statement while one is pending. Failures are thrown as exceptions that carry the server's
 * message.
 */
#include "tests/support/admin_connection.h"

#include <QFile>
#include <QTextStream>
#include <mysql.h>
#include <stdexcept>

namespace ht::test {

const TestServer& TestServer::get()
{
    // The lambda runs on the first call and later calls share its result. If it throws, the static
    // stays uninitialised and the next call tries again.
    static const TestServer server = [] {
        TestServer s;
        s.port = qEnvironmentVariableIntValue("HT_TEST_DB_PORT");
        s.optionsFile = qEnvironmentVariable("HT_TEST_DB_CNF");
        s.authorityFile = qEnvironmentVariable("HT_TEST_DB_CA");
        s.otherAuthorityFile = qEnvironmentVariable("HT_TEST_DB_OTHER_CA");
        if (s.port == 0 || s.optionsFile.isEmpty())
            throw std::runtime_error("HT_TEST_DB_PORT and HT_TEST_DB_CNF are not set: run the tests with scripts/test");
        QFile f(s.optionsFile);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + s.optionsFile.toStdString());
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            const int eq = line.indexOf(QLatin1Char('='));
            // Section headers and blank lines have no equals sign and are skipped. The split is at
            // the first one, so "password=a=b" gives the value "a=b".
            if (eq < 0)
                continue;
            const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
            if (key == QLatin1String("user"))
                s.user = value;
            else if (key == QLatin1String("password"))
                s.password = value;
            else if (key == QLatin1String("socket"))
                s.socket = value;
        }
        return s;
    }();
    return server;
}

AdminConnection::AdminConnection(const QString& database, int port)
{
    const TestServer& s = TestServer::get();
    m_mysql = mysql_init(nullptr);
    const QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(), pw = s.password.toUtf8(), db = database.toUtf8();
    if (!mysql_real_connect(m_mysql, host.constData(), user.constData(), pw.constData(),
                            database.isEmpty() ? nullptr : db.constData(), unsigned(port != 0 ? port : s.port), nullptr,
                            0)) {
        // The message is copied before the close because its text belongs to the handle. The
        // handle is closed here since a constructor that throws never gets its destructor run.
        const std::string error = mysql_error(m_mysql);
        mysql_close(m_mysql);
        m_mysql = nullptr;
        throw std::runtime_error("test server: " + error);
    }
    mysql_set_character_set(m_mysql, "utf8mb4");
}

AdminConnection::~AdminConnection()
{
    if (m_mysql)
        mysql_close(m_mysql);
}

void AdminConnection::exec(const QString& sql)
{
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(m_mysql, q.constData(), q.size()) != 0)
        throw std::runtime_error("\"" + q.toStdString() + "\": " + mysql_error(m_mysql));
    // Drain any result so the connection is ready for the next statement.
    if (MYSQL_RES* res = mysql_store_result(m_mysql))
        mysql_free_result(res);
    // A statement can fail after its result began (a locking read refused).
    else if (mysql_errno(m_mysql) != 0)
        throw std::runtime_error("\"" + q.toStdString() + "\": " + mysql_error(m_mysql));
}

// Each entry must be a single statement: `done` counts finished results and serves as the index of
// the failing entry. If the second of three fails, one result has been drained, `done` is 1 and
// statements.value(1) is quoted.
void AdminConnection::execAll(const QStringList& statements)
{
    if (statements.isEmpty())
        return;
    // Many statements in one packet: the server runs them back to back instead
    // of waiting for the client between each.
    mysql_set_server_option(m_mysql, MYSQL_OPTION_MULTI_STATEMENTS_ON);
    const QByteArray q = statements.join(QStringLiteral(";\n")).toUtf8();
    qsizetype done = 0;
    int status = mysql_real_query(m_mysql, q.constData(), q.size());
    while (status == 0) {
        if (MYSQL_RES* res = mysql_store_result(m_mysql))
            mysql_free_result(res);
        ++done;
        // Returns 0 when another result follows, -1 when there are no more, and a positive number
        // when the next statement failed.
        status = mysql_next_result(m_mysql);
    }
    // Saved before the option is switched off, as that call replaces the handle's error state.
    const std::string error = status > 0 ? mysql_error(m_mysql) : std::string();
    mysql_set_server_option(m_mysql, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
    if (status > 0)
        throw std::runtime_error("\"" + statements.value(done).toStdString() + "\": " + error);
}

std::vector<QStringList> AdminConnection::rows(const QString& sql)
{
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(m_mysql, q.constData(), q.size()) != 0)
        throw std::runtime_error("\"" + q.toStdString() + "\": " + mysql_error(m_mysql));
    std::vector<QStringList> out;
    MYSQL_RES* res = mysql_store_result(m_mysql);
    if (!res && mysql_errno(m_mysql) != 0)
        throw std::runtime_error("\"" + q.toStdString() + "\": " + mysql_error(m_mysql));
    // No result and no error means a statement without a result set, such as an UPDATE; the answer
    // is then empty.
    if (!res)
        return out;
    const unsigned n = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        QStringList values;
        // The lengths keep values with embedded zero bytes whole. An empty text becomes an empty
        // QString that is not null, which keeps it distinct from SQL NULL.
        for (unsigned i = 0; i < n; ++i)
            values << (row[i] ? QString::fromUtf8(row[i], qsizetype(lengths[i])) : QString());
        out.push_back(values);
    }
    mysql_free_result(res);
    return out;
}

// A null QString can mean either no row or an SQL NULL in the first column.
QString AdminConnection::value(const QString& sql)
{
    const auto r = rows(sql);
    return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
}

unsigned long AdminConnection::threadId() const { return mysql_thread_id(m_mysql); }

}  // namespace ht::test
