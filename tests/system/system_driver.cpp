// The system test inside the real program (loaded through HT_TEST_DRIVER,
// shell/test_driver.h): it logs in through the login dialog and walks the
// landlord's month through the program's windows (month_steps.h), or, on
// the restart (HT_SYSTEM_PHASE "restart"), finds it all there. Any message
// box or other dialog that opens on the way unasked is a failure (its text is
// kept). The outcome goes to HT_SYSTEM_RESULT: "passed", or one failure a
// line; it is written once the program is closing through its main window.
//
// Environment: HT_SYSTEM_USER, HT_SYSTEM_PASSWORD (the login),
// HT_SYSTEM_MODULES (the module files of the program folder, "," between),
// HT_SYSTEM_RESULT (the outcome file), HT_SYSTEM_PHASE ("month" or
// "restart"), HT_SCREENSHOTS (where screenshots go, when set).
//
// Windows of the program are known by class name; their controls are reached
// through the members and inline accessors their headers declare.

#include "platform/prompt_service.h"
#include "shell/user_name.h"
#include "tests/system/driver_kit.h"
#include "tests/system/month_steps.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

bool restarting() { return qEnvironmentVariable("HT_SYSTEM_PHASE") == QLatin1String("restart"); }

}  // namespace

extern "C" Q_DECL_EXPORT void HtTestDriverStart()
{
    // Every box is a failure but those a step expects: a new installation's first start asks nothing.
    systest::installPromptHandler();
    // From the login on, a dialog nobody asked for is caught as it opens.
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, watch, &systest::watchDialogs);
    watch->start(100);
    // The login, as the user fills it in.
    auto* login = new QTimer(qApp);
    QObject::connect(login, &QTimer::timeout, login, [login] {
        systest::watchDialogs();
        auto* dialog = systest::visible<CUserName>("CUserName");
        if (!dialog || !dialog->connectButton()->isEnabled())
            return;
        login->stop();
        dialog->kindButton(CUserName::ThisComputer)->click();
        dialog->userEdit()->setText(qEnvironmentVariable("HT_SYSTEM_USER"));
        dialog->passwordEdit()->setText(qEnvironmentVariable("HT_SYSTEM_PASSWORD"));
        systest::screenshot(dialog, restarting() ? QStringLiteral("restart_login") : QStringLiteral("login"));
        dialog->connectButton()->click();
    });
    login->start(100);
}

extern "C" Q_DECL_EXPORT void HtTestDriverReady(QWidget* mainWindow)
{
    new systest::Script(restarting() ? systest::restartSteps(mainWindow) : systest::monthSteps(mainWindow),
                        [mainWindow] {
                            QMetaObject::invokeMethod(
                                mainWindow, [mainWindow] { systest::leaveProgram(mainWindow); }, Qt::QueuedConnection);
                        });
}
