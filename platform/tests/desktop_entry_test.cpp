/*
 * Checks that registering a program writes its desktop entry, its MIME package and its
 * default-handler lines, and that xdg-open then starts the program with the link. The fixture
 * points XDG_DATA_HOME and XDG_CONFIG_HOME into a temporary folder, and data() and config() name
 * the files expected there. Tests register a path and compare the text of those files; one goes on
 * to run the real xdg-open. The last test needs no folder, as it compares only the line that
 * execLine returns.
 */
#include "platform/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ht::DesktopEntry;

namespace {

// A file that cannot be opened reads as an empty text, so a missing file shows up as a failed
// comparison in the test and not as an error here. A check that some text is absent would pass on
// it, so pair such a check with one that needs text.
QString desktopFileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The ASSERT leaves only this helper: the failure is recorded, but the calling test goes on. The
// file is closed when the helper returns, which a script needs before it can be run.
void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// The user's folders point into a temporary one: the real desktop is never touched.
class DesktopEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is registered without
        // a temporary folder.
        ASSERT_TRUE(m_dir.isValid());
        // Read before the lines below overwrite them; TearDown puts them back.
        m_oldData = qgetenv("XDG_DATA_HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Neither folder is made here, so registerProgram has to make the whole path to each file
        // it writes.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    }
    void TearDown() override
    {
        // A variable that was unset comes back as an empty one, since qgetenv answers both alike.
        // The XDG rules also treat the two alike.
        qputenv("XDG_DATA_HOME", m_oldData);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    QString data(const char* path) const { return m_dir.filePath(QStringLiteral("data/") + QLatin1String(path)); }
    QString config(const char* path) const { return m_dir.filePath(QStringLiteral("config/") + QLatin1String(path)); }

    // googletest builds a new fixture for each test, and the folder is removed with it, so no test
    // finds the files of another.
    QTemporaryDir m_dir;
    QByteArray m_oldData, m_oldConfig;
};

TEST_F(DesktopEntryTest, WritesTheEntryAndTheDefaultsAndFollowsAMovedProgram)
{
    // Nothing here makes a file at this path: registering has to work from the path's text alone.
    ASSERT_TRUE(DesktopEntry::registerProgram(QStringLiteral("/opt/habitrack/Habitrack")));
    EXPECT_EQ(data("applications/habitrack.desktop"), DesktopEntry::entryPath());
    // The whole text is compared, so the order of the lines and the final line end count too.
    EXPECT_EQ(QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Habitrack\n"
                             "Exec=/opt/habitrack/Habitrack %u\n"
                             "Terminal=false\n"
                             "NoDisplay=true\n"
                             "MimeType=x-scheme-handler/habitrack;application/x-habitrack-report;\n"),
              desktopFileText(data("applications/habitrack.desktop")));
    // There was no mimeapps.list before, so the group's heading has to be written as well.
    EXPECT_EQ(QStringLiteral("[Default Applications]\n"
                             "x-scheme-handler/habitrack=habitrack.desktop\n"
                             "application/x-habitrack-report=habitrack.desktop\n"),
              desktopFileText(config("mimeapps.list")));
    // Only the type and the glob are looked for; the rest of the package may change without
    // breaking this test.
    const QString package = desktopFileText(data("mime/packages/habitrack.xml"));
    EXPECT_TRUE(package.contains(QStringLiteral("<mime-type type=\"application/x-habitrack-report\">")));
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.htr\" case-sensitive=\"true\"/>")));

    // The next start from another folder, with blanks in its path: the entry
    // runs a plain link to it.
    ASSERT_TRUE(DesktopEntry::registerProgram(QStringLiteral("/home/ann/My Programs/Habitrack")));
    const QString moved = desktopFileText(data("applications/habitrack.desktop"));
    // The line end before Exec= ties the match to the start of a line, so a key that merely ends
    // in Exec does not count.
    EXPECT_TRUE(moved.contains(QStringLiteral("\nExec=") + data("habitrack/Habitrack") + QStringLiteral(" %u\n")))
        << moved.toStdString();
    // symLinkTarget gives the path stored in the link even when nothing exists there.
    EXPECT_EQ(QStringLiteral("/home/ann/My Programs/Habitrack"),
              QFileInfo(data("habitrack/Habitrack")).symLinkTarget());
    EXPECT_FALSE(moved.contains(QStringLiteral("/opt/habitrack")));
    // Exactly one line after two registrations: the second replaces the first one's line and does
    // not add to it.
    EXPECT_EQ(1, desktopFileText(config("mimeapps.list")).count(QStringLiteral("x-scheme-handler/habitrack=")));
}

