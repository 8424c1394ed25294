#include "modules/Payroll/command_output.h"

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
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return error;
    process.waitForFinished(-1);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace payroll
