// The pay run record: copying, reading a saved pay run back by its payment,
// the company's default accounts, and the net pay the lines leave.

#include "modules/Payroll/pay_lines.h"
#include "modules/Payroll/payroll_default_accounts.h"
#include "modules/Payroll/payroll_entry.h"
#include "modules/Payroll/payroll_entry_inputs.h"
#include "modules/Payroll/payroll_entry_load.h"
#include "modules/Payroll/tests/payroll_posting_fixture.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

namespace {

// Tests the pay run record in memory first, then the loading of a saved one. The record tests
// cover copying, the refusal to write, the net pay and the inputs handed to the calculator and to
// holiday pay. PayrollEntryLoadTest then seeds two companies, an employee, a payment with a pay
// run and one without. loadPayrollEntry puts an entry together from the payment, its pay run row,
// the employee list it is passed and a company's default accounts, and the seeded values differ
// between these sources so that a check can tell which one won.
TEST(PayrollEntryRecordTest, CopiesTheEmployeePartAndThePayRun)
{
    CPayrollEntry entry;
    entry.PutName(QStringLiteral("Dunn"));
    entry.first_name = QStringLiteral("Ann");
    entry.salary_acct = 40;
    entry.vacation_hours = 8;
    entry.payment_id = 12;
    entry.employee_id = 3;
    entry.payee_address = QStringLiteral("1 Main St");
    entry.prov_taxes = 5;
    entry.fed_taxes = 15;
    entry.ei = 1.63;
    entry.cpp = 5.95;
    entry.payment_date = COleDateTime(2014, 1, 28, 0, 0, 0);
    entry.end_date = COleDateTime(2014, 1, 25, 0, 0, 0);

    CPayrollEntry copy;
    copy = entry;
    EXPECT_EQ(copy.GetName(), QStringLiteral("Dunn"));
    EXPECT_EQ(copy.first_name, QStringLiteral("Ann"));
    EXPECT_EQ(copy.salary_acct, 40);
    EXPECT_DOUBLE_EQ(copy.vacation_hours, 8);
    EXPECT_EQ(copy.payment_id, 12);
    EXPECT_EQ(copy.employee_id, 3);
    EXPECT_EQ(copy.payee_address, QStringLiteral("1 Main St"));
    EXPECT_DOUBLE_EQ(copy.prov_taxes, 5);
    EXPECT_DOUBLE_EQ(copy.fed_taxes, 15);
    EXPECT_DOUBLE_EQ(copy.ei, 1.63);
    EXPECT_DOUBLE_EQ(copy.cpp, 5.95);
    EXPECT_EQ(copy.payment_date, entry.payment_date);
    EXPECT_EQ(copy.end_date, entry.end_date);

    // An employee copied in brings the employee's fields and leaves the pay run's.
    EMPLOYEE other;
    other.PutName(QStringLiteral("Cole"));
    other.salary_acct = 55;
    // Takes an EMPLOYEE, so just that part is replaced: the name goes from Dunn to Cole and the
    // account from 40 to 55, while payment 12 and the tax of 15 stay.
    copy.Copy(&other);
    EXPECT_EQ(copy.GetName(), QStringLiteral("Cole"));
    EXPECT_EQ(copy.salary_acct, 55);
    EXPECT_EQ(copy.payment_id, 12);
    EXPECT_DOUBLE_EQ(copy.fed_taxes, 15);
}

TEST(PayrollEntryRecordTest, NeverWritesTheEmployeesRow)
{
    CPayrollEntry entry;
    // The ID of a pay run record is its employee's, so a write that went through would overwrite
    // or remove that employee. Both calls must report false even with an ID set.
    entry.ID = 3;
    EXPECT_FALSE(entry.WriteData());
    EXPECT_FALSE(entry.Delete());
}

TEST(PayrollEntryRecordTest, NetPayIsWhatThePostedLinesLeave)
{
    const struct {
        const char* name;
        // A plain function pointer: the lambdas in the table can't capture anything, and each one
        // starts from a fresh entry.
        void (*fill)(CPayrollEntry&);
        double net;
    } cases[] = {
        {"gross 800.00 less federal tax 50.00 and RSP 20.00",
         [](CPayrollEntry& e) {
             e.reg_hours = 40;
             e.reg_rate = 20;
             e.fed_taxes = 50;
             e.rrsp = 20;
         },
         730.00},
        {"the additional tax lowers it; childcare, Y, zone and labour funds post nothing",
         [](CPayrollEntry& e) {
             e.salary = 1000;
             e.add_tax = 25;
             e.childcare = 10;
             e.mbon = 10;
             e.prescribed = 10;
             e.lab_fed = 10;
             e.lab_prov = 10;
         },
         975.00},
        {"hours at a rate round to the cent before they are summed",
         [](CPayrollEntry& e) {
             // 3 x 10.335 = 31.005 becomes 31.01 and 1 x 0.005 becomes 0.01, together 31.02.
             // Rounding after the sum would give 31.01.
             e.reg_hours = 3;
             e.reg_rate = 10.335;
             e.overtime_hours = 1;
             e.overtime_rate = 0.005;
         },
         31.02},
        {"every deduction of the lines",
         [](CPayrollEntry& e) {
             // Pay of 100 + 3 x 10 = 130, less five deductions of 1 and six of 2, which is 17,
             // leaves 113.00.
             e.salary = 100;
             e.salary2 = 10;
             e.salary3 = 10;
             e.salary4 = 10;
             e.deduction1 = 1;
             e.deduction2 = 1;
             e.deduction3 = 1;
             e.deduction4 = 1;
             e.deduction5 = 1;
             e.prov_taxes = 2;
             e.ei = 2;
             e.cpp = 2;
             e.fed_medical = 2;
             e.alimony_garnish = 2;
             e.union_dues = 2;
         },
         113.00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayrollEntry entry;
        c.fill(entry);
        EXPECT_DOUBLE_EQ(payroll::netPay(entry), c.net);
    }
}

TEST(PayrollEntryRecordTest, GivesTheCalculatorAndHolidayPayTheirInputs)
{
    CPayrollEntry entry;
    entry.ID = 3;
    entry.province = 4;
    entry.frequency = 1;
    entry.salary = 1350;
    entry.salary3 = 200;
    // The flag moves the third salary out of the taxable income: 1350 stays taxable and the 200 is
    // reported as exempt, not added to make 1550.
    entry.salary3_exempt = 1;
    entry.mbon = 12;
    entry.deduction4 = 4;
    entry.add_tax = 9;
    entry.end_date = COleDateTime(2016, 1, 15, 0, 0, 0);
    entry.last_payment = COleDateTime(2016, 1, 1, 0, 0, 0);
    const payroll::CalculatorInput input = payroll::calculatorInputOf(entry);
    EXPECT_EQ(input.endDate, QDate(2016, 1, 15));
    EXPECT_EQ(input.province, 4);
    EXPECT_EQ(input.payFrequency, 1);
    EXPECT_DOUBLE_EQ(input.taxableIncome(), 1350);
    EXPECT_DOUBLE_EQ(input.exemptSalaries(), 200);
    EXPECT_DOUBLE_EQ(input.yAmount, 12);
    // The array counts from 0, so deduction4 is found at index 3.
    EXPECT_DOUBLE_EQ(input.deductions[3], 4);
    EXPECT_DOUBLE_EQ(input.additionalTax, 9);

    // The values are taken by position, federal tax before provincial, then EI and CPP. The fifth,
    // 99, must not end up in any of the four fields.
    payroll::takeDeductions(entry, {1, 2, 3, 4, 99});
    EXPECT_DOUBLE_EQ(entry.fed_taxes, 1);
    EXPECT_DOUBLE_EQ(entry.prov_taxes, 2);
    EXPECT_DOUBLE_EQ(entry.ei, 3);
    EXPECT_DOUBLE_EQ(entry.cpp, 4);

    const payroll::HolidayPayInput holiday = payroll::holidayPayInputOf(entry);
    EXPECT_EQ(holiday.employeeId, 3);
    EXPECT_EQ(holiday.province, 4);
    EXPECT_EQ(holiday.lastPayment, QDate(2016, 1, 1));
}

// Seeds payment 21 with pay run 8 and payment 22 with none. The employee and the pay run disagree
// on purpose, for example a rate of 20 against 18 and vacation hours of 80 against 8. The
// employee's accounts cover the three cases of the defaults: 0, -1 and a real account, 55.
class PayrollEntryLoadTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        for (const char* statement : {
                 "DELETE FROM employees", "DELETE FROM payroll_entry", "DELETE FROM payments",
                 "DELETE FROM payroll_split", "DELETE FROM companies",
                 "INSERT INTO companies (ID, Name, BankID, salary, reg_pay, fed_taxes, cpp) "
                 "VALUES (2, 'North Rentals', 10, 40, 41, 42, 43), (5, 'South Rentals', 11, 60, 61, 62, 63)",
                 "INSERT INTO employees (id, name, first_name, companyid, active, province, postal, address2, "
                 "paymethod, reg_rate, salary_acct, reg_acct, fed_acct, cpp_acct, vacation_hours) "
                 "VALUES (3, 'Dunn', 'Ann', 2, 1, 4, 'K1A0B1', 'Unit 2', 1, 20, 0, -1, 55, 0, 80)",
                 "INSERT INTO payments (ID, companyid, Name, Address, Memo, ItemNumber, Date, ChartID, payment_type) "
                 "VALUES (21, 2, 'Ann Dunn', '1 Main St\\r\\nOttawa', 'Payroll', '1001', '2014-01-28', 10, 1)",
                 "INSERT INTO payroll_entry (ID, company_id, payment_id, employee_id, paymethod, frequency, salary, "
                 "reg_hours, reg_rate, holiday_rate, fed_taxes, prov_taxes, ei, cpp, end_date, vacation_hours, "
                 "vacation_pay, deduction2, salary3, salary3_exempt) VALUES (8, 2, 21, 3, 0, 1, 1000, 40, 18, 4, "
                 "100, 50, 20, 40, '2014-01-25', 8, 0, 7.5, 30, 1)",
                 "INSERT INTO payroll_split (payroll_id, buildingid, percent) VALUES (21, 7, 40), (21, 3, 60)",
                 "INSERT INTO payments (ID, companyid, Name, Memo, Date, ChartID, payment_type) "
                 "VALUES (22, 2, 'Hardware', 'Tools', '2014-01-28', 10, 0)"})
            sql(QString::fromUtf8(statement));
    }
};

