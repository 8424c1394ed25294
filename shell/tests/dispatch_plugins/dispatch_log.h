#pragma once
// What the dispatch test modules record of the calls they get; reached
// through the module's export ht_dispatch_log.

#include <QString>

#include <vector>

struct DispatchCall {
    QString what;
    const void* session = nullptr;
    const void* frame = nullptr;
    int a = 0;
    int b = 0;
    int c = 0;
    QString text;
};

struct DispatchLog {
    std::vector<DispatchCall> calls;
};

using DispatchLogFn = DispatchLog* (*)();
