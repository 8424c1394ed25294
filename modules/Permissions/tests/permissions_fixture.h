#pragma once
// Fixture of the module's suites on the test server: a session with every
// right, the suite's properties, units, codes and reports, and database
// accounts made under this test program's own names, dropped after each test.

#include "core/db/dbperm.h"
#include "tests/support/sql_session_test.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace permissions::test {

class PermissionsTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A user name of this test run, with `base` in it; its accounts are dropped after the test.
    QString accountName(const QString& base);
    // A Users row with its rights, and an account for any host with `password`, as an administrator makes them.
    int addUser(const QString& name, const QString& password, const QList<int>& rights = {});
    // Lets the account of `name` (made by addUser) lock other accounts but not
    // drop them: ALTER USER needs UPDATE on the `mysql` database, DROP USER
    // DELETE there, so the server refuses its drops.
    void mayLockButNotDropAccounts(const QString& name);
    // Whether the server's account of `name` for any host is locked.
    bool accountLocked(const QString& name);
    // Whether `name` logs in with `password` to the suite's database.
    bool logsIn(const QString& name, const QString& password);
    // The hosts of the server's accounts of `name`, sorted.
    QStringList serverHosts(const QString& name);
    int count(const QString& table, const QString& name);

    QStringList m_accounts;
};

// A session of its own, connected as `name`: a login other than the administrator.
class LoginSession {
public:
    LoginSession(const QString& name, const QString& password, const QString& database);
    ~LoginSession();
    bool connected() const { return m_result == 0; }
    DBPERM& session() { return m_session; }

private:
    std::unique_ptr<ConnectionDB> m_connection;
    DBPERM m_session;
    int m_result = -1;
};

}  // namespace permissions::test
