#include "controls/entry/entry_period.h"

#include "core/accounting/accounting_month.h"
#include "core/db/dbperm.h"
#include "core/text/number.h"

#include <cmath>

namespace ht::entry {

COleDateTime linePeriod(DBPERM* session, const COleDateTime& date, const COleDateTime& period)
{
    COleDateTime result = period;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const bool bothValid = result.GetStatus() == COleDateTime::valid && now.GetStatus() == COleDateTime::valid;
    const bool bothNull = result.GetStatus() == COleDateTime::null && now.GetStatus() == COleDateTime::null;
    if ((bothValid && std::fabs(double(result - now)) * 86400.0 < 0.5) || bothNull)
        result = ht::firstOfMonth(date);

    const QString endOfMonth = session ? session->options.value(QStringLiteral("end_of_month")) : QString();
    if (!endOfMonth.isEmpty() && date.GetStatus() == COleDateTime::valid && result.GetStatus() == COleDateTime::valid
        && date.GetDay() > CNumber::parseInt(endOfMonth) && result.GetMonth() == date.GetMonth()) {
        // The first of the next month: adding the month's days to a later day would skip a month.
        const int month = result.GetMonth();
        const int year = result.GetYear();
        result = COleDateTime(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1, 0, 0, 0);
    }
    return result;
}

}  // namespace ht::entry
