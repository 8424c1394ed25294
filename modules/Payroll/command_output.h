#pragma once
// What a command writes to its standard output.

#include <QString>

namespace payroll {

// Splits `command` into a program and its arguments (QProcess::splitCommand:
// blanks separate, double quotes group), starts it without a shell and returns
// its standard output once it has ended; "ERROR" when it cannot start.
QString commandOutput(const QString& command);

}  // namespace payroll
