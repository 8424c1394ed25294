#pragma once
// Many independent pieces of work (bank fields to open or seal, each dear)
// shared out over the cores: contiguous runs, one thread each, the calling
// thread taking the first. Too few for two runs stay on the calling thread.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace ht {

// Calls `run(first, end)` for runs that cover [0, count) once, each of at
// least `perThread` items, on at most as many threads as there are cores
// (and eight); returns when all are done. `run` must not throw.
template <class Run>
void shareOutOverCores(size_t count, size_t perThread, const Run& run)
{
    const size_t threads = count < perThread
        ? 1
        : std::min<size_t>({count / perThread, std::max(1u, std::thread::hardware_concurrency()), 8});
    if (threads <= 1) {
        run(size_t(0), count);
        return;
    }
    std::vector<std::thread> others;
    const size_t share = (count + threads - 1) / threads;
    for (size_t first = share; first < count; first += share)
        others.emplace_back(run, first, std::min(count, first + share));
    run(size_t(0), std::min(count, share));
    for (std::thread& thread : others)
        thread.join();
}

}  // namespace ht
