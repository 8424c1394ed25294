/*
 * Finds the Java runtime, reads its version and asks the user what to do when it is missing or too
 * old. checkJavaRuntime leads: installedJavaVersion runs the program that javaProgram picked,
 * javaVersionNumber turns the answer into a comparable number, and the prompts follow only if that
 * number is too low. An empty version stands for each way of not getting one, from no program
 * found to a time-out.
 */
#include "modules/Update/java/java_runtime_check.h"

#include "core/support/support_commands.h"
#include "core/text/number.h"
#include "modules/Update/update_all.h"
#include "platform/prompt_service.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace update {

namespace {

// A JAVA_HOME without a runnable bin/java is passed over in favour of the PATH. Both come from the
// given environment, the one java is then run with.
QString javaProgram(const QProcessEnvironment& environment)
{
    const QString home = environment.value(QStringLiteral("JAVA_HOME"));
    if (!home.isEmpty()) {
        const QFileInfo java(QDir(home).filePath(QStringLiteral("bin/java")));
        if (java.isFile() && java.isExecutable())
            return java.absoluteFilePath();
    }
    const QStringList path = environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // An empty list would make the search take this process's own PATH.
    return path.isEmpty() ? QString() : QStandardPaths::findExecutable(QStringLiteral("java"), path);
}

}  // namespace

QString installedJavaVersion(const QProcessEnvironment& environment, int timeoutMs)
{
    const QString program = javaProgram(environment);
    if (program.isEmpty())
        return {};
    QProcess java;
    java.setProcessEnvironment(environment);
    // `java -version` writes to standard error, so without merging the channels readAll would
    // return nothing of it.
    java.setProcessChannelMode(QProcess::MergedChannels);
    java.start(program, {QStringLiteral("-version")});
    // Also reached when the program could not be started. The second wait lets the killed process
    // end before `java` is destroyed, so a hanging runtime can hold the caller for up to twice
    // timeoutMs.
    if (!java.waitForFinished(timeoutMs)) {
        java.kill();
        java.waitForFinished(timeoutMs);
        return {};
    }
    if (java.exitStatus() != QProcess::NormalExit || java.exitCode() != 0)
        return {};
    const QString output = QString::fromLocal8Bit(java.readAll());
    // java version "1.8.0_292", openjdk version "17.0.2" 2022-01-18
    static const QRegularExpression quoted(QStringLiteral("version\\s+\"([^\"]*)\""));
    const QRegularExpressionMatch match = quoted.match(output);
    // Without a quoted version the whole first line is returned. Text that does not begin with a
    // number then counts as 0, and so as out of date.
    return match.hasMatch() ? match.captured(1) : output.section(QLatin1Char('\n'), 0, 0).trimmed();
}

int javaVersionNumber(const QString& version) { return int(CNumber::parseDouble(version) * 10); }

QString javaQuestionText(const QString& version)
{
    if (version.isEmpty())
        return QStringLiteral("A Java runtime cannot be found. What would you like to do?");
    // Java 1.6 is known to its users as Java 6.
    const QString shown = javaVersionNumber(version) == 16 ? QStringLiteral("6") : version;
    return QStringLiteral("Your Java runtime is out of date.\nYou have version %1, while you require to have, at a "
                          "minimum, version 7 installed. What would you like to do?")
        .arg(shown);
}

QString javaInstallText()
{
    return QStringLiteral("The Java runtime comes with Debian's package default-jre-headless. Please ask the "
                          "administrator of this computer to install it:\n\nsudo apt-get install default-jre-headless");
}

JavaCheck checkJavaRuntime(const QProcessEnvironment& environment)
{
    if (inWine())
        return JavaCheck::Current;
    const QString version = installedJavaVersion(environment);
    // One limit serves both ways of numbering: Java 7 calls itself 1.7 and gives 17, Java 8 gives
    // 18, and later ones such as 11.0.2 give 110. Java 1.6 gives 16 and leads to the question.
    if (!version.isEmpty() && javaVersionNumber(version) >= 17)
        return JavaCheck::Current;

    ht::PromptRequest question;
    question.caption = QStringLiteral("You need to update Java!");
    question.mainInstruction = QStringLiteral("Your Java Runtime is out of date.");
    question.text = javaQuestionText(version);
    question.icon = ht::PromptIcon::Information;
    question.choices = {
        {kInstallJavaChoice,
         QStringLiteral("&Install Java 7\nInstall the Java runtime of Debian's package default-jre-headless.")},
        {kKeepJavaChoice, QStringLiteral("&Don't do anything\nReports and cheque printing may not function.")},
    };
    question.defaultAnswer = kInstallJavaChoice;
    if (ht::PromptService::show(question) == kKeepJavaChoice)
        return JavaCheck::Declined;
    // Escape counts as the install choice.
    ht::PromptService::show(javaInstallText(), ht::PromptButtons::Ok, ht::PromptIcon::Information, nullptr,
                            question.caption);
    return JavaCheck::InstallTold;
}

int javaCheckStep(DBPERM&, QWidget*)
{
    // The answer is dropped: declining Java does not hold up the rest of the update run.
    checkJavaRuntime();
    return kUpdateDone;
}

}  // namespace update
