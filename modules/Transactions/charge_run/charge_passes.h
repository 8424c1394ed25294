#pragma once
// The charge passes of the monthly charge run: each posts one kind of the
// month's charges to every qualifying tenancy of the run's properties with a
// few set-based statements, files the new ledger rows under the run's batch
// and, under integrated accounting, writes their double-entry lines.
//
// The passes run inside the caller's transaction and never open questions:
//
//   ht::TransactionScope scope(*db);
//   CHARGERUNPARAM run{db, {3, 8}, chargeDate};
//   run.status = [](const QString& text) { /* queue it to the dialog */ };
//   ChargeMonthlyRent(&run);
//   ChargeCAM(&run);  ...
//   scope.commit();   // false: nothing of the run is kept
//
// A failed statement fails the caller's scope; a pass then returns at once.
// So does a pass whose rows' lines would name no real account of their
// company's chart: it posts none of them and names the account in `refusal`.

#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DBPERM;

namespace ht {
class TransactionScope;
}

// The text that turns an account slot into the property's account column:
// a statement writes CASE, the slot expression, then this text. Every slot
// maps as the transaction codes map it (the bank and NSF accounts included).
ht::SqlFragment chargeAccountCase();

// The run's parameters. `batch` is the run's batch number, taken by
// ChargeMonthlyRent (or by the first pass that files rows when the rent pass
// did not run) and back to 0 when the transaction rolls back; the parameters
// must outlive the caller's transaction.
struct CHARGERUNPARAM {
    DBPERM* db = nullptr;
    std::vector<int> building_ids;
    COleDateTime charge_date;
    ht::SqlFragment account_case = chargeAccountCase();
    // Each pass's status text; called on the thread the pass runs on.
    std::function<void(const QString&)> status;
    int batch = 0;
    // Why a pass refused to post: the sentence naming the account a line of
    // it would have lacked (the pass then failed, and the run with it).
    QString refusal;
};

// Whether every line of `lines` (a SELECT as the accounting lines' guard
// reads it, core/accounting/line_accounts.h) names a real account of its
// company's chart. When one does not, the run's refusal names it and the
// scope fails: the run writes nothing.
bool linesBookable(ht::TransactionScope& scope, CHARGERUNPARAM& run, const ht::SqlFragment& lines);

// The run's property ids as a list for IN (...); a list matching none when empty.
ht::SqlFragment chargeRunProperties(const CHARGERUNPARAM& run);
// The first number of the journals a pass writes for the properties `ids`:
// one counter over all their companies, after the largest number of those
// companies' journals (text counted by its value), 2 when none has a number.
// Taken under the journal numbers' lock; nullopt (the scope failed) when the
// lock or the read failed.
std::optional<int> firstRunJournalNumber(ht::TransactionScope& scope, const ht::SqlFragment& ids);
// The date of a tenancy's charge (and debit) in the run's month: its
// withdrawal day, or the month's last day when the month is shorter.
ht::SqlFragment chargeRowDate(const CHARGERUNPARAM& run);

// Every pass moves each tenancy's balance by the rows it posted for it, as
// stored (amounts it computes are rounded once, as cround rounds), so the
// balance stays the sum of the ledger.
//
// Rent rows (rent, parking unless posted apart, CAM of non-commercial units,
// the charges not posted apart; roommates one row per share). The number of
// tenancies whose balance changed; -1 when a statement failed.
int ChargeMonthlyRent(CHARGERUNPARAM* run);
// Each returns false when a statement failed.
bool ChargeCAM(CHARGERUNPARAM* run);
bool ChargePromptPaymentDiscount(CHARGERUNPARAM* run);
bool ChargeOtherCharges(CHARGERUNPARAM* run);
bool ChargeTax(CHARGERUNPARAM* run);
bool ChargeParking(CHARGERUNPARAM* run);