TEST_F(PayrollEntryLoadTest, ReadsThePayRunOverItsEmployee)
{
    // The list has to be read before the update below, so that it keeps province 4, pay method 1
    // and account 55 while the table moves on to 9, 0 and 56.
    const std::vector<EMPLOYEE> listed = payroll::test::listedEmployees(session, {3});
    // Changed after the editor read its list: the pay still gets the employee the editor shows.
    sql(QStringLiteral("UPDATE employees SET province = 9, paymethod = 0, fed_acct = 56 WHERE id = 3"));
    // Opened in the editor of company 5: a save posts it there.
    const payroll::LoadedPayrollEntry loaded =
        payroll::loadPayrollEntry(session, 21, listed, payroll::PayrollDefaultAccounts::load(session, 5));
    ASSERT_TRUE(loaded.found);
    const CPayrollEntry& e = loaded.entry;
    EXPECT_EQ(loaded.entryNumber, 8);
    EXPECT_EQ(loaded.chequeNumber, QStringLiteral("1001"));
    EXPECT_EQ(e.ID, 3);
    EXPECT_EQ(e.employee_id, 3);
    EXPECT_EQ(e.payment_id, 21);
    // The company stays the one stored with the pay, although the default accounts passed in are
    // those of company 5.
    EXPECT_EQ(e.companyid, 2);
    // The pay run's own figures, not the employee's.
    EXPECT_DOUBLE_EQ(e.reg_rate, 18);
    EXPECT_DOUBLE_EQ(e.salary, 1000);
    EXPECT_DOUBLE_EQ(e.fed_taxes, 100);
    EXPECT_DOUBLE_EQ(e.prov_taxes, 50);
    EXPECT_DOUBLE_EQ(e.ei, 20);
    EXPECT_DOUBLE_EQ(e.cpp, 40);
    EXPECT_DOUBLE_EQ(e.vacation_hours, 8);
    EXPECT_DOUBLE_EQ(e.deduction2, 7.5);
    EXPECT_DOUBLE_EQ(e.salary3, 30);
    EXPECT_EQ(e.salary3_exempt, 1);
    EXPECT_EQ(e.frequency, 1);
    // The employee's pay method stays; the province is the employee's.
    EXPECT_EQ(e.paymethod, 1);
    EXPECT_EQ(e.province, 4);
    // The payment's payee as a whole.
    EXPECT_EQ(e.name, QStringLiteral("Ann Dunn"));
    EXPECT_EQ(e.payee_address, QStringLiteral("1 Main St\r\nOttawa"));
    // The payment's address is already complete, so the employee's separate 'Unit 2' and 'K1A0B1'
    // must not be left beside it.
    EXPECT_TRUE(e.address2.isEmpty());
    EXPECT_TRUE(e.postal.isEmpty());
    EXPECT_EQ(e.payment_date, COleDateTime(2014, 1, 28, 0, 0, 0));
    EXPECT_EQ(e.end_date, COleDateTime(2014, 1, 25, 0, 0, 0));
    EXPECT_EQ(e.last_payment, e.end_date);
    // Accounts left empty (0, or -1 from an empty list) take the editor's company's; the employee's own stays.
    EXPECT_EQ(e.salary_acct, 60);
    EXPECT_EQ(e.reg_acct, 61);
    EXPECT_EQ(e.fed_acct, 55);
    EXPECT_EQ(e.cpp_acct, 63);
    // The split is stored under the payment's ID, 21, and not under the entry number, 8. The rows
    // were inserted with building 7 first; the map puts them in order of building.
    EXPECT_EQ(loaded.split, (std::map<int, double>{{3, 60.0}, {7, 40.0}}));
}

