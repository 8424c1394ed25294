// Statutory holiday pay worked out from the pay runs and holidays on the
// database, for each way of paying.

#include "modules/Payroll/statutory_holiday_pay.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

constexpr int kEmployee = 7;
constexpr int kProvince = 4;

struct PayRun {
    const char* endDate;
    double hours;
    double rate;
    int employee = kEmployee;
};

struct HolidayCase {
    const char* name;
    int payFrequency;
    const char* lastPayment;
    const char* asOf;
    std::vector<PayRun> payRuns;
    std::vector<const char*> holidays;
    double expected;
};

class StatutoryHolidayPayTest : public ht::test::SqlSessionTest, public ::testing::WithParamInterface<HolidayCase> {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        sql(QStringLiteral("DELETE FROM statutory_holidays"));
        sql(QStringLiteral("DELETE FROM payroll_entry"));
        // Another province's holiday on every day of the cases counts for no one here.
        sql(QStringLiteral("INSERT INTO statutory_holidays (province, stat_date, holiday_name) "
                           "SELECT %1, DATE_ADD('2026-05-01', INTERVAL seq DAY), 'Elsewhere' FROM seq_0_to_240")
                .arg(kProvince + 1));
    }
};

TEST_P(StatutoryHolidayPayTest, PaysTheHolidaysSinceTheLastPay)
{
    const HolidayCase& c = GetParam();
    for (const PayRun& run : c.payRuns)
        sql(QStringLiteral("INSERT INTO payroll_entry (employee_id, end_date, reg_hours, reg_rate) "
                           "VALUES (%1, '%2', %3, %4)")
                .arg(run.employee)
                .arg(QString::fromLatin1(run.endDate))
                .arg(run.hours)
                .arg(run.rate));
    for (const char* holiday : c.holidays)
        sql(QStringLiteral("INSERT INTO statutory_holidays (province, stat_date, holiday_name) VALUES (%1, '%2', 'H')")
                .arg(kProvince)
                .arg(QString::fromLatin1(holiday)));

    payroll::HolidayPayInput input;
    input.employeeId = kEmployee;
    input.province = kProvince;
    input.payFrequency = c.payFrequency;
    input.lastPayment = QDate::fromString(QString::fromLatin1(c.lastPayment), Qt::ISODate);
    input.asOf = QDate::fromString(QString::fromLatin1(c.asOf), Qt::ISODate);
    const double pay = payroll::StatutoryHolidayPay(&session, input);
    EXPECT_EQ(QString::number(c.expected, 'f', 2), QString::number(pay, 'f', 2));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatutoryHolidayPayTest,
    ::testing::Values(
        // 40 h at 15.00 = 600.00, a day 120.00; one holiday owed, none before: 1 x 120.00 / 20.
        HolidayCase{"weekly",
                    0,
                    "2026-07-03",
                    "2026-08-07",
                    {{"2026-07-03", 40, 15}, {"2026-06-26", 40, 30}, {"2026-07-03", 40, 99, kEmployee + 1}},
                    {"2026-05-18", "2026-08-03", "2026-08-10"},
                    6.00},
        // 80 h at 15.00 = 1200.00, a day 120.00; two owed (one on the last pay's
        // day), one before in the 30 days: 2 x 120.00 / 19.
        HolidayCase{"biweekly",
                    1,
                    "2026-07-10",
                    "2026-07-24",
                    {{"2026-07-10", 80, 15}},
                    {"2026-07-01", "2026-07-10", "2026-07-20"},
                    12.63},
        // 3000.00 in the 28 days up to the last pay (October's is older); from
        // November 1st, 21 working days less the earlier holiday among them: 20;
        // less the earlier holidays: 19. 1 x 3000.00 / 19.
        HolidayCase{"monthly",
                    3,
                    "2026-11-30",
                    "2026-12-28",
                    {{"2026-11-30", 160, 18.75}, {"2026-10-31", 160, 15}},
                    {"2026-11-11", "2026-12-25"},
                    157.89},
        // Two pays in the 28 days, from November 1st (the first period's start):
        // 21 working days less the earlier holiday: 20; less it again: 19.
        // 1 x 3000.00 / 19.
        HolidayCase{"semimonthly",
                    2,
                    "2026-11-30",
                    "2026-12-28",
                    {{"2026-11-15", 80, 18.75}, {"2026-11-30", 80, 18.75}},
                    {"2026-11-11", "2026-12-25"},
                    157.89},
        HolidayCase{"annually", 4, "2026-07-03", "2026-08-07", {{"2026-07-03", 40, 15}}, {"2026-08-03"}, 0.00},
        // Nothing owed: holidays only before the last pay, or after the list's day.
        HolidayCase{
            "noneSince", 0, "2026-07-03", "2026-07-31", {{"2026-07-03", 40, 15}}, {"2026-07-01", "2026-08-03"}, 0.00},
        // No pay run ended on the last payment's day: no wages to go by.
        HolidayCase{"noLastPay", 0, "2026-07-03", "2026-08-07", {{"2026-06-26", 40, 15}}, {"2026-08-03"}, 0.00},
        HolidayCase{"noMonthlyPay", 3, "2026-11-30", "2026-12-28", {{"2026-10-15", 160, 15}}, {"2026-12-25"}, 0.00},
        HolidayCase{"noLastPaymentDay", 0, "", "2026-08-07", {{"2026-07-03", 40, 15}}, {"2026-08-03"}, 0.00}),
    [](const ::testing::TestParamInfo<HolidayCase>& named) { return std::string(named.param.name); });

}  // namespace
