/*
 * Binds one named export of the accounting module and calls it if found, passing the arguments on
 * unchanged.
 */
#include "core/accounting/accounting_exports.h"

#include "core/modules/module_call.h"

namespace ht {

void callAccountingEditor(const ModuleExport<AccountingEditorFn>& editor, DBPERM* session, QWidget* frame, int first,
                          int second)
{
    ht::BoundExport(QStringLiteral("accounting"), editor).callIfBound(session, frame, first, second);
}

}  // namespace ht
