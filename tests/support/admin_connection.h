#pragma once
// A direct client connection to the test server, independent of the code under
// test: it prepares databases and reads rows back for assertions.

#include <QString>
#include <QStringList>
#include <vector>

struct st_mysql;

namespace ht::test {

// Where the test server listens, from the environment that scripts/test sets.
struct TestServer {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString socket;
    QString user;
    QString password;
    QString optionsFile;  // client options file with the administrator's login
    // PEM files: the authority of the server's TLS certificate, and one that issued nothing of the server's.
    QString authorityFile, otherAuthorityFile;
    static const TestServer& get();
};

class AdminConnection {
public:
    // To the test server, or to the server on `port` of the same host and login (a cluster's other node).
    explicit AdminConnection(const QString& database = QString(), int port = 0);
    ~AdminConnection();
    AdminConnection(const AdminConnection&) = delete;
    AdminConnection& operator=(const AdminConnection&) = delete;

    // Runs one statement; throws std::runtime_error with the server's message.
    void exec(const QString& sql);
    // Runs the statements in one round trip, in order, stopping at the first
    // that fails (thrown as exec does); their results are discarded.
    void execAll(const QStringList& statements);
    // Every row of a SELECT; SQL NULL is a null QString.
    std::vector<QStringList> rows(const QString& sql);
    // The first column of the first row; a null QString when there is none.
    QString value(const QString& sql);
    // The server's id of this connection (for killing it in tests).
    unsigned long threadId() const;

private:
    st_mysql* m_mysql = nullptr;
};

}  // namespace ht::test
