/*
 * Picks the company of a report and works out the fiscal year that its dates open with.
 */
#include "modules/Reports/server/report_company.h"

#include "core/accounting/lookups.h"
#include "core/accounting/posting_dates.h"

namespace ht::reports {

namespace {

int companyOf(DBPERM& session, const QString& companyList)
{
    // Items that are not positive numbers are passed over: "0, x, 7" gives 7.
    for (const QString& item : companyList.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int id = item.trimmed().toInt(); id > 0)
            return id;
    return GetCurrentCompany(&session);
}

}  // namespace

ReportCompany reportCompany(DBPERM& session, const QString& companyList, const QDate& today)
{
    const CompanyDates dates = companyDates(session, companyOf(session, companyList));
    ReportCompany company;
    company.name = dates.name;
    const QDate first = dates.yearStart.toDate();
    // Without a valid first period the year starts on 1 January of today's year.
    company.yearStart = first.isValid() ? first : QDate(today.year(), 1, 1);
    // The active periods may run on past the first year while it is not closed.
    while (company.yearStart.addYears(1) <= today)
        company.yearStart = company.yearStart.addYears(1);
    // The last day is inclusive: a start of 2025-07-01 ends on 2026-06-30.
    company.yearEnd = company.yearStart.addYears(1).addDays(-1);
    return company;
}

}  // namespace ht::reports
