#include "core/db/connection_turn.h"

#include "core/db/dbperm.h"
#include "platform/machine_lock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ht {
namespace {

struct TurnState {
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
};

TurnState& turnState()
{
    static TurnState state;
    return state;
}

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
    if (s.owner != self) {
        const bool ui = onUiThread();
        while (s.depth > 0) {
            if (!ui) {
                s.released.wait(lock);
                continue;
            }
            lock.unlock();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            lock.lock();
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
    std::lock_guard lock(s.mutex);
    if (--s.depth == 0) {
        s.owner = std::thread::id();
        s.released.notify_all();
    }
}

bool ConnectionTurn::heldByThisThread()
{
    TurnState& s = turnState();
    std::lock_guard lock(s.mutex);
    return s.depth > 0 && s.owner == std::this_thread::get_id();
}

}  // namespace ht
