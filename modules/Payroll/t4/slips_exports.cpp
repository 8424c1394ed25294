// The T4 slips editor's export.

#include "core/people/payroll_exports.h"

#include "core/db/function_rights.h"
#include "modules/Payroll/t4/slips_dlg.h"

// Runs the T4 slips editor modally for a user holding the Payroll right and returns silently for
// anyone else.
HT_MODULE_EXPORT void T4SlipsDlg(DBPERM* session, QWidget* parent)
{
    if (!ht::hasRight(session, ht::Right::Payroll))
        return;
    CT4SlipsDlg dialog(session, parent);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::payroll::kT4SlipsDlg, T4SlipsDlg);
