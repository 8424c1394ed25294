// Stands in for the direct-banking module: its export of the module's name
// records the bank account it was given and fills in an account number (or,
// as scripted, answers OK or Cancel as the module does); its
// password check records the call and gives the scripted password when the
// session has none.

#include "core/db/dbperm.h"
#include "core/people/bank_info.h"
#include "core/people/zelmont_exports.h"
#include "core/tests/plugins/ht_test_zelmont.h"
#include "core/tests/plugins/recorded_call.h"

#include <utility>
#include <vector>

namespace {

std::vector<RecordedCall> g_zelmontCalls;
QString g_zelmontPassword;
QString g_zelmontAccount = QStringLiteral("0012345");
int g_zelmontOutcome = 0;
QString g_zelmontName;
QString g_zelmontInstitution;
QString g_zelmontBranch;

}  // namespace

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_zelmontCalls; }

HT_MODULE_EXPORT void Zelmont(DBPERM* session, QWidget* parent, BANKINFO* bank)
{
    RecordedCall call;
    call.function = QStringLiteral("Zelmont");
    call.session = session;
    call.pointer = bank;
    call.frame = parent;
    call.recordId = bank->id;
    call.mode = bank->person_type;
    g_zelmontCalls.push_back(call);
    if (g_zelmontOutcome == 2)
        return;
    bank->account = g_zelmontAccount;
    for (const auto& [field, given] : {std::pair{&bank->name, &g_zelmontName},
                                       std::pair{&bank->institution, &g_zelmontInstitution},
                                       std::pair{&bank->branch, &g_zelmontBranch}})
        if (!given->isEmpty())
            *field = *given;
    if (g_zelmontOutcome == 1 && bank->id < 0)
        bank->id = 0;
}

HT_MODULE_EXPORT void CheckBankPassword(DBPERM* session, QWidget* parent)
{
    RecordedCall call;
    call.function = QStringLiteral("CheckBankPassword");
    call.session = session;
    call.frame = parent;
    g_zelmontCalls.push_back(call);
    QString& password = session->options[QStringLiteral("bank_password")];
    if (password.isEmpty())
        password = g_zelmontPassword;
}

HT_MODULE_EXPORT void HtTestZelmontAnswers(const QString& password, const QString& account)
{
    g_zelmontPassword = password;
    g_zelmontAccount = account;
}

HT_MODULE_EXPORT void HtTestZelmontOutcome(int outcome) { g_zelmontOutcome = outcome; }

HT_MODULE_EXPORT void HtTestZelmontHolder(const QString& name, const QString& institution, const QString& branch)
{
    g_zelmontName = name;
    g_zelmontInstitution = institution;
    g_zelmontBranch = branch;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::zelmont::kZelmont, Zelmont);
HT_CHECK_EXPORT(ht::zelmont::kCheckBankPassword, CheckBankPassword);
HT_CHECK_EXPORT(ht::test::kHtTestZelmontAnswers, HtTestZelmontAnswers);
HT_CHECK_EXPORT(ht::test::kHtTestZelmontOutcome, HtTestZelmontOutcome);
HT_CHECK_EXPORT(ht::test::kHtTestZelmontHolder, HtTestZelmontHolder);
