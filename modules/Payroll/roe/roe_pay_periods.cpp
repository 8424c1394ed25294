/*
 * Reads one employee's payroll entries for the year up to the last payment and reduces each row to
 * an end date, whole hours and earnings. Rows are appended in the order the query returns them,
 * which gives the list its ascending dates and keeps its totals in step.
 */
#include "modules/Payroll/roe/roe_pay_periods.h"

#include "core/db/dbperm.h"
#include "core/records/record_columns.h"
#include "core/records/sql_statement.h"

namespace payroll {

RoePayPeriods loadRoePayPeriods(DBPERM& session, int employeeId, const QDate& lastPayment)
{
    RoePayPeriods pay;
    // Without a valid date there is no range to ask for, so the empty list with zero totals is
    // returned before any query.
    if (!lastPayment.isValid())
        return pay;
    const QString until = lastPayment.toString(Qt::ISODate);
    session.ForgetLastQuery();
    // BETWEEN includes both ends: a last payment on 2023-06-30 takes in entries from 2022-06-30
    // through 2023-06-30.
    CResultSet result = session.MakeResultSet(
        ht::sql("SELECT end_date, reg_hours, reg_rate, overtime_hours, overtime_rate, salary, salary2, salary3, "
                "salary4, deduction1, deduction2, deduction3, deduction4, deduction5 FROM payroll_entry "
                "WHERE employee_id = ? AND end_date BETWEEN DATE_SUB(?, INTERVAL 1 YEAR) AND ? ORDER BY end_date",
                employeeId, until, until));
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        const auto value = [&row](const char* name) { return row(QString::fromLatin1(name)).doubleVal(); };
        RoePayPeriod period;
        period.endDate = ht::dateFromValue(row(QStringLiteral("end_date"))).toDate();
        // Each part is cut to whole hours before adding, so 75.5 regular and 4.75 overtime hours
        // count as 79. The earnings below use the uncut hours.
        period.hours = int(value("reg_hours")) + int(value("overtime_hours"));
        period.earnings = value("overtime_rate") * value("overtime_hours") + value("reg_hours") * value("reg_rate")
            + value("salary") + value("salary2") + value("salary3") + value("salary4") - value("deduction1")
            - value("deduction2") - value("deduction3") - value("deduction4") - value("deduction5");
        pay.append(period);
    }
    return pay;
}

}  // namespace payroll
