/*
 * Settles the period for a document's lines: a period within half a second of the clock becomes
 * the first of the document's month, then the office's cut-off day is applied.
 */
#include "controls/entry/entry_period.h"

#include "core/accounting/accounting_month.h"

#include <cmath>

namespace ht::entry {

COleDateTime linePeriod(DBPERM* session, const COleDateTime& date, const COleDateTime& period)
{
    COleDateTime result = period;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const bool bothValid = result.GetStatus() == COleDateTime::valid && now.GetStatus() == COleDateTime::valid;
    const bool bothNull = result.GetStatus() == COleDateTime::null && now.GetStatus() == COleDateTime::null;
    // The difference is in days, so 86400 makes it seconds.
    if ((bothValid && std::fabs(double(result - now)) * 86400.0 < 0.5) || bothNull)
        result = ht::firstOfMonth(date);
    return ht::cutOffPeriod(session, date, result);
}

}  // namespace ht::entry
