/*
 * Builds the two lines that post interest to a tenant's balance, equal and opposite so that they
 * sum to zero: 12.50 gives 12.50 and -12.50.
 */
#include "modules/Mirolda/lmr/lmr_interest_credit.h"

#include "core/accounting/lookups.h"

namespace mirolda {

namespace {

// Account kinds of the tenant's property (GetDefaultAccount, source 1).
constexpr int kRentReceivable = 0;
constexpr int kLmrCreditAccount = 7;

EXPENSEENTRY interestLine(DBPERM& session, int tenant, int kind, double amount)
{
    EXPENSEENTRY line;
    // The look-up is also told whether the line is negative, which differs between the two.
    line.chartid = GetDefaultAccount(kind, 1, tenant, 2, amount < 0, &session);
    line.amount = amount;
    line.quantity = 1;
    return line;
}

}  // namespace

std::vector<EXPENSEENTRY> lmrInterestCreditLines(DBPERM& session, int tenant, double interest)
{
    return {interestLine(session, tenant, kLmrCreditAccount, interest),
            interestLine(session, tenant, kRentReceivable, -interest)};
}

}  // namespace mirolda
