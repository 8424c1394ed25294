// A module with a start-up thread that notes its round and its thread.

#include "core/modules/module_export.h"
#include "core/modules/startup_exports.h"
#include "shell/tests/plugins/shell_test_log.h"

HT_SHELL_TEST_LOG

HT_MODULE_EXPORT unsigned OnStartupThread(STARTUP_BLOCK* block)
{
    ht_shell_test_log()->add({"thread", block->round, std::this_thread::get_id()});
    return 0;
}
