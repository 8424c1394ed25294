#pragma once
// What the suites of the company set-up screens share: a session with every
// right whose frame is a recording stand-in, statements made to fail reported
// to the stand-in instead of shown, a current company, and the tables these
// screens write emptied.

#include "shell/tests/recording_host_frame.h"
#include "tests/support/qt_printers.h"
#include "tests/support/sql_session_test.h"

#include <QString>

#include <ostream>


namespace accounting::test {

class BooksSetupTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;

    // The user's current company, as the session reads it.
    void makeCurrent(int companyId);
    // The company stored as the user's current one; empty when none.
    QString storedCurrentCompany();

    ht::test::RecordingHostFrame frame;
};

}  // namespace accounting::test
