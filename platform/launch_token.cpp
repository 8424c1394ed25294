/*
 * Records the time of the latest mouse or key event through an application-wide event filter and
 * builds startup ids from it. The filter is installed by a startup hook when the application
 * object is created, so no caller has to set it up.
 */
#include "platform/launch_token.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputEvent>
#include <QProcessEnvironment>
#include <QString>

#include <atomic>

namespace ht {
namespace {

// Atomic because the filter writes it on the application's thread while other threads may read it.
std::atomic<unsigned long long> g_lastAction{0};

class UserActionWatcher : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // An event without a time (0) leaves the last one in place.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // One input event reaches several receivers; its time is the same.
            if (const auto time = static_cast<QInputEvent*>(event)->timestamp())
                g_lastAction = time;
            break;
        default: break;
        }
        return QObject::eventFilter(receiver, event);
    }
};

void watchUserActions()
{
    static UserActionWatcher* watcher = nullptr;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new UserActionWatcher;
    // Qt ignores an event filter that lives in another thread than the object it watches.
    watcher->moveToThread(QCoreApplication::instance()->thread());
    QCoreApplication::instance()->installEventFilter(watcher);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchUserActions)

unsigned long long lastUserActionTime() { return g_lastAction; }

QString newStartupId(const QString& program)
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("%1-%2-%3_TIME%4")
        .arg(program)
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(lastUserActionTime());
}

void addStartupId(QProcessEnvironment& environment, const QString& program)
{
    // Removed first, so an inherited id is not passed on even when no new one follows.
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    if (lastUserActionTime() == 0 || QGuiApplication::platformName() == QLatin1String("wayland"))
        return;
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), newStartupId(program));
}

}  // namespace ht