TEST_F(DesktopEntryTest, KeepsTheUsersOtherDefaults)
{
    // The same key stands in two groups, and only the one under Default Applications may change.
    // There the old line goes, the two new ones come directly below the heading, and the other
    // lines keep their order and even their blanks around the equals sign.
    writeText(config("mimeapps.list"),
              QStringLiteral("[Added Associations]\n"
                             "x-scheme-handler/habitrack=old.desktop;\n"
                             "\n"
                             "[Default Applications]\n"
                             "text/html=firefox.desktop\n"
                             "x-scheme-handler/habitrack=old.desktop\n"
                             "image/png = viewer.desktop\n"));
    ASSERT_TRUE(DesktopEntry::registerProgram(QStringLiteral("/opt/habitrack/Habitrack")));
    EXPECT_EQ(QStringLiteral("[Added Associations]\n"
                             "x-scheme-handler/habitrack=old.desktop;\n"
                             "\n"
                             "[Default Applications]\n"
                             "x-scheme-handler/habitrack=habitrack.desktop\n"
                             "application/x-habitrack-report=habitrack.desktop\n"
                             "text/html=firefox.desktop\n"
                             "image/png = viewer.desktop\n"),
              desktopFileText(config("mimeapps.list")));
}

TEST_F(DesktopEntryTest, FailsWhenAFolderCannotBeMade)
{
    // A file where the applications folder should be.
    writeText(data("applications"), QStringLiteral("not a folder"));
    // One failed step has to give false without stopping the rest: the entry has no folder to go
    // to, but mimeapps.list lies in the config tree and can still be written.
    EXPECT_FALSE(DesktopEntry::registerProgram(QStringLiteral("/opt/habitrack/Habitrack")));
    // The defaults are still written.
    EXPECT_TRUE(desktopFileText(config("mimeapps.list")).contains(QStringLiteral("habitrack.desktop")));
}

// xdg-open without a desktop (Debian's, as a new office has it) opens a link
// with the entry's program, the link its one argument: from a plain folder,
// and from one whose name the Exec rules would quote.
TEST_F(DesktopEntryTest, XdgOpenRunsTheProgramWithTheLink)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    ASSERT_FALSE(xdgOpen.isEmpty()) << "scripts/setup installs xdg-utils";
    const QString received = m_dir.filePath(QStringLiteral("received"));
    // The question mark, the ampersand and the blank would each be changed or split by a shell
    // that saw the link unquoted.
    const QString link = QStringLiteral("habitrack:open?id=7&unit=2 B");
    for (const char* folder : {"bin", "My Programs (2)"}) {
        SCOPED_TRACE(folder);
        const QString program = m_dir.filePath(QLatin1String(folder)) + QStringLiteral("/Habitrack");
        // arg() fills in %1 and leaves %s for the shell's printf, which writes each argument on a
        // line of its own. A link split at its blank would therefore give two lines, the second
        // one "B", and fail the comparison below.
        writeText(program, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(received));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Without this the file left by the first folder could pass for the second folder's
        // result.
        QFile::remove(received);
        ASSERT_TRUE(DesktopEntry::registerProgram(program));

        // Taken after SetUp, so xdg-open inherits the two XDG folders and finds the entry just
        // written.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // xdg-open uses such variables to pick a desktop's own opener or a browser; without them
        // it looks up the handler by itself.
        for (const char* desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                    "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER"})
            environment.remove(QLatin1String(desktop));
        // A display to open on; xdg-open does not connect to it for a link with a handler.
        if (environment.value(QStringLiteral("DISPLAY")).isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
        QProcess open;
        open.setProcessEnvironment(environment);
        open.start(xdgOpen, {link});
        // False for a time-out and also for a program that did not start; either ends the test
        // before the result is read.
        ASSERT_TRUE(open.waitForFinished(30000));
        EXPECT_EQ(0, open.exitCode()) << open.readAllStandardError().toStdString();
        EXPECT_EQ(link + QLatin1Char('\n'), desktopFileText(received));
    }
}

// A plain path is written bare; any other is one quoted argument whatever it
// holds. The link is %u, outside the quotes.
TEST(DesktopEntryExec, QuotesTheProgramPathWhereTheRulesNeedIt)
{
    // The exec column holds raw strings, so it reads as the file does; in the program column a\\b
    // is a single backslash. Inside quotes a double quote, dollar, backtick or backslash gets a
    // backslash, and each backslash is then doubled for the entry file. So a dollar becomes \\$,
    // and one backslash becomes two and then four. A percent sign is doubled because a single one
    // starts a field code such as %u.
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/habitrack/Habitrack", R"(/opt/habitrack/Habitrack %u)"},
        {"/opt/habitrack-2.0/bin_x/Habitrack", R"(/opt/habitrack-2.0/bin_x/Habitrack %u)"},
        {"/home/ann/a'b/Habitrack", R"("/home/ann/a'b/Habitrack" %u)"},
        {"/home/ann/My Programs/Habitrack", R"("/home/ann/My Programs/Habitrack" %u)"},
        {"/home/ann/a\"b/Habitrack", R"("/home/ann/a\\"b/Habitrack" %u)"},
        {"/home/ann/$HOME`x`/Habitrack", R"("/home/ann/\\$HOME\\`x\\`/Habitrack" %u)"},
        {"/home/ann/a\\b/Habitrack", R"("/home/ann/a\\\\b/Habitrack" %u)"},
        {"/home/ann/100%/Habitrack", R"("/home/ann/100%%/Habitrack" %u)"},
        {"/home/ann/a;b|c&d/Habitrack", R"("/home/ann/a;b|c&d/Habitrack" %u)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.exec), DesktopEntry::execLine(QString::fromUtf8(c.program))) << c.program;
}

}  // namespace
