#include "core/accounting/company_periods.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"
#include "platform/ole_date_time.h"

#include <QStringList>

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
    QStringList tuples;
    QDate start = yearStart;
    for (int i = 0; i < kPeriodsPerSet; ++i) {
        // A period starting mid-month lasts as many days as its first month has.
        const QDate end = start.addDays(DaysInMonth(start.month() - 1, start.year(), 1) - 1);
        tuples << QStringLiteral("(") + sqlNumber(companyId) + QStringLiteral(", ") + periodDate(start)
                + QStringLiteral(", ") + periodDate(end) + QStringLiteral(", ") + sqlNumber(i) + QStringLiteral(", ")
                + periodDate(yearStart) + QStringLiteral(")");
        start = end.addDays(1);
    }
    return scope.run(QStringLiteral("INSERT INTO accperiods (companyid,start,end,periodno,year_start) VALUES ")
                     + tuples.join(QStringLiteral(", ")));
}

}  // namespace ht
