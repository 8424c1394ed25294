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

// The automatic split of a payment of `amount` over every outstanding charge
// of the tenant, one line per kind of charge in paying order, filled into
// `lines` only when they are empty: a "Rent" line owing 0 is there when the
// tenant has no plain rent up to `date`; lines are paid in order, a credit in
// full, the lines before a credit topped up with what it freed; the tax line
// is paid at the province's rate on the taxable lines paid (its copy goes to
// `taxLine`), and what is left goes on the first "Rent" line. Returns what no
// line took (0 when the lines were not empty).
double AutoSplitPayment(DBPERM* db, int tenantId, const COleDateTime& date, double amount, SPLITLINE* taxLine,
                        std::list<SPLITLINE>* lines);

// The date questions of a payment, asked before anything is written: false
// when the user is refused or declines. A null date leaves its check out.
bool askPaymentDates(DBPERM* db, const COleDateTime& date, const COleDateTime& periodStart,
                     const COleDateTime& periodEnd, const COleDateTime& yearStart);

// Posts the pieces of the payment `t` (by `shares`, or worked out when null
// or empty) in the open scope and groups them; `t` becomes the last piece.
// False, with the scope failed, when any piece failed.
bool payTenantTransactionInScope(ht::TransactionScope& scope, DBPERM* db, TRANSACTION* t, std::vector<int>* newIds,
                                 const std::list<SPLITLINE>* shares);
