#pragma once
// What the module's suites on the database share: a connected session with
// every right, and the viewer launches and document prints the report
// commands make, recorded in their place.

#include "modules/Reports/launch/report_launch.h"
#include "tests/support/sql_session_test.h"

#include <functional>
#include <vector>

namespace reports::test {

// Keeps the UI thread's events going (the server accepts there) for `milliseconds` or until `done`.
void pumpEventsUntil(int milliseconds, const std::function<bool()>& done);

class ReportsSessionTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<ht::reports::ViewerLaunch> launches;
    std::vector<ht::reports::DocumentPrint> prints;
};

}  // namespace reports::test
