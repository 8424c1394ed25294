#pragma once
// The accounting month of a document's date, and the item number a document
// keeps when it is saved.

#include "core/db/next_number.h"
#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>

class DBPERM;

namespace ht {

class TransactionScope;

// With the office setting "end_of_month" set to a day d, a date after day d
// of its month counts for the following month: it moves forward by the days
// of the month after its own, which always lands in that month. Without the
// setting, or for a date that is not valid, the date itself.
COleDateTime endOfMonthPeriod(DBPERM* session, const COleDateTime& date);
// The period a document dated `date` posts to when `period` is the month
// chosen for it: with the office setting "end_of_month" set to a day d, a
// document dated after day d whose period lies in the date's month (of the
// date's year) counts for the following month, and the period becomes the
// first of that month; any other period stays as it is. A period already
// moved lies in another month than the date, so saving again never moves it
// further.
COleDateTime cutOffPeriod(DBPERM* session, const COleDateTime& date, const COleDateTime& period);
// The first day of the month of `date` (the form a ledger period takes).
COleDateTime firstOfMonth(const COleDateTime& date);
// The period of a document dated `date`: the first of its month, or with
// the office setting "end_of_month" set to a day d and a date after day d,
// the first of the following month; a date that is not valid stays as it is.
COleDateTime documentPeriod(DBPERM* session, const COleDateTime& date);

// Inside the saving transaction: when `number` is still the `proposal` made
// before the save and another client has meanwhile saved a document with it,
// `number` becomes the next free one (the document's own row, `ownId`, does
// not count). Taken under the lock of the number series, so two clients
// never keep one number; a number the user typed (any other text) is kept as
// it is. False, with the transaction failed, when the lock or the read failed.
bool keepProposedNumber(TransactionScope& scope, NumberSeries series, const SqlFragment& condition, int ownId,
                        const QString& proposal, QString& number);

}  // namespace ht
