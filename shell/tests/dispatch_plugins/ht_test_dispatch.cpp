// A module with one export per call form; each records what it was given.

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"
#include "shell/module_protocol.h"
#include "shell/tests/dispatch_plugins/dispatch_log.h"

namespace {
// Calls pile up here in the order they arrive, and no export clears them. Internal linkage keeps
// this log apart from a g_log in another module.
DispatchLog g_log;
}

// Gives out the live log, not a copy, so the pointer is good only while this module stays loaded.
HT_MODULE_EXPORT DispatchLog* ht_dispatch_log() { return &g_log; }

HT_MODULE_EXPORT void Form0(DBPERM* session, QWidget* frame, int buildingId, int recordId)
{
    g_log.calls.push_back({QStringLiteral("Form0"), session, frame, buildingId, recordId, 0, QString()});
}

HT_MODULE_EXPORT void Form1(DBPERM* session, QWidget* frame)
{
    g_log.calls.push_back({QStringLiteral("Form1"), session, frame, 0, 0, 0, QString()});
}

// The record comes first here, unlike Form0: Form2(7, 3) is logged with a = 7 and b = 3, where
// Form0 puts the building in a.
HT_MODULE_EXPORT void Form2(int recordId, int buildingId)
{
    g_log.calls.push_back({QStringLiteral("Form2"), nullptr, nullptr, recordId, buildingId, 0, QString()});
}

HT_MODULE_EXPORT void Form4(DBPERM* session, QWidget* frame, QString text)
{
    g_log.calls.push_back({QStringLiteral("Form4"), session, frame, 0, 0, 0, text});
}

HT_MODULE_EXPORT void Form5(DBPERM* session, QWidget* frame, int buildingId, int recordId, int intArg)
{
    g_log.calls.push_back({QStringLiteral("Form5"), session, frame, buildingId, recordId, intArg, QString()});
}

// The property module's find command, as the search box calls it.
HT_MODULE_EXPORT void FindFcn(DBPERM* session, QWidget* frame, QString text)
{
    g_log.calls.push_back({QStringLiteral("FindFcn"), session, frame, 0, 0, 0, text});
}

namespace {
using ht::shell::CallForm0Fn;
using ht::shell::CallForm1Fn;
using ht::shell::CallForm2Fn;
using ht::shell::CallForm4Fn;
using ht::shell::CallForm5Fn;
// A changed signature stops the build here. Two swapped int parameters keep the same type, so only
// the logged values show that.
static_assert(
    std::is_same_v<
        decltype(&Form0),
        CallForm0Fn> && std::is_same_v<decltype(&Form1), CallForm1Fn> && std::is_same_v<decltype(&Form2), CallForm2Fn> && std::is_same_v<decltype(&Form4), CallForm4Fn> && std::is_same_v<decltype(&Form5), CallForm5Fn>);
}  // namespace
