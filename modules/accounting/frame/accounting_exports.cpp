// The exports of accounting.so: its ribbon entries and views for the host.
// The command exports come with their screens (the module's command table).

#include "core/accounting/accounting_exports.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/frame/accounting_ribbon.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/periods/accounting_period_dlg.h"
#include "modules/accounting/periods/year_end_dlg.h"
#include "modules/accounting/setup/choose_company.h"
#include "platform/view_interface.h"

#include <vector>

namespace {

HMODULE accountingOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&accountingOwnHandle)); }

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return accounting::addMenuItems(session, ribbon, commands, nextId, accountingOwnHandle());
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    std::vector<const ViewClass*> views;
    for (const accounting::ViewRow& row : accounting::viewTable())
        if (row.view)
            views.push_back(row.view);
    return views;
}

// Accounting periods, year end, choosing a company and the field names.

HT_MODULE_EXPORT void AccountingPeriod(DBPERM* session, QWidget* parent, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("AccountingPeriod")))
        return;
    CAccountingPeriodDlg dialog(session, parent);
    dialog.DoModal();
}

HT_MODULE_EXPORT void YearEnd(DBPERM* session, QWidget* parent, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("YearEnd")))
        return;
    CYearEndDlg dialog(session, parent);
    dialog.DoModal();
}

HT_MODULE_EXPORT void ChooseCompany(DBPERM* session, QWidget* parent, int, int)
{
    if (!accounting::exportAllowed(session, QStringLiteral("ChooseCompany")))
        return;
    CChooseCompany dialog(session, parent);
    dialog.DoModal();
}

// The frame opens the view from the entry it registered under the view name.
HT_MODULE_EXPORT void RenameFields(DBPERM* session, QWidget*, int, int)
{
    accounting::requestView(session, "RenameFields", 0, 0);
}

HT_CHECK_EXPORT(ht::accounting::kAccountingPeriod, AccountingPeriod);
HT_CHECK_EXPORT(ht::accounting::kYearEnd, YearEnd);
HT_CHECK_EXPORT(ht::accounting::kChooseCompany, ChooseCompany);
HT_CHECK_EXPORT(ht::accounting::kRenameFields, RenameFields);
