// The module's exports: its ribbon entries, the editor of a person's bank
// account and the bank-password check that the other modules call by name.

#include "core/db/dbperm.h"
#include "core/people/zelmont_exports.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/person_bank_info.h"
#include "shell/module_protocol.h"

// No screen of this module is on the ribbon yet.
HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM*, ht::RibbonBar*, CommandMap*, int nextId) { return nextId; }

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

HT_CHECK_EXPORT(ht::shell::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::shell::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::zelmont::kZelmont, Zelmont);
HT_CHECK_EXPORT(ht::zelmont::kCheckBankPassword, CheckBankPassword);
