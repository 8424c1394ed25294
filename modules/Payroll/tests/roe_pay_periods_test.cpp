// The pay periods of a record of employment read from the pay entries: the
// year up to the last payment, both ends included, and each run's hours and
// insurable earnings.

#include "modules/Payroll/roe/roe_pay_periods.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

namespace {

// Stores pay runs as rows and checks what loadRoePayPeriods makes of them for an employee and a
// last payment date: which runs it takes, in which order, and the hours and earnings it works out.
// Each test adds its runs through addRun() to an emptied table. The first test also passes the
// loaded periods on to the document, to see that their order and numbering carry through.
constexpr int kRoeEmployee = 31;
constexpr int kRoeOtherEmployee = 32;

class RoePayPeriodsTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        sql(QStringLiteral("DELETE FROM payroll_entry"));
    }

    // Adds one run; columns and values are optional, but must be given together and match in
    // number. Each arg() call fills the lowest marker left, so their order matters. With "salary"
    // and "500", the row becomes (employee_id, end_date, salary) VALUES (31, '2014-06-30', 500).
    void addRun(int employee, const QDate& endDate, const QString& columns = QString(),
                const QString& values = QString())
    {
        sql(QStringLiteral("INSERT INTO payroll_entry (employee_id, end_date%1) VALUES (%2, '%3'%4)")
                .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
                .arg(employee)
                .arg(endDate.toString(Qt::ISODate))
                .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values));
    }
};

TEST_F(RoePayPeriodsTest, TakesTheYearUpToTheLastPaymentOldestFirst)
{
    const QDate first(2013, 6, 30);
    const QDate last(2014, 6, 30);
    // 25 bi-weekly runs from the first day of the year, then one on the last payment.
    for (int i = 24; i >= 0; --i)
        addRun(kRoeEmployee, first.addDays(14 * i), QStringLiteral("salary"), QString::number(100 + i));
    addRun(kRoeEmployee, last, QStringLiteral("salary"), QStringLiteral("500"));
    // Just outside the year, and another employee's run inside it.
    addRun(kRoeEmployee, first.addDays(-1), QStringLiteral("salary"), QStringLiteral("9999"));
    addRun(kRoeEmployee, last.addDays(1), QStringLiteral("salary"), QStringLiteral("9999"));
    addRun(kRoeOtherEmployee, QDate(2014, 1, 5), QStringLiteral("salary"), QStringLiteral("9999"));

    const payroll::RoePayPeriods pay = payroll::loadRoePayPeriods(session, kRoeEmployee, last);
    // The 25 runs of the loop and the one on the last payment date, so the runs on both end dates
    // are counted.
    ASSERT_EQ(pay.periods.size(), 26u);
    EXPECT_EQ(pay.periods.front().endDate, first);
    EXPECT_EQ(pay.periods.back().endDate, last);
    // Compares each run with the next, so it stops one short of the end. Writing the limit as i +
    // 1 avoids size() - 1, which would wrap round on an empty list.
    for (std::size_t i = 0; i + 1 < pay.periods.size(); ++i) {
        EXPECT_LT(pay.periods[i].endDate, pay.periods[i + 1].endDate);
        EXPECT_DOUBLE_EQ(pay.periods[i].earnings, 100.0 + double(i));
    }
    EXPECT_DOUBLE_EQ(pay.periods.back().earnings, 500.0);
    // 100 + ... + 124, and the last run.
    EXPECT_DOUBLE_EQ(pay.totalEarnings, 2800.0 + 500.0);

    payroll::RoeEmployee employee;
    employee.frequency = 1;
    employee.hired = QDate(2010, 1, 5);
    employee.lastPayment = last;
    const QString document = QString::fromUtf8(payroll::roeDocument(employee, payroll::RoeIssuer{}, pay));
    EXPECT_TRUE(document.contains(QLatin1String("<B6>B</B6>")));
    EXPECT_TRUE(document.contains(QLatin1String("<B10>05012010</B10>")));
    EXPECT_TRUE(document.contains(QLatin1String("<B15C>\n\t\t\t<PP nbr=\"0\"><AMT>100.00</AMT></PP>\n")));
    // Numbering starts at 0, so the last of 26 periods is 25 and the list closes right after it.
    EXPECT_TRUE(document.contains(QLatin1String("<PP nbr=\"25\"><AMT>500.00</AMT></PP>\n\t\t</B15C>")));
    EXPECT_FALSE(document.contains(QLatin1String("nbr=\"26\"")));
}

TEST_F(RoePayPeriodsTest, CountsWholeHoursAndInsurableEarnings)
{
    struct RunCase {
        const char* name;
        const char* columns;
        const char* values;
        int hours;
        double earnings;
    };
    // Hours are cut to whole numbers one by one before they are added: 37.5 and 2.5 give 37 + 2 =
    // 39, not 40. Pay still uses the full hours: 37.5 * 20 + 2.5 * 30 = 825. In the last case the
    // salaries make 1234 and the deductions 15, which leaves 1219.
    const RunCase cases[] = {
        {"regular and overtime hours", "reg_hours, overtime_hours", "37.5, 2.5", 39, 0.0},
        {"salary less a deduction", "salary, deduction1", "1000.00, 50.00", 0, 950.0},
        {"hourly pay", "reg_hours, reg_rate, overtime_hours, overtime_rate", "37.5, 20.00, 2.5, 30.00", 39, 825.0},
        {"every salary and deduction", "salary, salary2, salary3, salary4, deduction1, deduction2, deduction3, "
                                       "deduction4, deduction5",
         "1000, 200, 30, 4, 1, 2, 3, 4, 5", 0, 1219.0},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same employee and date, so the earlier run has to go or the single
        // period expected below would not hold.
        sql(QStringLiteral("DELETE FROM payroll_entry"));
        addRun(kRoeEmployee, QDate(2014, 6, 30), QString::fromLatin1(c.columns), QString::fromLatin1(c.values));
        const payroll::RoePayPeriods pay = payroll::loadRoePayPeriods(session, kRoeEmployee, QDate(2014, 6, 30));
        ASSERT_EQ(pay.periods.size(), 1u);
        EXPECT_EQ(pay.periods[0].hours, c.hours);
        // Compared as text with two decimals, so small rounding differences in the sums do not
        // matter.
        EXPECT_EQ(QString::number(pay.periods[0].earnings, 'f', 2), QString::number(c.earnings, 'f', 2));
        EXPECT_EQ(pay.totalHours, c.hours);
    }
}

TEST_F(RoePayPeriodsTest, AYearWithoutPayOrNoLastPaymentGivesNothing)
{
    addRun(kRoeEmployee, QDate(2012, 6, 30), QStringLiteral("salary"), QStringLiteral("700"));
    // The only run is two years before the first date, outside its year. The second date is null,
    // which must give an empty result as well.
    for (const QDate& lastPayment : {QDate(2014, 6, 30), QDate()}) {
        const payroll::RoePayPeriods pay = payroll::loadRoePayPeriods(session, kRoeEmployee, lastPayment);
        EXPECT_TRUE(pay.periods.empty());
        EXPECT_EQ(pay.totalHours, 0);
        EXPECT_EQ(pay.totalEarnings, 0.0);
    }
}

}  // namespace
