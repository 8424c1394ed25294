// Stands in for the accounting module where the buildings module calls it by
// name: records each call of its field-renaming view.

#include "core/modules/module_export.h"

#include <vector>

class DBPERM;
class QWidget;

struct CastovaRenameCall {
    DBPERM* session;
    QWidget* frame;
    int first;
    int second;
};

namespace {
std::vector<CastovaRenameCall> g_renameCalls;
}

HT_MODULE_EXPORT std::vector<CastovaRenameCall>* CastovaRenameCalls() { return &g_renameCalls; }

HT_MODULE_EXPORT void RenameFields(DBPERM* session, QWidget* frame, int first, int second)
{
    g_renameCalls.push_back({session, frame, first, second});
}
