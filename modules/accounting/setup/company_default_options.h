#pragma once
// The office-wide default accounts: rows of the options table named
// "company_default_" + a suffix, one per default account of a company. "Set
// as Default" stores them; companies that follow the defaults, and their
// properties that follow their company, take them over at once.

#include <QString>

#include <map>

class COMPANY;

namespace accounting {

// The options to store for the accounts shown (account map key -> account
// ID): every default option, 0 for a key that is not shown.
std::map<QString, QString> companyDefaultOptions(const std::map<QString, int>& shown);

// Copies the stored defaults into every company that follows them and into
// those companies' properties that follow their company; the employer's WCB,
// EI and CPP expense accounts are left as they are. Joins an open
// transaction; false when the copy failed.
bool ApplyCompanyDefaults(COMPANY& company);

}  // namespace accounting
