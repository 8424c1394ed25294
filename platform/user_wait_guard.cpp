/*
 * Decides whether the calling thread may wait for the user: mayWait asks the registered query and
 * reports a refusal. Query and reporter are shared by all threads, and each setter returns the
 * previous one so a caller can restore it.
 */
#include "platform/user_wait_guard.h"

#include <QMutex>
#include <QtGlobal>

#include <atomic>

namespace ht {
namespace {

std::atomic<UserWaitGuard::HeldQuery> g_heldQuery{nullptr};
QMutex g_reporterMutex;
UserWaitGuard::Reporter g_reporter;

}  // namespace

UserWaitGuard::HeldQuery UserWaitGuard::setConnectionHeldQuery(HeldQuery query) { return g_heldQuery.exchange(query); }

UserWaitGuard::Reporter UserWaitGuard::setReporter(Reporter reporter)
{
    QMutexLocker lock(&g_reporterMutex);
    std::swap(g_reporter, reporter);
    return reporter;
}

bool UserWaitGuard::mayWait(const QString& what)
{
    // Loaded once, so the null test and the call use the same pointer.
    const HeldQuery held = g_heldQuery.load();
    if (!held || !held())
        return true;
    const QString message =
        QStringLiteral("Refused while this thread holds the database connection (a transaction is open): ") + what;
    Reporter reporter;
    {
        // Copied under the lock but called after its release, so a reporter can call setReporter
        // without deadlocking.
        QMutexLocker lock(&g_reporterMutex);
        reporter = g_reporter;
    }
    if (reporter)
        reporter(message);
    else
        qCritical("%s", qUtf8Printable(message));
    return false;
}

}  // namespace ht
