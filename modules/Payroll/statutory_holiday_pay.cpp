#include "modules/Payroll/statutory_holiday_pay.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

#include <algorithm>
#include <vector>

namespace payroll {

namespace {

constexpr int kWorkingDaysOfAMonth = 20;

struct Wages {
    double amount = 0;
    int workingDays = kWorkingDaysOfAMonth;
};

COleDateTime day(const QDate& date) { return COleDateTime::fromDate(date); }

double firstValue(DBPERM* session, const ht::SqlFragment& statement)
{
    CResultSet result = session->MakeResultSet(statement);
    const CRow row = result.GetNextRow();
    return row ? row(0).doubleVal() : 0.0;
}

// Wages of the last pay and the working days they stand for.
Wages weeklyWages(DBPERM* session, const HolidayPayInput& input, int daysOfThePay)
{
    const double pay = firstValue(session,
                                  ht::sql("SELECT reg_hours * reg_rate AS tot FROM payroll_entry "
                                          "WHERE employee_id = ? AND end_date = ?",
                                          input.employeeId, ht::date(day(input.lastPayment))));
    return {pay / daysOfThePay, kWorkingDaysOfAMonth};
}

// Wages of the pay periods ending in the 28 days up to the last payment, and
// the working days from the first of those periods to the last payment, less
// the earlier holidays in them.
Wages monthlyWages(DBPERM* session, const HolidayPayInput& input, int periodsInAMonth,
                   const std::vector<QDate>& earlier)
{
    const COleDateTime last = day(input.lastPayment);
    Wages wages;
    wages.amount = firstValue(session,
                              ht::sql("SELECT SUM(reg_hours * reg_rate) AS tot FROM payroll_entry "
                                      "WHERE employee_id = ? AND end_date BETWEEN DATE_SUB(?, INTERVAL 28 DAY) "
                                      "AND ?",
                                      input.employeeId, ht::date(last), ht::date(last)));
    CResultSet result = session->MakeResultSet(ht::sql(
        "SELECT GetWorkingDays(DATE_SUB(MIN(end_date), INTERVAL FLOOR(DAY(LAST_DAY(MIN(end_date))) / ?) - 1 DAY), ?) "
        "AS day_count, DATE_SUB(MIN(end_date), INTERVAL FLOOR(DAY(LAST_DAY(MIN(end_date))) / ?) - 1 DAY) AS beg_day "
        "FROM payroll_entry WHERE employee_id = ? AND end_date BETWEEN DATE_SUB(?, INTERVAL 28 DAY) AND ?",
        periodsInAMonth, ht::date(last), periodsInAMonth, input.employeeId, ht::date(last), ht::date(last)));
    const CRow row = result.GetNextRow();
    const QDate firstDay = row ? QDate::fromString(row("beg_day").str(), Qt::ISODate) : QDate();
    // No pay period in those days: a month's working days.
    if (!firstDay.isValid())
        return wages;
    const auto inPeriods = std::count_if(earlier.begin(), earlier.end(), [&](const QDate& d) { return d >= firstDay; });
    wages.workingDays = row("day_count").intVal() - int(inPeriods);
    return wages;
}

}  // namespace

double StatutoryHolidayPay(DBPERM* session, const HolidayPayInput& input)
{
    if (!input.lastPayment.isValid() || !input.asOf.isValid())
        return 0.0;
    // The holidays from 30 days before the last payment up to the list's day:
    // those before the last payment were paid with it, the rest are owed.
    std::vector<QDate> earlier;
    int owed = 0;
    CResultSet holidays = session->MakeResultSet(
        ht::sql("SELECT stat_date FROM statutory_holidays WHERE province = ? AND stat_date BETWEEN "
                "DATE_SUB(?, INTERVAL 30 DAY) AND ?",
                input.province, ht::date(day(input.lastPayment)), ht::date(day(input.asOf))));
    for (CRow row = holidays.GetNextRow(); row; row = holidays.GetNextRow()) {
        const QDate holiday = QDate::fromString(row(0).str(), Qt::ISODate);
        if (!holiday.isValid())
            continue;
        if (holiday >= input.lastPayment)
            ++owed;
        else
            earlier.push_back(holiday);
    }
    if (owed == 0)
        return 0.0;

    Wages wages;
    switch (input.payFrequency) {
    case 0: wages = weeklyWages(session, input, 5); break;
    case 1: wages = weeklyWages(session, input, 10); break;
    case 2: wages = monthlyWages(session, input, 2, earlier); break;
    case 3: wages = monthlyWages(session, input, 1, earlier); break;
    default:  // paid annually: no wages of a recent pay to base it on
        return 0.0;
    }
    const int workingDays = wages.workingDays - int(earlier.size());
    if (workingDays <= 0)
        return 0.0;
    return owed * wages.amount / workingDays;
}

}  // namespace payroll
