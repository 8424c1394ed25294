/*
 * Gives the connection to one thread at a time: an owner and a depth under a mutex settle the
 * order within the process, then the machine lock keeps out other processes. The constructor waits
 * for both; the destructor gives them back in reverse and, at the outermost release, runs what
 * whenReleased put off, such as the boxes of tellWhenFree.
 */
#include "core/db/connection_turn.h"

#include "core/db/dbperm.h"
#include "platform/machine_lock.h"
#include "platform/prompt_service.h"
#include "platform/user_wait_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ht {
namespace {

struct TurnState {
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    // Nested turns of the owner; at 0 the turn is free and owner is the empty id.
    int depth = 0;
};

// What waits for this thread's turn to end.
thread_local std::vector<std::function<void()>> t_afterTurn;

TurnState& turnState()
{
    static TurnState state;
    return state;
}

// Boxes, file choosers and printing refuse while this thread has the turn
// (which an open transaction keeps).
[[maybe_unused]] const bool g_guardRegistered = [] {
    UserWaitGuard::setConnectionHeldQuery(&ConnectionTurn::heldByThisThread);
    return true;
}();

bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

ConnectionTurn::ConnectionTurn()
{
    TurnState& s = turnState();
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(s.mutex);
    // The owner only goes deeper: waiting for its own release would never end.
    if (s.owner != self) {
        const bool ui = onUiThread();
        while (s.depth > 0) {
            if (!ui) {
                s.released.wait(lock);
                continue;
            }
            // A delivered call may take a turn or ask about it, which locks this mutex again.
            lock.unlock();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            lock.lock();
            // The wait ends after 5 ms at the latest, since a newly posted call does not signal
            // this condition.
            s.released.wait_for(lock, std::chrono::milliseconds(5));
        }
        s.owner = self;
    }
    ++s.depth;
    lock.unlock();
    // Other processes' statements; in this process only the turn's holder gets here.
    DBPERM::ConnectionLock().lock();
}

ConnectionTurn::~ConnectionTurn()
{
    DBPERM::ConnectionLock().unlock();
    TurnState& s = turnState();
    {
        std::lock_guard lock(s.mutex);
        // Of two nested turns, the inner end goes from 2 to 1 and stops here; the outer reaches 0.
        if (--s.depth > 0)
            return;
        s.owner = std::thread::id();
        s.released.notify_all();
    }
    // Taken out first: a hook may take the turn again.
    const std::vector<std::function<void()>> hooks = std::move(t_afterTurn);
    // A moved-from vector's content is unspecified, so it is emptied before hooks can add to it.
    t_afterTurn.clear();
    for (const auto& hook : hooks)
        hook();
}

void ConnectionTurn::whenReleased(std::function<void()> hook)
{
    if (heldByThisThread())
        t_afterTurn.push_back(std::move(hook));
    else
        hook();
}

void tellWhenFree(const QString& text, PromptIcon icon, QWidget* parent)
{
    // The QPointer reads as null if the parent is destroyed before the hook runs.
    ConnectionTurn::whenReleased([text, icon, parent = QPointer<QWidget>(parent)] {
        PromptService::show(text, PromptButtons::Ok, icon, parent);
    });
}

bool ConnectionTurn::heldByThisThread()
{
    TurnState& s = turnState();
    std::lock_guard lock(s.mutex);
    return s.depth > 0 && s.owner == std::this_thread::get_id();
}

}  // namespace ht
