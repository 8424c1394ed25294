#include "core/accounting/accounting_month.h"

#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"

namespace ht {

COleDateTime endOfMonthPeriod(DBPERM* session, const COleDateTime& date)
{
    if (!session || date.GetStatus() != COleDateTime::valid)
        return date;
    const QString setting = session->options.value(QStringLiteral("end_of_month"));
    if (setting.isEmpty() || date.GetDay() <= CNumber::parseInt(setting))
        return date;
    // DaysInMonth counts months from 0; the date's month (1..12) is so the next one.
    return date + COleDateTimeSpan(DaysInMonth(date.GetMonth(), date.GetYear(), 1), 0, 0, 0);
}

COleDateTime cutOffPeriod(DBPERM* session, const COleDateTime& date, const COleDateTime& period)
{
    const QString setting = session ? session->options.value(QStringLiteral("end_of_month")) : QString();
    if (setting.isEmpty() || date.GetStatus() != COleDateTime::valid || period.GetStatus() != COleDateTime::valid
        || date.GetDay() <= CNumber::parseInt(setting) || period.GetMonth() != date.GetMonth()
        || period.GetYear() != date.GetYear())
        return period;
    // The first of the next month: adding the month's days to a later day would skip a month.
    const int month = period.GetMonth();
    const int year = period.GetYear();
    return COleDateTime(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1, 0, 0, 0);
}

COleDateTime firstOfMonth(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), 1, 0, 0, 0);
}

COleDateTime documentPeriod(DBPERM* session, const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    // The first of the next month itself: adding the next month's days to an
    // early date can stay in a longer month.
    return cutOffPeriod(session, date, firstOfMonth(date));
}

bool keepProposedNumber(TransactionScope& scope, NumberSeries series, const SqlFragment& condition, int ownId,
                        const QString& proposal, QString& number)
{
    if (proposal.isEmpty() || number != proposal)
        return scope.ok();
    const int next = nextNumber(scope, series, condition);
    if (next == 0)
        return false;
    SqlConditions more;
    if (!condition.isEmpty())
        more.add(condition);
    // A locking read: it sees what the client before us committed.
    CResultSet result = scope.select(sql("SELECT COUNT(*) FROM ? WHERE ? = ? AND ID <> ?? FOR UPDATE",
                                         numberTable(series), numberOfRow(series), CNumber::parseInt(proposal), ownId,
                                         more.andEach()));
    const CRow row = result ? result.GetNextRow() : CRow();
    if (!row) {
        scope.fail();
        return false;
    }
    if (row(0).longVal() > 0)
        number = QString::number(next);
    return true;
}

}  // namespace ht
