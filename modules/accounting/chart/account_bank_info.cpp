/*
 * Copies bank details field by field between the account record and the dialog's structure. The
 * two functions mirror each other: a field added to one and not the other would be lost on the way
 * through the dialog.
 */
#include "modules/accounting/chart/account_bank_info.h"

#include "core/accounting/chart_of_accounts.h"

namespace accounting {

// Takes the bank fields as they stand without looking at bank_loaded, so the caller must have them
// filled beforehand.
BANKINFO bankInfoOf(const CHARTOFACCOUNTS& account)
{
    BANKINFO bank;
    bank.name = account.bank_name;
    bank.address = account.bank_address;
    bank.city = account.bank_city;
    bank.postal = account.bank_postal;
    bank.extra = account.bank_spare_text;
    bank.province = account.bank_province;
    bank.institution = account.bank_institution;
    bank.branch = account.bank_branch;
    bank.account = account.bank_account;
    bank.account_desc_cheque = account.bank_account_desc_cheque;
    bank.reserve = account.bank_reserve;
    bank.current_cheque = account.bank_current_cheque;
    bank.id = account.bank_id;
    bank.companyid = account.bank_companyid;
    bank.country = account.bank_country;
    return bank;
}

// Overwrites all the fields listed, empty values included. The ids are copied as well, so pass a
// structure that came from bankInfoOf for the same account.
void setBankInfo(CHARTOFACCOUNTS& account, const BANKINFO& bank)
{
    account.bank_name = bank.name;
    account.bank_address = bank.address;
    account.bank_city = bank.city;
    account.bank_postal = bank.postal;
    account.bank_spare_text = bank.extra;
    account.bank_province = bank.province;
    account.bank_institution = bank.institution;
    account.bank_branch = bank.branch;
    account.bank_account = bank.account;
    account.bank_account_desc_cheque = bank.account_desc_cheque;
    account.bank_reserve = bank.reserve;
    account.bank_current_cheque = bank.current_cheque;
    account.bank_id = bank.id;
    account.bank_companyid = bank.companyid;
    account.bank_country = bank.country;
    account.bank_loaded = true;
}

}  // namespace accounting
