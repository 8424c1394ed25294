#pragma once
// Another client of the test server, as a second machine would be: a session
// of its own on a connection of its own, connected as the administrator. Its
// session ends when it goes.

#include "core/db/dbperm.h"

#include <QString>

#include <memory>

class ConnectionDB;

namespace ht::test {

class AnotherClient {
public:
    // Connects to the suite's database unless another is named.
    explicit AnotherClient(const QString& database = QString());
    ~AnotherClient();
    AnotherClient(const AnotherClient&) = delete;
    AnotherClient& operator=(const AnotherClient&) = delete;

    // What Connect answered: 0 when connected.
    int connectResult() const { return m_connected; }
    DBPERM& session() { return m_session; }
    // Runs `statement`, committed at once; false when it failed.
    bool run(const QString& statement);

private:
    std::unique_ptr<ConnectionDB> m_connection;
    DBPERM m_session;
    int m_connected = -1;
};

}  // namespace ht::test
