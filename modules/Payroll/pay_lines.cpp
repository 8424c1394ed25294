/*
 * Turns a pay entry into signed, cent-rounded lines and adds them up in whole cents to get the net
 * pay. netPay runs payLines and then centSum, so the net pay is the sum of the very lines
 * returned, not a separately rounded figure.
 */
#include "modules/Payroll/pay_lines.h"

#include "core/util/rounding.h"
#include "modules/Payroll/payroll_entry.h"

#include <cmath>

namespace payroll {

// Entry fields hold deductions as positive amounts; the minus signs here make them lower the sum.
// Hourly pay is multiplied out first and rounded once: 7.25 hours at 18.37 is 133.1825 and becomes
// 133.18.
std::vector<PayLine> payLines(const CPayrollEntry& e)
{
    const PayLine all[] = {
        {QStringLiteral("Salary"), e.salary, e.salary_acct},
        {QStringLiteral("Salary 2"), e.salary2, e.salary2_acct},
        {QStringLiteral("Additional Tax"), -e.add_tax, e.add_tax_acct},
        {QStringLiteral("Salary 3"), e.salary3, e.salary3_acct},
        {QStringLiteral("Salary 4"), e.salary4, e.salary4_acct},
        {QStringLiteral("Deduction 1"), -e.deduction1, e.deduction1_acct},
        {QStringLiteral("Deduction 2"), -e.deduction2, e.deduction2_acct},
        {QStringLiteral("Deduction 3"), -e.deduction3, e.deduction3_acct},
        {QStringLiteral("Deduction 4"), -e.deduction4, e.deduction4_acct},
        {QStringLiteral("Deduction 5"), -e.deduction5, e.deduction5_acct},
        {QStringLiteral("Regular Hours"), e.reg_rate * e.reg_hours, e.reg_acct},
        {QStringLiteral("Overtime Hours"), e.overtime_rate * e.overtime_hours, e.overtime_acct},
        {QStringLiteral("Federal Taxes"), -e.fed_taxes, e.fed_acct},
        {QStringLiteral("Provincial Taxes"), -e.prov_taxes, e.prov_acct},
        {QStringLiteral("EI"), -e.ei, e.ei_acct},
        {QStringLiteral("CPP"), -e.cpp, e.cpp_acct},
        {QStringLiteral("Federal Med Deduction"), -e.fed_medical, e.fed_medical_acct},
        {QStringLiteral("Alimony Garnish"), -e.alimony_garnish, e.alimony_garnish_acct},
        {QStringLiteral("RRSP/RSP/RSF"), -e.rrsp, e.rrsp_acct},
        {QStringLiteral("Union Dues"), -e.union_dues, e.union_dues_acct},
    };
    std::vector<PayLine> lines;
    for (PayLine line : all) {
        line.amount = cround(line.amount, 0.01, 0);
        // Comparing in whole cents avoids testing a double against zero and also drops a negative
        // zero from an unused deduction.
        if (std::llround(line.amount * 100) != 0)
            lines.push_back(line);
    }
    return lines;
}

double centSum(const std::vector<PayLine>& lines)
{
    // Rounding, not truncating, matters here: 0.29 * 100 is slightly below 29 in binary. Lines of
    // 2000.00 and -300.10 add up as 200000 - 30010 = 169990 cents, so 1699.90.
    long long cents = 0;
    for (const PayLine& line : lines)
        cents += std::llround(line.amount * 100);
    return double(cents) / 100;
}

double netPay(const CPayrollEntry& entry) { return centSum(payLines(entry)); }

}  // namespace payroll
