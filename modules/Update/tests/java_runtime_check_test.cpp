#include "modules/Update/java/java_runtime_check.h"
#include "platform/prompt_service.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A folder whose bin/java prints `banner` as `java -version` does (on stderr).
class FakeJava {
public:
    // The banner stands in single quotes in the script, so its double quotes and line breaks come
    // out unchanged; it must hold no single quote itself. Called with anything but -version, the
    // script prints nothing and exits with 2.
    explicit FakeJava(const QByteArray& banner)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QFile java(m_dir.filePath(QStringLiteral("bin/java")));
        java.open(QIODevice::WriteOnly);
        java.write("#!/bin/sh\n[ \"$1\" = -version ] || exit 2\necho '" + banner + "' >&2\n");
        // Closed before it is run: the text must be on disk, and Linux refuses to execute a file
        // that is still open for writing.
        java.close();
        // Without the execute right the file would not count as a program that can be started.
        java.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString home() const { return m_dir.path(); }
    QString bin() const { return m_dir.filePath(QStringLiteral("bin")); }

private:
    QTemporaryDir m_dir;
};

// An empty javaHome leaves JAVA_HOME unset rather than set to nothing, while PATH is set even when
// empty. The scripts work with such a PATH because they name /bin/sh in full and use only what the
// shell has built in.
QProcessEnvironment environment(const QString& javaHome, const QString& path)
{
    QProcessEnvironment env;
    if (!javaHome.isEmpty())
        env.insert(QStringLiteral("JAVA_HOME"), javaHome);
    env.insert(QStringLiteral("PATH"), path);
    return env;
}

