#include "platform/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ht::DesktopEntry;

namespace {

QString desktopFileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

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
        ASSERT_TRUE(m_dir.isValid());
        m_oldData = qgetenv("XDG_DATA_HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldData);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    QString data(const char* path) const { return m_dir.filePath(QStringLiteral("data/") + QLatin1String(path)); }
    QString config(const char* path) const { return m_dir.filePath(QStringLiteral("config/") + QLatin1String(path)); }

    QTemporaryDir m_dir;
    QByteArray m_oldData, m_oldConfig;
};

TEST_F(DesktopEntryTest, WritesTheEntryAndTheDefaultsAndFollowsAMovedProgram)
{
    ASSERT_TRUE(DesktopEntry::registerProgram(QStringLiteral("/opt/habitrack/Habitrack")));
    EXPECT_EQ(data("applications/habitrack.desktop"), DesktopEntry::entryPath());
    EXPECT_EQ(QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Habitrack\n"
                             "Exec=\"/opt/habitrack/Habitrack\" %u\n"
                             "Terminal=false\n"
                             "NoDisplay=true\n"
                             "MimeType=x-scheme-handler/habitrack;application/x-habitrack-report;\n"),
              desktopFileText(data("applications/habitrack.desktop")));
    EXPECT_EQ(QStringLiteral("[Default Applications]\n"
                             "x-scheme-handler/habitrack=habitrack.desktop\n"
                             "application/x-habitrack-report=habitrack.desktop\n"),
              desktopFileText(config("mimeapps.list")));
    const QString package = desktopFileText(data("mime/packages/habitrack.xml"));
    EXPECT_TRUE(package.contains(QStringLiteral("<mime-type type=\"application/x-habitrack-report\">")));
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.htr\" case-sensitive=\"true\"/>")));

    // The next start from another folder, with blanks in its path.
    ASSERT_TRUE(DesktopEntry::registerProgram(QStringLiteral("/home/ann/My Programs/Habitrack")));
    const QString moved = desktopFileText(data("applications/habitrack.desktop"));
    EXPECT_TRUE(moved.contains(QStringLiteral("\nExec=\"/home/ann/My Programs/Habitrack\" %u\n")));
    EXPECT_FALSE(moved.contains(QStringLiteral("/opt/habitrack")));
    EXPECT_EQ(1, desktopFileText(config("mimeapps.list")).count(QStringLiteral("x-scheme-handler/habitrack=")));
}

TEST_F(DesktopEntryTest, KeepsTheUsersOtherDefaults)
{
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
    EXPECT_FALSE(DesktopEntry::registerProgram(QStringLiteral("/opt/habitrack/Habitrack")));
    // The defaults are still written.
    EXPECT_TRUE(desktopFileText(config("mimeapps.list")).contains(QStringLiteral("habitrack.desktop")));
}

// The program path is one quoted argument whatever it holds; the link is %u, outside the quotes.
TEST(DesktopEntryExec, QuotesTheProgramPath)
{
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/habitrack/Habitrack", R"("/opt/habitrack/Habitrack" %u)"},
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
