#include "platform/machine_lock.h"
#include "platform/app_folders.h"

#include <QCoreApplication>
#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using ht::MachineLock;

TEST(MachineLock, ReentrantForItsOwnerAndExclusiveForOthers)
{
    MachineLock& lock = MachineLock::named("DB Connection test");
    EXPECT_EQ(&lock, &MachineLock::named("DB Connection test"));

    lock.lock();
    lock.lock();  // the owner may take it again
    std::atomic<bool> otherGotIt{false};
    std::thread other([&] {
        ht::MachineLockGuard guard(lock);
        otherGotIt = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherGotIt) << "released once, still held once";
    lock.unlock();
    other.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(MachineLock, HeldAgainstOtherProcesses)
{
    MachineLock& lock = MachineLock::named("cross process test");
    const QString file = ht::runtimeFolder() + "/cross_process_test.lock";
    auto otherProcessCanTake = [&] {
        // util-linux flock(1) tries the same file lock without waiting.
        return QProcess::execute("flock", {"-n", file, "true"}) == 0;
    };
    ht::MachineLockGuard guard(lock);
    EXPECT_FALSE(otherProcessCanTake());
}
