// A module that stops the start-up, as a schema upgrade that cannot go on does.

#include "core/modules/module_export.h"
#include "shell/tests/plugins/shell_test_log.h"

class DBPERM;
class QWidget;

HT_SHELL_TEST_LOG

HT_MODULE_EXPORT int OnStartupBlock(DBPERM*, QWidget*)
{
    ht_shell_test_log()->add({"block", -1, std::this_thread::get_id()});
    return 1;
}
