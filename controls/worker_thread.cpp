#include "controls/worker_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ht {

WorkerThread::~WorkerThread()
{
    // The worker is told before it is let go: an act it started through
    // unlessStopped ends first (it does not wait for this thread), and none
    // starts afterwards. Its queued calls find the owner gone.
    {
        const std::lock_guard guard(m_stop.m_state->lock);
        m_stop.m_state->stopped = true;
    }
    if (m_thread.joinable())
        m_thread.detach();
}

bool WorkerThread::StopFlag::stopped() const
{
    const std::lock_guard guard(m_state->lock);
    return m_state->stopped;
}

bool WorkerThread::StopFlag::unlessStopped(const std::function<void()>& act) const
{
    const std::lock_guard guard(m_state->lock);
    if (m_state->stopped)
        return false;
    act();
    return true;
}

void WorkerThread::ToOwner::operator()(std::function<void()> call) const
{
    // The guard is read on the UI thread, where the owner is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner = m_owner, call = std::move(call)] {
            if (owner)
                call();
        },
        Qt::QueuedConnection);
}

void WorkerThread::joinEnded()
{
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace ht