// An employee the editor does not list (gone inactive, or of another company)
// lends the pay nothing: its accounts are all the company's.
TEST_F(PayrollEntryLoadTest, AnEmployeeTheEditorDoesNotListLendsNothing)
{
    const payroll::LoadedPayrollEntry loaded =
        payroll::loadPayrollEntry(session, 21, {}, payroll::PayrollDefaultAccounts::load(session, 5));
    ASSERT_TRUE(loaded.found);
    const CPayrollEntry& e = loaded.entry;
    // The pay run's own row names the employee, so the ID is known even when the list is empty.
    EXPECT_EQ(e.ID, 3);
    EXPECT_DOUBLE_EQ(e.salary, 1000);
    EXPECT_EQ(e.name, QStringLiteral("Ann Dunn"));
    EXPECT_EQ(e.province, EMPLOYEE().province);
    EXPECT_EQ(e.paymethod, 0);
    // The employee row does hold account 55, but the loader must not fetch it: with nothing in the
    // list the company's 62 is used.
    EXPECT_EQ(e.fed_acct, 62);
    EXPECT_EQ(e.salary_acct, 60);
}

TEST_F(PayrollEntryLoadTest, APaymentWithoutPayRunGivesNone)
{
    // Payment 22 exists but has no pay run, and 99 does not exist at all. Both must give the same
    // blank result, with no IDs left in the entry that a later save could take for an existing
    // pay.
    for (const int payment : {22, 99}) {
        SCOPED_TRACE(payment);
        const payroll::LoadedPayrollEntry loaded = payroll::loadPayrollEntry(session, payment, {}, {});
        EXPECT_FALSE(loaded.found);
        EXPECT_EQ(loaded.entryNumber, 0);
        EXPECT_EQ(loaded.entry.payment_id, 0);
        EXPECT_EQ(loaded.entry.ID, 0);
        EXPECT_TRUE(loaded.split.empty());
    }
    EXPECT_FALSE(payroll::noPayrollEntryMessage().isEmpty());
}

TEST_F(PayrollEntryLoadTest, CompanyDefaultsFillOnlyTheEmptyAccounts)
{
    const payroll::PayrollDefaultAccounts defaults = payroll::PayrollDefaultAccounts::load(session, 2);
    EXPECT_EQ(defaults.companyName, QStringLiteral("North Rentals"));
    EXPECT_EQ(defaults.bankId, 10);
    EMPLOYEE e;
    e.salary_acct = 0;
    // Both 0 and -1 count as no account chosen: they become 40 and 41 here, while 55 is kept.
    e.reg_acct = -1;
    e.fed_acct = 55;
    e.add_tax_acct = 0;
    defaults.ApplyDefaultAccounts(e);
    EXPECT_EQ(e.salary_acct, 40);
    EXPECT_EQ(e.reg_acct, 41);
    EXPECT_EQ(e.fed_acct, 55);
    EXPECT_EQ(e.add_tax_acct, 0) << "additional tax has no company default";
    // A company that does not exist gives zero accounts, the same value as one that has set none.
    EXPECT_EQ(payroll::PayrollDefaultAccounts::load(session, 77).salary, 0);
}

}  // namespace
