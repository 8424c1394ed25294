#pragma once
// The worker thread of a dialog: it touches no widget, and reaches its owner
// only through calls queued to the UI thread, which run while the owner
// lives and are dropped once it has gone. It runs while its thread is
// joinable; the call that ends it joins first, since queuing that call was
// the worker's last act. An owner destroyed mid-run lets it end alone rather
// than make the UI thread wait on it; it is told to stop (StopFlag), so a
// worker that asks stops its work and starts nothing once the owner has gone.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace ht {

class WorkerThread {
public:
    explicit WorkerThread(QObject* owner) : m_owner(owner) {}
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues `call` to the UI thread, to run there only while the owner lives.
    // Copies may be handed to the worker and called from any thread.
    class ToOwner {
    public:
        void operator()(std::function<void()> call) const;

    private:
        friend class WorkerThread;
        explicit ToOwner(QObject* owner) : m_owner(owner) {}
        QPointer<QObject> m_owner;
    };

    // Whether the owner has gone, for the worker to ask; copies may be handed
    // to the worker and asked from any thread.
    class StopFlag {
    public:
        bool stopped() const;
        // Does `act` unless the owner has gone, and keeps the owner from going
        // meanwhile, so that nothing it starts comes after the owner went;
        // false when it was not done. `act` must not wait for the UI thread.
        bool unlessStopped(const std::function<void()>& act) const;

    private:
        friend class WorkerThread;
        struct State {
            mutable std::mutex lock;
            bool stopped = false;
        };
        std::shared_ptr<State> m_state = std::make_shared<State>();
    };

    bool running() const { return m_thread.joinable(); }
    StopFlag stopFlag() const { return m_stop; }
    ToOwner toOwner() const { return ToOwner(m_owner.data()); }

    // Runs `work()` on a new thread, then `finish(result)` queued on the UI
    // thread once the worker has ended. Copies of both are taken: the worker
    // reads nothing of the owner's.
    template <class Work, class Finish>
    void start(Work work, Finish finish)
    {
        const ToOwner owner = toOwner();
        m_thread = std::thread([this, owner, work = std::move(work), finish = std::move(finish)]() mutable {
            auto result = work();
            // Runs only while the owner, and so this object, lives.
            owner([this, finish = std::move(finish), result = std::move(result)] {
                joinEnded();
                finish(result);
            });
        });
    }

private:
    void joinEnded();

    QPointer<QObject> m_owner;
    StopFlag m_stop;
    std::thread m_thread;
};

}  // namespace ht
