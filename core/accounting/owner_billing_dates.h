#pragma once
// The dates of owner billing statements: a day, its accounting period (the
// first of its month) and the condition "in the billing period".

#include "core/accounting/accounting_month.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/ole_date_time.h"

namespace ht {

inline SqlFragment billingDay(const COleDateTime& date) { return sqlDate(date); }

inline SqlFragment billingPeriod(const COleDateTime& date)
{
    return sqlDate(firstOfMonth(date));
}

// " <= end" without a period start (everything up to the end), else " BETWEEN start AND end".
inline SqlFragment billingPeriodCondition(const COleDateTime& start, const COleDateTime& end)
{
    if (start.GetStatus() == COleDateTime::null)
        return sql(" <= ?", date(end));
    return sql(" BETWEEN ? AND ?", date(start), date(end));
}

}  // namespace ht
