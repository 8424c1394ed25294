/*
 * Each database test runs with the viewer launcher and the document printer replaced by callbacks
 * that only record. SetUp connects the session first, then installs them, and TearDown undoes this
 * in reverse. The report variables are one shared instance, so both ends clear them.
 */
#include "modules/Reports/tests/reports_test_support.h"

#include "modules/Reports/request/report_variables.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace reports::test {

void pumpEventsUntil(int milliseconds, const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(milliseconds);
    // Without a `done` the loop simply runs out the time; with one, it is asked before each round
    // of events.
    while (!deadline.hasExpired() && !(done && done())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

void ReportsSessionTest::SetUp()
{
    SqlSessionTest::SetUp();
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    grantEverything(session);
    ht::reports::ReportVariables::instance().clear();
    // A viewer whose report is found: its start publishes the variables it reads.
    ht::reports::setViewerLauncher([this](const ht::reports::ViewerLaunch& launch) {
        launches.push_back(launch);
        ht::reports::ReportVariables::instance().setAll(launch.variables);
    });
    ht::reports::setDocumentPrinter([this](const ht::reports::DocumentPrint& print) { prints.push_back(print); });
}

void ReportsSessionTest::TearDown()
{
    // Both callbacks hold `this`, so they must go before the fixture does.
    ht::reports::setViewerLauncher({});
    ht::reports::setDocumentPrinter({});
    ht::reports::ReportVariables::instance().clear();
    SqlSessionTest::TearDown();
}

}  // namespace reports::test
