#pragma once
// Fixture of the suites that work the module's screens on the test server: a
// session with every right, each statement sent to the server (none answered
// from the last result), failed statements reported to the stand-in rather
// than shown, and the prompts scripted (the base's `prompts`).

#include "modules/accounting/tests/accounting_data_test.h"

#include <QString>

namespace accounting::test {

class AccountingScreenTest : public AccountingDataTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        recordProblemReports();
        // Rows the test writes behind the session's back are read again.
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    }
};

}  // namespace accounting::test
