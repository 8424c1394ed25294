/*
 * Maps a pay entry to the inputs of the tax and holiday calculations and writes the tax results
 * back. The functions hold no state: calculatorInputOf prepares a run, and takeDeductions stores
 * its amounts in the entry.
 */
#include "modules/Payroll/payroll_entry_inputs.h"

#include "modules/Payroll/payroll_entry.h"

namespace payroll {

CalculatorInput calculatorInputOf(const CPayrollEntry& e)
{
    CalculatorInput input;
    input.endDate = e.end_date.toDate();
    input.fedCode = e.fed_code;
    input.provCode = e.prov_code;
    input.province = e.province;
    input.payFrequency = e.frequency;
    input.payPeriodsRemaining = e.pay_period;
    input.eiExempt = e.ei_exempt;
    input.cppExempt = e.cpp_exempt;
    input.salary = e.salary;
    input.taxBenefits = e.tax_benefits;
    // Both lists start at salary 2 and must keep the same order, since a flag belongs to the
    // amount at its position.
    input.otherSalaries = {e.salary2, e.salary3, e.salary4};
    input.otherSalaryExempt = {e.salary2_exempt != 0, e.salary3_exempt != 0, e.salary4_exempt != 0};
    input.regHours = e.reg_hours;
    input.regRate = e.reg_rate;
    input.overtimeHours = e.overtime_hours;
    input.overtimeRate = e.overtime_rate;
    input.currentAdvances = e.current_advances;
    input.childcare = e.childcare;
    input.alimonyGarnish = e.alimony_garnish;
    input.prescribedZone = e.prescribed;
    input.labourFundsFederal = e.lab_fed;
    input.labourFundsProvincial = e.lab_prov;
    input.rrsp = e.rrsp;
    input.federalMedical = e.fed_medical;
    input.unionDues = e.union_dues;
    input.yAmount = e.mbon;
    input.cppYearToDate = e.cpp_ytd;
    input.eiYearToDate = e.ei_ytd;
    input.deductions = {e.deduction1, e.deduction2, e.deduction3, e.deduction4, e.deduction5};
    input.additionalTax = e.add_tax;
    return input;
}

// Overwrites four fields and leaves the rest, additional tax included. Call it after a successful
// calculation: a failed one leaves amounts unfilled, and copying them would replace the entry's
// taxes.
void takeDeductions(CPayrollEntry& entry, const CalculatorAmounts& amounts)
{
    entry.fed_taxes = amounts.federalTax;
    entry.prov_taxes = amounts.provincialTax;
    entry.ei = amounts.ei;
    entry.cpp = amounts.cpp;
}

HolidayPayInput holidayPayInputOf(const CPayrollEntry& entry)
{
    HolidayPayInput input;
    // An entry loaded from an employee can still have employee_id 0, and then its own ID names the
    // employee: employee_id 0 with ID 17 gives 17, employee_id 42 gives 42.
    input.employeeId = entry.employee_id > 0 ? entry.employee_id : entry.ID;
    input.province = entry.province;
    input.payFrequency = entry.frequency;
    input.lastPayment = entry.last_payment.toDate();
    input.asOf = entry.ytdDate.toDate();
    return input;
}

}  // namespace payroll
