#pragma once
// What the suites of the company set-up screens share: the screen suites'
// fixture, a frame that is a recording stand-in, the current company's
// settings and the tables these screens write emptied.

#include "modules/accounting/tests/accounting_screen_test.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/qt_printers.h"

#include <QString>

#include <ostream>


namespace accounting::test {

class BooksSetupTest : public AccountingScreenTest {
protected:
    void SetUp() override;

    // The user's current company, as the session reads it.
    void makeCurrent(int companyId);
    // The company stored as the user's current one; empty when none.
    QString storedCurrentCompany();

    ht::test::RecordingHostFrame frame;
};

}  // namespace accounting::test
