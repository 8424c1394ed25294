#pragma once
// A global variable of the test server set for a moment: the connections made
// while it lives take the value, and it is restored when it ends. Every suite
// shares the server: use it only in a suite whose name says "ServerWide",
// which ctest runs alone (suite_tests.cmake).

#include "tests/support/admin_connection.h"

#include <QString>

namespace ht::test {

class ServerGlobal {
public:
    // `value` is SQL: a number or a quoted text.
    ServerGlobal(AdminConnection& admin, const QString& name, const QString& value);
    ~ServerGlobal();
    ServerGlobal(const ServerGlobal&) = delete;
    ServerGlobal& operator=(const ServerGlobal&) = delete;

private:
    AdminConnection& m_admin;
    QString m_name;
    QString m_before;
};

}  // namespace ht::test
