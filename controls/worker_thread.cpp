#include "controls/worker_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ht {

WorkerThread::~WorkerThread()
{
    // Its owner refuses to close while it runs; should the owner go anyway,
    // the worker's queued calls find it gone.
    if (m_thread.joinable())
        m_thread.detach();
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
