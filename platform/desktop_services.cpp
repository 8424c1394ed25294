/*
 * Sends open and print requests to an installed handler or, without one, to the desktop. Both go
 * through perform, where printing must first pass the wait guard, even with a handler installed.
 */
#include "platform/desktop_services.h"

#include "platform/user_wait_guard.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QUrl>

namespace ht {
namespace {

QMutex g_desktopMutex;
DesktopServices::Handler g_desktopHandler;

bool performOnDesktop(DesktopServices::Action action, const QString& path)
{
    // An absolute path can never be taken for an option of the print command.
    const QString file = QFileInfo(path).absoluteFilePath();
    if (action == DesktopServices::Action::Open)
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    // True means that lp was started, not that the file was printed.
    return QProcess::startDetached(QStringLiteral("lp"), {file});
}

}  // namespace

bool DesktopServices::perform(Action action, const QString& path)
{
    if (action == Action::Print && !UserWaitGuard::mayWait(QStringLiteral("printing ") + path))
        return false;
    Handler handler;
    {
        // The handler is copied under the lock and called outside it, so it may itself call
        // setHandler without a deadlock.
        QMutexLocker lock(&g_desktopMutex);
        handler = g_desktopHandler;
    }
    return handler ? handler(action, path) : performOnDesktop(action, path);
}

bool DesktopServices::open(const QString& path) { return perform(Action::Open, path); }

bool DesktopServices::print(const QString& path) { return perform(Action::Print, path); }

void DesktopServices::setHandler(Handler handler)
{
    QMutexLocker lock(&g_desktopMutex);
    g_desktopHandler = std::move(handler);
}

}  // namespace ht
