/*
 * Runs an outside program on a report's files and judges whether it made a PDF. runFoProcessor
 * starts it and then stays in a local event loop until the program ends, fails to start or reaches
 * the time limit. The checks after the loop go in a fixed order: not started, stopped at the
 * limit, bad exit, no PDF. Each failure returns a message in problem, most of them with lines
 * picked from the program's output by firstErrorLines.
 */
#include "modules/Reports/fo/fo_processor.h"

#include "platform/settings_store.h"
#include "platform/user_wait_guard.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

#include <csignal>
#include <unistd.h>

namespace ht::reports {

namespace {

QString processorProgram()
{
    const QString named =
        SettingsStore::readString(SettingsStore::optionsKey(), foProcessorSetting()).value_or(QString()).trimmed();
    // An unset or blank setting falls back to "fop", which QProcess looks up in the PATH.
    return named.isEmpty() ? QStringLiteral("fop") : named;
}

int timeLimitMs()
{
    const quint32 seconds = SettingsStore::readDword(SettingsStore::optionsKey(), foTimeLimitSetting())
                                .value_or(kFoDefaultTimeLimitSeconds);
    // Zero means the default, 120 seconds. Other values are held to 1 to 3600, so 5000 becomes
    // 3600 seconds, and the product in milliseconds fits an int.
    return int(std::clamp<quint32>(seconds == 0 ? kFoDefaultTimeLimitSeconds : seconds, 1, 3600)) * 1000;
}

QString withLines(QString problem, const QString& output)
{
    const QString lines = firstErrorLines(output);
    if (!lines.isEmpty())
        problem += QStringLiteral("\n\n") + lines;
    return problem;
}

}  // namespace

QString foProcessorSetting() { return QStringLiteral("FO Processor"); }

QString foTimeLimitSetting() { return QStringLiteral("FO Processor Time Limit"); }

// Takes the first marked lines, or the last lines when none is marked, each cut to 300 characters.
// With five unmarked lines and a count of 3, mid starts at 2 and gives lines three to five.
QString firstErrorLines(const QString& output, int count)
{
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    QStringList errors;
    for (const QString& line : lines)
        if (line.contains(QLatin1String("ERROR")) || line.contains(QLatin1String("SEVERE")))
            errors << line.trimmed().left(300);
    // A processor that does not mark its errors: its last words.
    if (errors.isEmpty())
        for (const QString& line : lines.mid(std::max<qsizetype>(0, lines.size() - count)))
            errors << line.trimmed().left(300);
    return errors.mid(0, count).join(u'\n');
}

FoOutcome runFoProcessor(const QString& base, QWidget* parent, qint64* running)
{
    FoOutcome outcome;
    outcome.pdf = base + QStringLiteral("pdf");
    const QString program = processorProgram();
    // Asked before anything is started, because the loop below lets other events run while the
    // caller waits.
    if (!UserWaitGuard::mayWait(QStringLiteral("producing a report"))) {
        outcome.problem = QStringLiteral("The report cannot be produced while the database is in use.");
        return outcome;
    }

    QProcess process;
    // Error output joins the normal output, so the one readAll below yields both for the message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProgram(program);
    process.setArguments({QStringLiteral("-xml"), base + QStringLiteral("xml"), QStringLiteral("-xsl"),
                          base + QStringLiteral("xsl"), QStringLiteral("-pdf"), outcome.pdf});
    // Its own process group, so a processor stopped at the limit takes whatever it started with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    // The range 0 to 0 shows a busy bar without progress, and the empty button text leaves out a
    // cancel button.
    QProgressDialog wait(QStringLiteral("Producing the report..."), QString(), 0, 0, parent);
    wait.setWindowTitle(QStringLiteral("Habitrack"));
    wait.setWindowModality(Qt::ApplicationModal);
    wait.setMinimumDuration(0);
    wait.setAutoClose(false);
    wait.setAutoReset(false);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // Only a failed start ends the loop here, because no finished signal follows it. After a
        // crash, finished comes and quits the loop.
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });

    // The id is the caller's only while the processor runs; every return below comes after its end.
    const auto ended = qScopeGuard([running] {
        if (running)
            *running = 0;
    });
    process.start();
    // A start that failed at once has already sent its signal. Entering the loop then would show
    // the dialog until the limit ran out.
    if (process.state() != QProcess::NotRunning) {
        if (running)
            *running = process.processId();
        limit.start(timeLimitMs());
        wait.show();
        loop.exec();
        wait.close();
    }

    // Tested first, since a program that never ran has no exit code to judge.
    if (process.error() == QProcess::FailedToStart) {
        outcome.problem =
            QStringLiteral("The report processor \"%1\" could not be started: %2").arg(program, process.errorString());
        return outcome;
    }
    // A processor that ended just as the limit struck is no longer running and is judged by its
    // exit code like any other.
    if (timedOut && process.state() != QProcess::NotRunning) {
        // A negative id addresses the whole process group, whose number equals the processor's id
        // because of setpgid above. The test for a positive id matters: zero would signal this
        // program's own group.
        if (const qint64 pid = process.processId(); pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        // Gives the killed process up to ten seconds to be gone before its remaining output is
        // read.
        process.waitForFinished(10000);
        outcome.problem = withLines(QStringLiteral("The report processor \"%1\" did not finish within %2 seconds "
                                                   "and was stopped.")
                                        .arg(program)
                                        .arg(timeLimitMs() / 1000),
                                    QString::fromLocal8Bit(process.readAll()));
        return outcome;
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    // The exit status comes first, because after a crash the exit code means nothing.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        outcome.problem =
            withLines(process.exitStatus() == QProcess::NormalExit
                          ? QStringLiteral("The report processor \"%1\" failed (exit code %2).")
                                .arg(program)
                                .arg(process.exitCode())
                          : QStringLiteral("The report processor \"%1\" stopped unexpectedly.").arg(program),
                      output);
        return outcome;
    }
    const QFileInfo pdf(outcome.pdf);
    // Exit code 0 alone is not enough: a missing or empty file is still a failure.
    if (!pdf.isFile() || pdf.size() == 0) {
        outcome.problem = withLines(QStringLiteral("The report processor \"%1\" made no PDF.").arg(program), output);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace ht::reports
