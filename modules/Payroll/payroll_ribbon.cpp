/*
 * Declares the payroll entries of the ribbon as one constant table and hands that table to the
 * shared code that builds ribbon entries. Four rows name a function to call, while the Employees
 * row carries a view class instead. Both public functions read the same table, so tests see the
 * rows that the ribbon is built from.
 */
#include "modules/Payroll/payroll_ribbon.h"

#include "core/modules/module_loader.h"
#include "modules/Payroll/employee/employee_dlg.h"

#include <iterator>

namespace payroll {

namespace {

using ht::Right;

// clang-format off
const RibbonRow kRows[] = {
    {.label = "Employees", .viewName = "EmployeeDlg", .view = &CEmployeeDlg::kViewClass, .callType = 6,
     .category = "Setup", .panel = "Lists", .order = 5, .icon = 2006, .large = false, .right = Right::Employees},
    {.label = "Payroll Entry", .function = "PayrollEntryDlg", .callType = 1, .category = "Accounting",
     .panel = "Payroll", .order = 15, .icon = 2006, .large = false, .right = Right::Payroll},
    {.label = "Payroll Remittance", .function = "RevenueCanadaDlg", .callType = 1, .category = "Payables",
     .panel = "Remittances", .order = 30, .icon = 2008, .large = false, .right = Right::Payroll},
    {.label = "T4 Slips", .function = "T4SlipsDlg", .callType = 1, .category = "Payables", .panel = "Forms",
     .order = 35, .icon = 2010, .large = false, .right = Right::Payroll},
    {.label = "Record of Employment", .function = "ROE", .callType = 1, .category = "Payables", .panel = "Forms",
     .order = 33, .icon = 2009, .large = false, .right = Right::Payroll},
};
// clang-format on

// This module's own handle: the ribbon loads the entries' icons from it.
HMODULE payrollOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&payrollOwnHandle)); }

}  // namespace

const RibbonRow* ribbonRows(int& count)
{
    // The count comes from the array itself, so a row added to the table needs no second change
    // here. The returned pointer refers to static storage: it stays valid and the caller must not
    // free it.
    count = int(std::size(kRows));
    return kRows;
}

int addRibbonEntries(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Payroll"), payrollOwnHandle()}, kRows);
}

}  // namespace payroll
