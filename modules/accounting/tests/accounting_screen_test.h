#pragma once
// Fixture of the suites that work the module's screens on the test server: a
// session with every right, each statement sent to the server (none answered
// from the last result), failed statements reported to the stand-in rather
// than shown, and the prompts scripted (the base's `prompts`).

#include "tests/support/sql_session_test.h"

#include <QString>

#include <initializer_list>

namespace accounting::test {

class AccountingScreenTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        recordProblemReports();
        // Rows the test writes behind the session's back are read again.
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    }

    // Removes every row of these tables.
    void emptyTables(std::initializer_list<const char*> tables)
    {
        for (const char* table : tables)
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
};

}  // namespace accounting::test
