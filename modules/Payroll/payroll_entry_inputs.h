#pragma once
// What the tax calculator and the statutory holiday pay take from an entry,
// and the calculator's deductions put back into it.

#include "modules/Payroll/calculator_input.h"
#include "modules/Payroll/calculator_output.h"
#include "modules/Payroll/statutory_holiday_pay.h"

class CPayrollEntry;

namespace payroll {

CalculatorInput calculatorInputOf(const CPayrollEntry& entry);
// The four deductions; the calculator's net is the editor's to show.
void takeDeductions(CPayrollEntry& entry, const CalculatorAmounts& amounts);
// Since the entry's last payment: the employee's for a new entry, the entry's
// own pay period end for a loaded one (the loader puts it there).
HolidayPayInput holidayPayInputOf(const CPayrollEntry& entry);

}  // namespace payroll
