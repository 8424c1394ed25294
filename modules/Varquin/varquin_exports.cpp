// The module's one export: the credit check that the person editor calls by name.

#include "core/people/varquin_exports.h"
#include "modules/Varquin/varquin_dlg.h"

HT_MODULE_EXPORT int CreditDlg(DBPERM* session, QWidget* parent, PeopleInfoData* applicant, QByteArray* report)
{
    if (!applicant)
        return CVarquinDlg::IDCANCEL;
    CVarquinDlg dialog(session, *applicant, parent);
    const int result = dialog.DoModal();
    if (report)
        *report = dialog.report();
    // As the form stood at its last exchange, whatever the result.
    *applicant = dialog.applicant();
    return result;
}

HT_CHECK_EXPORT(ht::varquin::kCreditDlg, CreditDlg);
