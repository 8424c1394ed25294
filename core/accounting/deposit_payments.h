#pragma once
// Moving tenant payments into and out of a bank deposit: each payment's two
// ledger lines of record type 10 are written anew. Out of a deposit they
// stand on the accounts its code credits and debits; in one, the debit line
// stands on the deposit's bank account with recordid2 = the deposit. A
// payment with a group moves with its whole group. The statements run in the
// caller's transaction, which a failed one fails.

#include "core/accounting/transaction.h"
#include "core/records/sql_fragment.h"

#include <map>

namespace ht {

class TransactionScope;

// The account a code credits / debits in a building, as a SQL expression over
// the joined `codes c` and `buildings` rows: the building's account for the
// code's account slot, else by the code's sign rules.
const SqlFragment& creditAccountExpression();
const SqlFragment& debitAccountExpression();

// The period of a released payment's lines: a save that takes a payment out
// gives them the payment's date, a deleted deposit the first of its month.
enum class ReleasedPeriod { PaymentDate, PaymentMonth };

// Takes the payments (ID, group_id) out of any deposit: deposit id 0, both
// lines on the code's accounts with recordid2 0, dated by the payment.
void releasePayments(TransactionScope& scope, const std::map<unsigned long, TRANSACTION>& payments, int depositId,
                     ReleasedPeriod period);
// Puts the payments into deposit `depositId`, whose row names the bank account.
void depositPayments(TransactionScope& scope, const std::map<unsigned long, TRANSACTION>& payments, int depositId);

}  // namespace ht
