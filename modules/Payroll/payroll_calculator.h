#pragma once
// Runs the outside tax calculator for a pay run and reads its amounts. The
// calculator is started without a shell, its errors read with its output, and
// stopped at the time limit of the setting "PayrollCalculatorTimeout"
// (seconds, 30 when unset). A calculator that cannot start, fails, prints
// nothing or passes the limit is told, and the amounts are left as they were.

#include "modules/Payroll/calculator_input.h"
#include "modules/Payroll/calculator_output.h"

#include <QString>

class QWidget;

namespace payroll {

class PayrollCalculator {
public:
    static constexpr int kDefaultTimeoutSeconds = 30;

    // The time limit in seconds: the setting, or the default when it is unset or 0.
    static int timeoutSeconds();

    // Fills `amounts` from the calculator run for `input`; false, with
    // `amounts` untouched, after telling why over `parent` when it gave none.
    bool calculate(const CalculatorInput& input, CalculatorAmounts& amounts, QWidget* parent = nullptr);

    // The last run's whole output and the values read from it.
    const QString& output() const { return m_output; }
    const CalculatorValues& values() const { return m_values; }

private:
    // Runs `program` and keeps its output; the failure to tell, or empty.
    QString RunAndCapture(const QString& program, const QStringList& arguments);

    QString m_output;
    CalculatorValues m_values;
};

}  // namespace payroll
