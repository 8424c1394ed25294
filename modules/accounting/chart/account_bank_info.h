#pragma once
// The bank details of a bank account as the bank-information dialog edits
// them (BANKINFO) and as the account record keeps them (its bank_* fields):
// the one road between the two.

#include "core/people/bank_info.h"

class CHARTOFACCOUNTS;

namespace accounting {

BANKINFO bankInfoOf(const CHARTOFACCOUNTS& account);
// Puts `bank` into the account's fields and makes them the account's own, so
// its save rewrites the account's bank row.
void setBankInfo(CHARTOFACCOUNTS& account, const BANKINFO& bank);

}  // namespace accounting
