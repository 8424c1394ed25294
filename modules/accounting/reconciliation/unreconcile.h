#pragma once
// Undoing a reconciliation, without its dialog: what the reconciliation of a
// statement date reconciled on a bank account, and putting those lines back
// to open so they show again in the reconciliation lists. Only the account's
// own lines reopen: the documents' lines on other accounts, the payments'
// marks, the locks on tenant payments and the adjustment entry stay.

#include "platform/ole_date_time.h"

class DBPERM;

namespace accounting {

struct ReconciledBalances {
    double starting = 0.0;  // reconciled with a date before the statement's
    double cleared = 0.0;   // reconciled up to and on the statement's date
};

// The account's reconciled balances of `company` around `statementDate`.
ReconciledBalances reconciledBalances(DBPERM& session, int company, int accountId, const COleDateTime& statementDate);

// Reopens the account's lines of `company` reconciled on `statementDate`: the
// number of lines reopened, or -1 when the statement failed (nothing changed).
int unreconcile(DBPERM& session, int company, int accountId, const COleDateTime& statementDate);

}  // namespace accounting
