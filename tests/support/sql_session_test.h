#pragma once
// Fixture of the module suites that work on a connected session and look at
// the database behind its back: statements and queries as the test server's
// administrator, and statements made to fail.

#include "tests/support/session_test.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ht::test {

class SqlSessionTest : public SessionTest {
protected:
    // Drops the failures made by failOn.
    void TearDown() override;

    // Runs a statement as the administrator; the session re-reads afterwards.
    void sql(const QString& statement);
    QString value(const QString& query);
    std::vector<QStringList> rows(const QString& query);
    // Statements of `event` ("INSERT", "UPDATE", "DELETE") on `table` fail
    // from now on, until clearFailures or the end of the test.
    void failOn(const QString& table, const QString& event);
    void clearFailures();

private:
    QStringList m_triggers;
};

}  // namespace ht::test
