#pragma once
// The payroll module's exports, called by name by the main program.

#include "core/modules/module_export.h"

#include <QString>

#include <map>
#include <vector>

class DBPERM;
class EXPORTMENU;
class QWidget;
struct ViewClass;
namespace ht {
class RibbonBar;
}

// The module's commands on the ribbon and in the command map, numbered from
// `nextId`; returns the next free id.
using PayrollGetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                      int nextId);
// The view classes the ribbon's entries open.
using PayrollGetMenuViewsFn = std::vector<const ViewClass*> (*)();
// Runs `command` (split as a shell would split it, but without a shell) and
// returns what it wrote to its standard output; "ERROR" when it cannot start.
using GetOutputFn = QString (*)(QString command);
// The payroll entry editor on a new entry (call form 1).
using PayrollEntryDlgFn = void (*)(DBPERM* session, QWidget* parent);
// The payroll entry editor on the pay run of a payment: the third argument, or
// the fourth when the third is 0 (a link's record); 0 in both opens a new entry.
using PayrollFn = void (*)(DBPERM* session, QWidget* parent, int paymentId, int linkedId);
// The source-deduction remittance, modal; nothing without the payroll right.
using RevenueCanadaDlgFn = void (*)(DBPERM* session, QWidget* parent);
// The record of employment, modal; nothing without the payroll right.
using ROEFn = void (*)(DBPERM* session, QWidget* parent);
// The T4 slips editor, modal; nothing without the payroll right.
using T4SlipsDlgFn = void (*)(DBPERM* session, QWidget* parent);
// Checks the employees right and opens nothing: the employees are a view.
using EmployeeDlgFn = void (*)(DBPERM* session);

namespace ht::payroll {
inline constexpr char kModule[] = "Payroll";
inline constexpr ModuleExport<PayrollGetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};
inline constexpr ModuleExport<PayrollGetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};
inline constexpr ModuleExport<GetOutputFn> kGetOutput{"GetOutput"};
inline constexpr ModuleExport<PayrollEntryDlgFn> kPayrollEntryDlg{"PayrollEntryDlg"};
inline constexpr ModuleExport<PayrollFn> kPayroll{"Payroll"};
inline constexpr ModuleExport<RevenueCanadaDlgFn> kRevenueCanadaDlg{"RevenueCanadaDlg"};
inline constexpr ModuleExport<ROEFn> kROE{"ROE"};
inline constexpr ModuleExport<T4SlipsDlgFn> kT4SlipsDlg{"T4SlipsDlg"};
inline constexpr ModuleExport<EmployeeDlgFn> kEmployeeDlg{"EmployeeDlg"};
}  // namespace ht::payroll
