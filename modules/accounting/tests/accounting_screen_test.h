#pragma once
// Fixture of the suites that work the module's screens on the test server: a
// session with every right, each statement sent to the server (none answered
// from the last result), failed statements reported to the stand-in rather
// than shown, and the prompts scripted.

#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

namespace accounting::test {

class AccountingScreenTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        recordProblemReports();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    }

    ht::test::ScriptedPrompts prompts;
};

}  // namespace accounting::test
