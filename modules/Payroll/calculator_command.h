#pragma once
// Which calculator program runs a pay run, and its command line.

#include "modules/Payroll/calculator_input.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace payroll {

// Names the folder of the tests' stand-in calculators: placed in the program
// folder, a stand-in would be the one the real program runs.
inline constexpr char kTestCalculatorFolder[] = "HT_TEST_CALCULATOR_FOLDER";

// The folder the calculators lie in: the program's own, unless the tests name
// theirs in the environment variable kTestCalculatorFolder.
QString calculatorFolder();

// The calculator for a pay period ending on `endDate`, as a path in `folder`:
// the one of the date's year when that file is present (from April 2009 the
// "2009b" one), else "cdnpayroll", which is not looked for.
QString calculatorProgram(const QString& folder, const QDate& endDate);

// The arguments the calculator takes, in its order, for `input`.
QStringList calculatorArguments(const CalculatorInput& input);

}  // namespace payroll