// The number read is major and first minor part: "1.8.0_292" gives 1.8 and so 18, "17.0.2" gives
// 17.0 and so 170. Thus Java 17 ranks above 1.7, which is 17. Text that does not start with a
// number gives 0, below every real version.
TEST(JavaRuntimeCheck, VersionNumbersAreTenTimesTheLeadingNumber)
{
    const struct {
        const char* version;
        int number;
    } cases[] = {{"1.8", 18},     {"1.8.0_292", 18}, {"1.7", 17}, {"1.6.0_45", 16}, {"1.5", 15},
                 {"17.0.2", 170}, {"9", 90},         {"x1.8", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.number, update::javaVersionNumber(QString::fromLatin1(c.version))) << c.version;
}

// The two fakes print different versions, so the answer shows which one was run.
TEST(JavaRuntimeCheck, TheVersionIsJavaHomesElseThePathsJava)
{
    const FakeJava home("java version \"1.8.0_292\"");
    // The second line checks that the version is taken from the quotes, whatever else the banner
    // says.
    const FakeJava onPath("openjdk version \"17.0.2\" 2022-01-18\nOpenJDK Runtime Environment");
    QTemporaryDir empty;
    EXPECT_EQ(QStringLiteral("1.8.0_292"), update::installedJavaVersion(environment(home.home(), onPath.bin())));
    EXPECT_EQ(QStringLiteral("17.0.2"), update::installedJavaVersion(environment(QString(), onPath.bin())));
    // A JAVA_HOME without a java leaves the PATH's.
    EXPECT_EQ(QStringLiteral("17.0.2"), update::installedJavaVersion(environment(empty.path(), onPath.bin())));
    EXPECT_EQ(QString(), update::installedJavaVersion(environment(QString(), empty.path())));
    // With neither place to look, the result is empty, the same as for a PATH without a java.
    EXPECT_EQ(QString(), update::installedJavaVersion(environment(QString(), QString())));
}

TEST(JavaRuntimeCheck, AnOldOrMissingJavaIsAskedAbout)
{
    // 1.7 gives 17 and is just new enough; 1.6 gives 16 and is asked about. Escape counts as
    // choosing to install, so only the explicit second choice declines.
    const struct {
        const char* what;
        QByteArray banner;  // empty: no java at all
        int answer;         // 0: nothing scripted (the default command)
        update::JavaCheck outcome;
        QString content;  // the question's text; empty: nothing asked
    } cases[] = {
        {"1.8", "java version \"1.8.0_292\"", 0, update::JavaCheck::Current, {}},
        {"1.7", "java version \"1.7.0_80\"", 0, update::JavaCheck::Current, {}},
        {"17", "openjdk version \"17.0.2\" 2022-01-18", 0, update::JavaCheck::Current, {}},
        {"1.6 is named 6", "java version \"1.6.0_45\"", 0, update::JavaCheck::InstallTold,
         QStringLiteral("Your Java runtime is out of date.\nYou have version 6, while you require to have, at a "
                        "minimum, version 7 installed. What would you like to do?")},
        {"1.5 is named as it is", "java version \"1.5.0_22\"", 0, update::JavaCheck::InstallTold,
         QStringLiteral("Your Java runtime is out of date.\nYou have version 1.5.0_22, while you require to have, at a "
                        "minimum, version 7 installed. What would you like to do?")},
        {"none",
         {},
         0,
         update::JavaCheck::InstallTold,
         QStringLiteral("A Java runtime cannot be found. What would you like to do?")},
        {"escape installs",
         {},
         ht::IDCANCEL,
         update::JavaCheck::InstallTold,
         QStringLiteral("A Java runtime cannot be found. What would you like to do?")},
        {"nothing done", "java version \"1.6.0_45\"", update::kKeepJavaChoice, update::JavaCheck::Declined,
         update::javaQuestionText(QStringLiteral("1.6.0_45"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made even for an empty banner, but then PATH points at the empty folder and this java is
        // not found.
        const FakeJava java(c.banner);
        QTemporaryDir empty;
        ht::test::ScriptedPrompts prompts;
        if (c.answer)
            prompts.answerNext(c.answer);
        EXPECT_EQ(c.outcome,
                  update::checkJavaRuntime(environment(QString(), c.banner.isEmpty() ? empty.path() : java.bin())));
        const std::vector<ht::PromptRequest> shown = prompts.shown();
        if (c.content.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // Stops here if nothing was shown, since front() on an empty list is undefined.
        ASSERT_FALSE(shown.empty());
        const ht::PromptRequest& question = shown.front();
        EXPECT_EQ(c.content, question.text);
        EXPECT_EQ(QStringLiteral("You need to update Java!"), question.caption);
        EXPECT_EQ(QStringLiteral("Your Java Runtime is out of date."), question.mainInstruction);
        // Install is the default, which is why the cases with nothing scripted end in InstallTold.
        EXPECT_EQ(update::kInstallJavaChoice, question.defaultAnswer);
        EXPECT_EQ(nullptr, question.parent);
        ASSERT_EQ(2u, question.choices.size());
        // The first line is the link's title and the rest its description; the on-screen test
        // finds the link by the title alone.
        EXPECT_TRUE(question.choices[0].text.startsWith(QStringLiteral("&Install Java 7\n")));
        EXPECT_EQ(QStringLiteral("&Don't do anything\nReports and cheque printing may not function."),
                  question.choices[1].text);
        // Declining ends the matter after the question. Otherwise a second prompt follows with the
        // install instructions.
        if (c.outcome == update::JavaCheck::Declined) {
            EXPECT_EQ(1u, shown.size());
        } else {
            ASSERT_EQ(2u, shown.size());
            EXPECT_EQ(update::javaInstallText(), shown[1].text);
            EXPECT_TRUE(shown[1].text.contains(QStringLiteral("default-jre-headless")));
        }
    }
}

// No scripted prompts are set up here, so the question opens as a real modal box.
TEST(JavaRuntimeCheck, TheQuestionOnScreen)
{
    QTemporaryDir empty;
    bool seen = false;
    // Queued before the check because that call blocks while the box is open; the box's own event
    // loop then runs this.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test.
        ASSERT_NE(nullptr, box);
        seen = true;
        EXPECT_EQ(QStringLiteral("You need to update Java!"), box->windowTitle());
        ht::test::saveScreenshot(box, QStringLiteral("update_java_question"));
        for (QCommandLinkButton* link : box->findChildren<QCommandLinkButton*>())
            if (link->text() == QStringLiteral("&Don't do anything")) {
                link->click();
                return;
            }
        ADD_FAILURE() << "no \"Don't do anything\" link";
        // Closes the box even when the link is missing, or the check below would wait forever.
        box->close();
    });
    EXPECT_EQ(update::JavaCheck::Declined, update::checkJavaRuntime(environment(QString(), empty.path())));
    // Shows that the answer came from a box that was really on screen.
    EXPECT_TRUE(seen);
}

}  // namespace
