// The company set-up's command exports.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/setup/accounting_settings_dlg.h"
#include "modules/accounting/setup/gst_types_dlg.h"

// Checks the command's permission before anything is built, then runs the dialog modally with the
// frame as parent; the two numbers are not used.
HT_MODULE_EXPORT void AccountingSettings(DBPERM* session, QWidget* frame, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("AccountingSettings")))
        return;
    CAccountingSettingsDlg dialog(session, frame);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kAccountingSettings, AccountingSettings);

// Same order as above: a refused command returns before the dialog exists. The dialog does its own
// loading and saving through the session.
HT_MODULE_EXPORT void GSTTypes(DBPERM* session, QWidget* frame, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("GSTTypes")))
        return;
    CGSTTypes dialog(session, frame);
    dialog.DoModal();
}
HT_CHECK_EXPORT(ht::accounting::kGSTTypes, GSTTypes);

// The view opens in the main frame, which completes the request from the
// ribbon entry "CompanyInfo".
HT_MODULE_EXPORT void CompanyInfo(DBPERM* session, QWidget*, int building, int record)
{
    // Only places the request, passing building and record on unchanged; no window is created
    // here.
    accounting::requestView(session, "CompanyInfo", building, record);
}
HT_CHECK_EXPORT(ht::accounting::kCompanyInfo, CompanyInfo);
