/*
 * Divides the further salaries by their exempt flags, so that each counts in exactly one of the
 * two sums.
 */
#include "modules/Payroll/calculator_input.h"

namespace payroll {

double CalculatorInput::taxableIncome() const
{
    // Salary 1000, benefits 50 and further salaries of 200 and an exempt 300 give 1250 here and
    // 300 from exemptSalaries.
    double income = salary + taxBenefits;
    for (size_t i = 0; i < otherSalaries.size(); ++i)
        if (!otherSalaryExempt[i])
            income += otherSalaries[i];
    return income;
}

double CalculatorInput::exemptSalaries() const
{
    double exempt = 0;
    for (size_t i = 0; i < otherSalaries.size(); ++i)
        if (otherSalaryExempt[i])
            exempt += otherSalaries[i];
    return exempt;
}

}  // namespace payroll
