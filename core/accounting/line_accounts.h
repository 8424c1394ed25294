#pragma once
// Every accounting line names a real account: one of its company's chart
// (the company's own accounts or the chart all companies share), never 0, -1
// or none. Whatever writes lines asks this guard first, inside its own
// transaction, and refuses the whole posting when a line fails it: a line
// without a real account moves a balance that no account holds.
//
//   SqlFragment lines = ht::sql("SELECT buildings.rentrecid AS account, buildings.companyid AS company, "
//                               "buildings.Name AS property, 1 AS slot, NULL AS what FROM ...");
//   if (const auto missing = ht::missingLineAccount(scope, lines)) {
//       scope.fail();  // and tell ht::missingAccountText(session, *missing) once it is undone
//   }

#include "core/records/sql_fragment.h"

#include <QString>

#include <optional>

class DBPERM;

namespace ht {

class TransactionScope;

// A line the books cannot take: the account it named (0 for none) and what
// the user knows that account by. A property's account is named by the
// property and the account slot that codes and charge types name (or, for an
// account of no slot, `what`); a line on no property account (a line the user
// split, a deposit's) leaves `property` empty and `what` says which line it is.
struct MissingAccount {
    int account = 0;
    QString property;
    int slot = -1;  // -1: no slot
    QString what;
};

// The first of `lines` whose account is not real. `lines` is a SELECT of the
// lines about to be written with the columns `account` (the account id),
// `company` (the company the line is written for), `property` (the name of
// the property whose account it is, or NULL), `slot` (that account's slot,
// or NULL) and `what` (the words naming the account or the line, or NULL).
// Nothing when every line names a real account, or when the read failed
// (the scope has failed then).
std::optional<MissingAccount> missingLineAccount(TransactionScope& scope, const SqlFragment& lines);

// What the user knows account slot `slot` by: the fixed slots' names ("Rent
// Income", "Bank"...), the custom accounts' stored captions ("GST").
QString slotAccountName(DBPERM& session, int slot);

// The sentence that names the missing account, e.g. The property 'Birch
// Hall' has no "GST" account.
QString missingAccountText(DBPERM& session, const MissingAccount& missing);

// Fails `scope` and shows `message` once its transaction has been undone.
// The box is told from here, not from the module that refused: a module
// called by another is unloaded once the call returns, before the caller's
// transaction ends and runs its hooks.
void refuseAndTellAfterRollback(TransactionScope& scope, const QString& message);

}  // namespace ht
