#pragma once
// A named lock shared by every thread of every process of the program on this
// machine, re-entrant for the thread that holds it: a process-wide recursive
// mutex plus an exclusive lock on a file in the user's runtime folder.

#include <QString>
#include <memory>

namespace ht {

class MachineLock {
public:
    // One lock object per name for the whole process.
    static MachineLock& named(const QString& name);

    void lock();
    void unlock();

    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;
    ~MachineLock();

private:
    explicit MachineLock(const QString& name);
    struct Impl;
    std::unique_ptr<Impl> d;
};

class MachineLockGuard {
public:
    explicit MachineLockGuard(MachineLock& lock) : m_lock(lock) { m_lock.lock(); }
    ~MachineLockGuard() { m_lock.unlock(); }
    MachineLockGuard(const MachineLockGuard&) = delete;
    MachineLockGuard& operator=(const MachineLockGuard&) = delete;

private:
    MachineLock& m_lock;
};

}  // namespace ht
