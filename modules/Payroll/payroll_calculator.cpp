/*
 * Runs an external program with a time limit and turns its printed text into tax amounts.
 * calculate picks the program by the pay's end date, RunAndCapture returns an error text or an
 * empty string, and the output is parsed only in the empty case. m_output and m_values describe
 * the latest run and are replaced by the next one.
 */
#include "modules/Payroll/payroll_calculator.h"

#include "modules/Payroll/calculator_command.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

namespace payroll {

int PayrollCalculator::timeoutSeconds()
{
    const quint32 seconds = ht::SettingsStore::readDword(ht::SettingsStore::optionsKey(),
                                                         QStringLiteral("PayrollCalculatorTimeout"))
                                .value_or(0);
    // The cap of one day, 86400 seconds, keeps the later conversion to int and to milliseconds
    // from overflowing.
    return seconds > 0 ? int(qMin<quint32>(seconds, 24 * 3600)) : kDefaultTimeoutSeconds;
}

bool PayrollCalculator::calculate(const CalculatorInput& input, CalculatorAmounts& amounts, QWidget* parent)
{
    const QString program = calculatorProgram(calculatorFolder(), input.endDate);
    const QString failure = RunAndCapture(program, calculatorArguments(input));
    // A failed run clears the values too, so values() cannot return those of an earlier pay.
    m_values = failure.isEmpty() ? ParseCalculatorOutput(m_output) : CalculatorValues();
    if (!failure.isEmpty()) {
        ht::PromptService::show(failure + QStringLiteral("\n\nThe taxes and the net pay were not changed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent,
                                QStringLiteral("Payroll Calculator"));
        return false;
    }
    amounts = calculatorAmounts(m_values, input);
    return true;
}

QString PayrollCalculator::RunAndCapture(const QString& program, const QStringList& arguments)
{
    m_output.clear();
    const QString name = QDir::toNativeSeparators(program);
    const int seconds = timeoutSeconds();
    // One deadline covers starting and running together: if starting takes 5 of 30 seconds, 25 are
    // left to finish.
    const QDeadlineTimer deadline{std::chrono::seconds(seconds)};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The wait must not go negative, since QProcess takes -1 as no limit.
    if (!process.waitForStarted(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return QStringLiteral("The payroll calculator %1 could not be started: %2.").arg(name, process.errorString());
    // A program that reads its standard input now sees the end of it instead of waiting until the
    // deadline.
    process.closeWriteChannel();
    // QProcess keeps the output as it comes: a long one cannot block the calculator.
    process.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 0)));
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Wait for the killed process to end before the QProcess object is destroyed.
        process.waitForFinished(-1);
        return QStringLiteral("The payroll calculator %1 did not finish within %2 seconds and was stopped.")
            .arg(name, QString::number(seconds));
    }
    m_output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = m_output.trimmed();
        // A crash has no meaningful exit code and is shown as -1. At most 500 characters of the
        // output go into the message; m_output keeps the whole text.
        return QStringLiteral("The payroll calculator %1 failed (exit code %2)%3")
            .arg(name, QString::number(process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1),
                 said.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + said.left(500));
    }
    if (m_output.trimmed().isEmpty())
        return QStringLiteral("The payroll calculator %1 printed nothing.").arg(name);
    return {};
}

}  // namespace payroll
