// The payroll module's exports.

#include "core/people/payroll_exports.h"

#include "modules/Payroll/command_output.h"
#include "modules/Payroll/employee/employee_dlg.h"
#include "modules/Payroll/payroll_ribbon.h"
#include "modules/Payroll/remittance/revenue_canada_dlg.h"
#include "modules/Payroll/roe/roe_dlg.h"

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                     int nextId)
{
    return payroll::addRibbonEntries(session, ribbon, commands, nextId);
}

// The list holds a pointer to the dialog's static view class, so a caller must not delete it.
HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return {&CEmployeeDlg::kViewClass}; }

HT_MODULE_EXPORT QString GetOutput(QString command) { return payroll::commandOutput(command); }

// Without the payroll right this returns silently, before the dialog is even built.
HT_MODULE_EXPORT void RevenueCanadaDlg(DBPERM* session, QWidget* parent)
{
    if (!ht::hasRight(session, ht::Right::Payroll))
        return;
    CRevenueCanadaDlg dialog(session, parent);
    // When CheckCompany declines, the dialog is destroyed without having been shown.
    if (dialog.CheckCompany())
        dialog.DoModal();
}

// Guarded by the same right, but with no company check between building the dialog and showing it.
HT_MODULE_EXPORT void ROE(DBPERM* session, QWidget* parent)
{
    if (!ht::hasRight(session, ht::Right::Payroll))
        return;
    CROEDlg dialog(session, parent);
    dialog.DoModal();
}

// Each function exported above is paired here with its constant in ht::payroll, so adding or
// renaming one means changing these lines too.
HT_CHECK_EXPORT(ht::payroll::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::payroll::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::payroll::kGetOutput, GetOutput);
HT_CHECK_EXPORT(ht::payroll::kRevenueCanadaDlg, RevenueCanadaDlg);
HT_CHECK_EXPORT(ht::payroll::kROE, ROE);
