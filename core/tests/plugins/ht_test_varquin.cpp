// Stands in for the credit-check module: CreditDlg records the applicant it
// was given, changes its income and answers as the test said, with a report.

#include "core/people/people_info.h"
#include "core/people/varquin_exports.h"
#include "core/tests/plugins/recorded_call.h"

#include <vector>

namespace {

std::vector<RecordedCall> g_varquinCalls;
int g_varquinResult = 1;

}  // namespace

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_varquinCalls; }
// What the next CreditDlg returns (1 = OK).
HT_MODULE_EXPORT void HtTestVarquinResult(int result) { g_varquinResult = result; }

HT_MODULE_EXPORT int CreditDlg(DBPERM* session, QWidget* parent, PeopleInfoData* applicant, QByteArray* report)
{
    RecordedCall call;
    call.function = QStringLiteral("CreditDlg");
    call.session = session;
    call.pointer = applicant;
    call.frame = parent;
    call.texts << applicant->lastName << applicant->firstName << applicant->sin << applicant->driversLicence
               << applicant->source << QString::number(applicant->monthlyIncome, 'f', 2);
    g_varquinCalls.push_back(call);
    applicant->monthlyIncome = 4100;
    *report = "<html><body>report of " + applicant->lastName.toUtf8() + "</body></html>";
    return g_varquinResult;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::varquin::kCreditDlg, CreditDlg);
