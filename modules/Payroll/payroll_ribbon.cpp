#include "modules/Payroll/payroll_ribbon.h"

#include "core/menu/ribbon_building.h"
#include "core/modules/module_loader.h"
#include "modules/Payroll/employee/employee_dlg.h"

#include <iterator>

namespace payroll {

namespace {

const RibbonRow kRows[] = {
    {ht::Right::Employees, "Employees", "", "EmployeeDlg", 6, "Setup", "Lists", 5, 2006, true},
    {ht::Right::Payroll, "Payroll Entry", "PayrollEntryDlg", "", 1, "Accounting", "Payroll", 15, 2006, true},
    {ht::Right::Payroll, "Payroll Remittance", "RevenueCanadaDlg", "", 1, "Payables", "Remittances", 30, 2008, true},
    {ht::Right::Payroll, "T4 Slips", "T4SlipsDlg", "", 1, "Payables", "Forms", 35, 2010, true},
    {ht::Right::Payroll, "Record of Employment", "ROE", "", 1, "Payables", "Forms", 33, 2009, true},
};

// This module's own handle: the ribbon loads the entries' icons from it.
HMODULE payrollOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&payrollOwnHandle)); }

}  // namespace

const RibbonRow* ribbonRows(int& count)
{
    count = int(std::size(kRows));
    return kRows;
}

int addRibbonEntries(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    int id = nextId;
    for (const RibbonRow& row : kRows) {
        if (!row.built || !ht::hasRight(session, row.right))
            continue;
        EXPORTMENU entry;
        entry.module = QStringLiteral("Payroll");
        entry.module_handle = payrollOwnHandle();
        entry.label = QString::fromUtf8(row.label);
        entry.function = QString::fromUtf8(row.function);
        entry.view_name = QString::fromUtf8(row.viewName);
        entry.call_type = row.callType;
        // Call form 6 opens the module's one view.
        if (row.callType == 6)
            entry.view_class = &CEmployeeDlg::kViewClass;
        entry.category = QString::fromUtf8(row.category);
        entry.panel = QString::fromUtf8(row.panel);
        entry.order = row.order;
        entry.icon_id = row.icon;
        entry.large_button = false;
        entry.command_id = id++;
        AddFindMenuItem(ribbon, entry, commands);
    }
    return id;
}

}  // namespace payroll
