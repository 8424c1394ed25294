#pragma once
// What a command writes to its standard output.

#include <QString>

namespace payroll {

// Splits `command` into a program and its arguments (QProcess::splitCommand:
// blanks separate, double quotes group), starts it without a shell and returns
// its standard output once it has ended; "ERROR" when it cannot start, or
// when it passes the payroll calculator's time limit (the setting
// "PayrollCalculatorTimeout"): it is stopped then, and that is told.
QString commandOutput(const QString& command);

}  // namespace payroll
