#include "modules/Payroll/command_output.h"

#include "modules/Payroll/payroll_calculator.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace payroll {

QString commandOutput(const QString& command)
{
    const QString error = QStringLiteral("ERROR");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // A group of its own, so that stopping the shell stops what it started too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    // The calculator's time limit holds here too: a command that hangs would hold the program.
    const QDeadlineTimer deadline{std::chrono::seconds(PayrollCalculator::timeoutSeconds())};
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, QIODevice::ReadOnly);
    if (!process.waitForStarted(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return error;
    process.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 0)));
    if (process.state() != QProcess::NotRunning) {
        ::kill(-pid_t(process.processId()), SIGKILL);
        process.waitForFinished(-1);
        return error;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace payroll
