/*
 * Builds the whole run of periods in memory and stores it with a single multi-row INSERT in the
 * caller's transaction, each period starting the day after the one before it ends.
 */
#include "core/accounting/company_periods.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"
#include "platform/ole_date_time.h"

#include <vector>

namespace ht {
namespace {

constexpr int kPeriodsPerSet = 24;

SqlFragment periodDate(const QDate& date)
{
    return sqlDate(COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0));
}

}  // namespace

bool writeAccountingPeriods(TransactionScope& scope, int companyId, const QDate& yearStart)
{
    std::vector<SqlFragment> tuples;
    QDate start = yearStart;
    // A year start of 15 January gives 15 January to 14 February (31 days) as period 0, then 15
    // February to 14 March in a common year (28 days) as period 1.
    for (int i = 0; i < kPeriodsPerSet; ++i) {
        // A period starting mid-month lasts as many days as its first month has.
        const QDate end = start.addDays(DaysInMonth(start.month() - 1, start.year(), 1) - 1);
        tuples.push_back(
            sql("(?, ?, ?, ?, ?)", companyId, periodDate(start), periodDate(end), i, periodDate(yearStart)));
        start = end.addDays(1);
    }
    return scope.run(
        sql("INSERT INTO accperiods (companyid,start,end,periodno,year_start) VALUES ?", joined(tuples, ", ")));
}

}  // namespace ht
