// The CAM commands: both dialogs run modally with the CAM right.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/cam/cam_charges_dlg.h"
#include "modules/accounting/cam/cam_reconcile_dlg.h"
#include "modules/accounting/frame/accounting_tables.h"

// Without the right the command ends silently, before any dialog is built. The two integers belong
// to the shared export signature and are not used.
HT_MODULE_EXPORT void CamChargesDlg(DBPERM* session, QWidget* parent, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("CamChargesDlg")))
        return;
    CCamChargesDlg dialog(session, parent);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kCamChargesDlg, CamChargesDlg);

// DoModal returns when the user closes the dialog, so the dialog can live on the stack.
HT_MODULE_EXPORT void CamReconcileDlg(DBPERM* session, QWidget* parent, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("CamReconcileDlg")))
        return;
    CCamReconcileDlg dialog(session, parent);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kCamReconcileDlg, CamReconcileDlg);
