#pragma once
// What the arrears, last-month's-rent and NSF figures share: the ledger
// queries they run, each checked (a legal notice with a figure missing or
// half made must not go out), and the way their amounts and dates are
// written into the form.

#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <optional>

class DBPERM;

namespace pelmira {

// The rows of `statement`, or nothing when the server refused it.
std::optional<CResultSet> figuresQuery(DBPERM* session, const ht::SqlFragment& statement);

// Runs a statement that changes the ledger copy; false when it failed.
bool figuresStatement(DBPERM* session, const ht::SqlFragment& statement);

// An amount with at most two decimals and no trailing zeros: 2540.6, 29,
// 1234567.5.
QString shortAmountText(double amount);

// An amount with two decimals, "-0.00" never.
QString amountText(double amount);

// A database day ("2014-05-01", a moment's day too); invalid when empty or unreadable.
COleDateTime ledgerDay(const CValue& value);

// A day as the forms write it: "01/05/2014".
QString formDate(const COleDateTime& day);

}  // namespace pelmira
