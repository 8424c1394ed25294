#pragma once
// The start-up exports a module may have, as the program calls them: the
// block a start-up thread receives and the two functions' types.

#include "core/modules/module_export.h"

class DBPERM;
class QWidget;

// What a module's start-up thread receives: the session, the main window and
// the round (0 to 5). The program keeps one per round for the whole run, so a
// thread may read its block for as long as it runs.
struct STARTUP_BLOCK {
    DBPERM* session = nullptr;
    QWidget* mainWindow = nullptr;
    int round = 0;
};

namespace ht {

// Nonzero stops the start-up: the program exits.
using StartupBlockFn = int (*)(DBPERM* session, QWidget* mainWindow);
inline constexpr ModuleExport<StartupBlockFn> kOnStartupBlock{"OnStartupBlock"};

// Runs on a thread of its own, once per round; its result is not read.
using StartupThreadFn = unsigned (*)(STARTUP_BLOCK* block);
inline constexpr ModuleExport<StartupThreadFn> kOnStartupThread{"OnStartupThread"};

}  // namespace ht
