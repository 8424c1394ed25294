#include "platform/app_folders.h"
#include "platform/machine_lock.h"

#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using ht::MachineLock;

namespace {

// Whether another process could take the lock's file lock right now; util-linux
// flock(1) tries it without waiting.
bool otherProcessCanTake(const QString& lockName)
{
    const QString file = ht::runtimeFolder() + QLatin1Char('/') + lockName + QStringLiteral(".lock");
    return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), file, QStringLiteral("true")}) == 0;
}

}  // namespace

TEST(MachineLock, ReentrantForItsOwnerAndExclusiveForOthers)
{
    MachineLock& lock = MachineLock::named("DB Connection test");
    EXPECT_EQ(&lock, &MachineLock::named("DB Connection test"));

    lock.lock();
    lock.lock();  // the owner may take it again
    // How often this thread holds the lock, as the other thread finds it once
    // the lock is its own: 0 unless the lock let it in too early.
    std::atomic<int> ownerDepth{2};
    std::atomic<int> depthSeenByOther{-1};
    std::latch otherStarted(1);
    std::thread other([&] {
        otherStarted.count_down();
        ht::MachineLockGuard guard(lock);
        depthSeenByOther = ownerDepth.load();
    });
    otherStarted.wait();

    ownerDepth = 1;
    lock.unlock();
    EXPECT_FALSE(otherProcessCanTake("DB_Connection_test")) << "released once, still held once";
    EXPECT_EQ(depthSeenByOther.load(), -1) << "released once, still held once";

    ownerDepth = 0;
    lock.unlock();
    other.join();
    EXPECT_EQ(depthSeenByOther.load(), 0);
    EXPECT_TRUE(otherProcessCanTake("DB_Connection_test"));
}

TEST(MachineLock, HeldAgainstOtherProcesses)
{
    MachineLock& lock = MachineLock::named("cross process test");
    {
        ht::MachineLockGuard guard(lock);
        EXPECT_FALSE(otherProcessCanTake("cross_process_test"));
    }
    EXPECT_TRUE(otherProcessCanTake("cross_process_test"));
}
