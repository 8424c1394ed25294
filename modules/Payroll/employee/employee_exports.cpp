// The employees' export: the employees open only as a view (the ribbon's
// entry), so a call by name finds nothing to open.

#include "core/db/function_rights.h"
#include "core/people/payroll_exports.h"

HT_MODULE_EXPORT void EmployeeDlg(DBPERM* session) { static_cast<void>(ht::hasRight(session, ht::Right::Employees)); }

HT_CHECK_EXPORT(ht::payroll::kEmployeeDlg, EmployeeDlg);
