#pragma once
// The accounting lines of a tenant transaction under integrated accounting:
// whether the property has what posting needs, and the double-entry lines of
// one posted row (record type 10), in the ledger of the company's basis.

#include <QString>

class DBPERM;
struct TRANSACTION;

// Whether the user may post for the property that `id` names (`mode` 0 a
// property, 1 a tenancy, 2 a ledger row, 3 a unit); says what is missing
// when not. True at once without integrated accounting.
bool LoadBuildingAccounts(DBPERM* db, int mode, long id);

// Writes the lines of the posted row t->ID: the caller's split lines, or
// the code's default credit and debit lines, a line against the payment's
// deposit, and a balancing line. False, with nothing written, when a line
// would name no real account of its company's chart (`refusal` then names
// it) or the property has no company. A failed statement fails the
// session's scope.
bool PostTransactionAccounting(DBPERM* db, TRANSACTION* t, QString* refusal = nullptr);
