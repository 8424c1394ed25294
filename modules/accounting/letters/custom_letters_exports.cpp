// The custom letters' command export, opened by name from the property editor.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/letters/custom_letters_dlg.h"

HT_MODULE_EXPORT void CustomLetters(DBPERM* session, QWidget* parent, int property, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("CustomLetters")))
        return;
    CCustomLettersDlg dialog(property, session, parent);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kCustomLetters, CustomLetters);
