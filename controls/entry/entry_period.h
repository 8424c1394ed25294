#pragma once
// The accounting month the entry grids write their lines with.

#include "platform/ole_date_time.h"

class DBPERM;

namespace ht::entry {

// A period that is "now" (the host had none) becomes the first of the date's
// month. With the office setting "end_of_month" set to a day d, a document
// dated after day d whose period lies in the date's month counts for the next
// month: the period becomes the first of that month.
COleDateTime linePeriod(DBPERM* session, const COleDateTime& date, const COleDateTime& period);

}  // namespace ht::entry
