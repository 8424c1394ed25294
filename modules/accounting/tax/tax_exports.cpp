// The GST/HST remittance's command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/tax/gst_calc_dlg.h"

// Runs the dialog modally. The session is checked first because the dialog's constructor
// dereferences it; the two int arguments are not used.
HT_MODULE_EXPORT void GSTCalcDlg(DBPERM* session, QWidget* frame, int, int)
{
    if (!session || !accounting::exportAllowed(session, QStringLiteral("GSTCalcDlg")))
        return;
    CGSTCalcDlg dialog(session, frame);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kGSTCalcDlg, GSTCalcDlg);
