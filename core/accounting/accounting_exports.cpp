#include "core/accounting/accounting_exports.h"

#include "core/modules/module_loader.h"

namespace ht {

void callAccountingEditor(const ModuleExport<AccountingEditorFn>& editor, DBPERM* session, QWidget* frame, int first,
                          int second)
{
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("accounting"));
    if (const AccountingEditorFn edit = resolveExport(module, editor, true))
        edit(session, frame, first, second);
    FreeDll(module);
}

}  // namespace ht
