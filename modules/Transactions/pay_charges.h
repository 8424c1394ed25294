#pragma once
// A tenant's payment split over the tenant's open charges: one payment row
// per charge group, under the group's payment code, tied together as one
// payment group when it makes more than one row.

#include "core/accounting/transactions_exports.h"

#include <list>
#include <vector>

class DBPERM;
namespace ht {
class TransactionScope;
}

// The split of `amount` over the tenant's charges up to `date`, in paying
// order, with the tax share corrected to the province's rate on the taxable
// shares paid and any overpayment on the "Rent" share of code 1. `left`
// receives what no share took.
std::list<SPLITLINE> AutoSplitPayment(DBPERM* db, int tenantId, const COleDateTime& date, double amount, double* left);

// The date questions of a payment, asked before anything is written: false
// when the user is refused or declines. A null date leaves its check out.
bool askPaymentDates(DBPERM* db, const COleDateTime& date, const COleDateTime& periodStart,
                     const COleDateTime& periodEnd, const COleDateTime& yearStart);

// Posts the pieces of the payment `t` (by `shares`, or worked out when null
// or empty) in the open scope and groups them; `t` becomes the last piece.
// False, with the scope failed, when any piece failed.
bool payTenantTransactionInScope(ht::TransactionScope& scope, DBPERM* db, TRANSACTION* t, std::vector<int>* newIds,
                                 const std::list<SPLITLINE>* shares);
