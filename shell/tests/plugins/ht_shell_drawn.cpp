// A module that notes, when pass 2 reaches it, whether the main window is
// already on the screen and drawn, and whether it shows that the program is
// busy: a first login's upgrade runs right there. The test marks the window
// with the property "drawn" when it sees it paint.

#include "core/modules/module_export.h"
#include "shell/tests/plugins/shell_test_log.h"

#include <QCursor>
#include <QVariant>
#include <QWidget>
#include <QWindow>

class DBPERM;

HT_SHELL_TEST_LOG

HT_MODULE_EXPORT int OnStartupBlock(DBPERM*, QWidget* mainWindow)
{
    const bool exposed = mainWindow && mainWindow->windowHandle() && mainWindow->windowHandle()->isExposed();
    const bool drawn = exposed && mainWindow->property("drawn").toBool();
    const bool busy = mainWindow && mainWindow->cursor().shape() == Qt::WaitCursor;
    ht_shell_test_log()->add(
        {std::string(drawn ? "drawn" : "not drawn") + (busy ? ", busy" : ", idle"), -1, std::this_thread::get_id()});
    return 0;
}
