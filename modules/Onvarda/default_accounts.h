#pragma once
// Writes a company's default chart of accounts (default_account_list.h).

class DBPERM;

namespace ht::onvarda {

// Writes the default accounts of company `companyId` as new chart-of-accounts
// records, all in one transaction: either every account the company lacks is
// written or none is. An account whose number the company has already stays
// as it is, so a second call writes nothing. False when an account could not
// be written.
bool createDefaultAccounts(DBPERM& session, int companyId);

}  // namespace ht::onvarda
