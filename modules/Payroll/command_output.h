#pragma once
// What a command writes to its standard output.

#include <QString>

namespace payroll {

// Runs `command` through the shell, as a command line typed at a prompt
// (pipes, redirections and quotes as the shell reads them), and returns its
// standard output once it has ended; its errors are not part of it. "ERROR"
// when the shell cannot start, or when the command passes the payroll
// calculator's time limit (the setting "PayrollCalculatorTimeout"): it is
// stopped then, with all it started, and nothing is shown.
QString commandOutput(const QString& command);

}  // namespace payroll
