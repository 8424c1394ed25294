// The exports that open the payroll entry editor.

#include "core/db/function_rights.h"
#include "core/people/payroll_exports.h"
#include "modules/Payroll/editor/payrol_entry_dlg.h"

namespace {

// The editor for the length of the call, on payment `paymentId` (0: a new entry).
void runPayrollEntryEditor(DBPERM* session, QWidget* parent, int paymentId)
{
    if (!ht::hasRight(session, ht::Right::Payroll))
        return;
    CPayrolEntryDlg dialog(session, parent);
    dialog.m_nEntryNumber = paymentId;
    dialog.DoModal();
}

}  // namespace

HT_MODULE_EXPORT void PayrollEntryDlg(DBPERM* session, QWidget* parent) { runPayrollEntryEditor(session, parent, 0); }

// The bank reconciliation passes the payment third; a payroll-journal link
// passes its record fourth, with 0 in the third place.
HT_MODULE_EXPORT void Payroll(DBPERM* session, QWidget* parent, int paymentId, int linkedId)
{
    runPayrollEntryEditor(session, parent, paymentId != 0 ? paymentId : linkedId);
}

HT_CHECK_EXPORT(ht::payroll::kPayrollEntryDlg, PayrollEntryDlg);
HT_CHECK_EXPORT(ht::payroll::kPayroll, Payroll);
