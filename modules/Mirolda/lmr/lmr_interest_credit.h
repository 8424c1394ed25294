#pragma once
// The accounting lines of LMR interest credited to a tenant's balance. The
// interest is the landlord's cost: it goes to the property's LMR credit
// account (an interest expense in the default chart) and comes off the rent
// receivable, as the credit lowers the tenant's balance. The LMR update, the
// rent increase and the move-out all credit interest this way.

#include "core/accounting/expense_entry.h"

#include <vector>

class DBPERM;

namespace mirolda {

// The two lines of `interest` credited to `tenant`; an account the property
// lacks is left as the look-up gives it, for the posting to refuse.
std::vector<EXPENSEENTRY> lmrInterestCreditLines(DBPERM& session, int tenant, double interest);

}  // namespace mirolda
