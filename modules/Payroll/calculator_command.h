#pragma once
// Which calculator program runs a pay run, and its command line.

#include "modules/Payroll/calculator_input.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace payroll {

// The folder of the setting "PayrollCalculatorFolder"; the program's own
// folder when the setting is empty or missing.
QString calculatorFolder();

// The calculator for a pay period ending on `endDate`, as a path in `folder`:
// the one of the date's year when that file is present (from April 2009 the
// "2009b" one), else "cdnpayroll", which is not looked for.
QString calculatorProgram(const QString& folder, const QDate& endDate);

// The arguments the calculator takes, in its order, for `input`.
QStringList calculatorArguments(const CalculatorInput& input);

}  // namespace payroll
