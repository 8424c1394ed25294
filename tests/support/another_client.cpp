/*
 * Lends a session its own connection for the object's lifetime and keeps the connect result.
 */
#include "tests/support/another_client.h"

#include "core/db/connection_db.h"
#include "tests/support/session_test.h"

namespace ht::test {

AnotherClient::AnotherClient(const QString& database) : m_connection(SessionTest::newConnection())
{
    m_session.connection = m_connection.get();
    m_connected = SessionTest::connectAsAdmin(m_session, database);
}

AnotherClient::~AnotherClient()
{
    // The session ends while its connection pointer is still set; only then is it detached.
    m_session.EndSession();
    m_session.connection = nullptr;
}

bool AnotherClient::run(const QString& statement) { return m_session.PerformQuery(statement, nullptr, 0) != 0; }

}  // namespace ht::test
