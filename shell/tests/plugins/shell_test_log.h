#pragma once
// What a shell test module records of the calls it gets; each module file
// (each copy under another name) has its own, reached through its export
// ht_shell_test_log.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ShellTestCall {
    std::string what;
    int round = -1;
    std::thread::id thread;
};

struct ShellTestLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<ShellTestCall> calls;

    void add(ShellTestCall call)
    {
        {
            std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
        }
        changed.notify_all();
    }
    // Waits until `count` calls have arrived; false after the timeout.
    bool waitFor(size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return calls.size() >= count; });
    }
    std::vector<ShellTestCall> snapshot()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

using ShellTestLogFn = ShellTestLog* (*)();

#define HT_SHELL_TEST_LOG                                                                                              \
    extern "C" __attribute__((visibility("default"))) ShellTestLog* ht_shell_test_log()                              \
    {                                                                                                                  \
        static ShellTestLog log;                                                                                       \
        return &log;                                                                                                   \
    }
