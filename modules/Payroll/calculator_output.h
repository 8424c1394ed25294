#pragma once
// Reading what the calculator prints: comma-separated "key: value" pieces
// after a first piece that is not read.

#include "modules/Payroll/calculator_input.h"

#include <QString>

#include <map>

namespace payroll {

using CalculatorValues = std::map<QString, QString>;

// The pieces after the first, by key (blanks and single quotes trimmed from
// both); a piece without a colon is kept under the empty key, a key met again
// keeps its last value.
CalculatorValues ParseCalculatorOutput(const QString& output);

// The deductions of a pay run and the cheque's amount.
struct CalculatorAmounts {
    double federalTax = 0;
    double provincialTax = 0;
    double ei = 0;
    double cpp = 0;
    double net = 0;
};

// The amounts the calculator's values give for `input`, each to the cent; a
// missing key reads as 0.
CalculatorAmounts calculatorAmounts(const CalculatorValues& values, const CalculatorInput& input);

}  // namespace payroll
