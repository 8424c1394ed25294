// Habitrack: one client per user, the login, the main window and the modules.

#include "shell/habitrack_app.h"
#include "shell/main_frame.h"
#include "shell/test_driver.h"
#include "platform/heap_tuning.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    ht::keepFreedMemoryForReuse();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Habitrack"));
    QApplication::setOrganizationName(QStringLiteral("Habitrack Software"));

    // Lives to the end of the process: start-up threads read its session and blocks.
    auto* app = new CHabitrackApp;
    ht::shell::startTestDriver();
    const bool run = app->InitInstance(QApplication::arguments().mid(1));
    if (run)
        ht::shell::testDriverReady(app->mainFrame());
    const int code = app->ExitInstance(run ? QApplication::exec() : 0);
    // Start-up threads are never waited for: the process ends without running
    // the destructors they may still depend on.
    std::fflush(nullptr);
    std::_Exit(code);
}
