// The module's exports: its ribbon entries, the editor of a person's bank
// account and the bank-password check that the other modules call by name.

#include "core/people/zelmont_exports.h"
#include "core/db/dbperm.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/defaults/banking_defaults_dlg.h"
#include "modules/Zelmont/person_bank_info.h"
#include "modules/Zelmont/submission/banking_submit_dlg.h"
#include "modules/Zelmont/zelmont_ribbon.h"
#include "shell/module_protocol.h"

namespace {

// This module's own handle: the ribbon loads the entries' icons from it.
HMODULE zelmontOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&zelmontOwnHandle)); }

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return ht::zelmont::addRibbonRows(session, ribbon, commands, nextId, zelmontOwnHandle());
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return {}; }

HT_MODULE_EXPORT void Zelmont(DBPERM* session, QWidget* parent, BANKINFO* bank)
{
    if (bank)
        editPersonBankInfo(session, parent, *bank);
}

// The prompt has no owner: the caller may be a page that is about to go.
HT_MODULE_EXPORT void CheckBankPassword(DBPERM* session, QWidget*)
{
    if (session)
        ht::zelmont::checkBankPassword(*session, nullptr);
}

// Opens when the password is known, or none was ever set: the dialog sets the first one.
HT_MODULE_EXPORT void BankingDefaultsDlg(DBPERM* session, QWidget* parent, int, int)
{
    if (!ht::hasRight(session, ht::zelmont::kDefaultsRight))
        return;
    ht::zelmont::checkBankPassword(*session, nullptr);
    if (session->options.value(QStringLiteral("bank_password")).isEmpty()
        && !session->options.value(QStringLiteral("bank_hash")).isEmpty())
        return;
    CBankingDefaultsDlg dialog(session, parent);
    dialog.DoModal();
}
HT_MODULE_EXPORT void BankingSubmitDlg(DBPERM* session, QWidget* parent, int, int)
{
    if (ht::hasRight(session, ht::zelmont::kSubmitRight))
        showBankingSubmission(session, parent);
}

HT_CHECK_EXPORT(ht::shell::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::shell::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::zelmont::kZelmont, Zelmont);
HT_CHECK_EXPORT(ht::zelmont::kCheckBankPassword, CheckBankPassword);
HT_CHECK_EXPORT(ht::zelmont::kBankingDefaultsDlg, BankingDefaultsDlg);
HT_CHECK_EXPORT(ht::zelmont::kBankingSubmitDlg, BankingSubmitDlg);
