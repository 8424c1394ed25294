#include "modules/Payroll/command_output.h"

#include "modules/Payroll/payroll_calculator.h"
#include "platform/prompt_service.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

namespace payroll {

QString commandOutput(const QString& command)
{
    const QString error = QStringLiteral("ERROR");
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return error;
    const QString program = arguments.takeFirst();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // The calculator's time limit holds here too: a command that hangs would hold the program.
    const int seconds = PayrollCalculator::timeoutSeconds();
    const QDeadlineTimer deadline{std::chrono::seconds(seconds)};
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return error;
    process.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 0)));
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        ht::PromptService::show(QStringLiteral("The command %1 did not finish within %2 seconds and was stopped.")
                                    .arg(program, QString::number(seconds)),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning);
        return error;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace payroll
