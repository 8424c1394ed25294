// The module's entry points as the program binds them by name: the menu call
// that adds nothing, and the desktop registration that OnStartupBlock does
// before anything else, even without a session.

#include "modules/Onvarda/onvarda_exports.h"
#include "platform/app_folders.h"
#include "platform/desktop_entry.h"
#include "tests/support/loaded_module.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class OnvardaEntryPoints : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_onvarda); }
    const ht::test::LoadedModule m_onvarda{QStringLiteral("Onvarda")};
};

TEST_F(OnvardaEntryPoints, MenuCallAddsNothing)
{
    const auto menu = m_onvarda.get(ht::onvarda::kGetMenuItems);
    ASSERT_TRUE(menu);
    CommandMap commands;
    EXPECT_EQ(300, menu(nullptr, nullptr, &commands, 300));
    EXPECT_EQ(417, menu(nullptr, nullptr, &commands, 417));
    EXPECT_TRUE(commands.empty());
}

TEST_F(OnvardaEntryPoints, StartupRegistersTheProgramWithTheDesktop)
{
    // The test executable keeps the desktop folders in a temporary folder of its own.
    ASSERT_TRUE(qEnvironmentVariable("XDG_DATA_HOME").startsWith(QDir::tempPath()));
    QFile::remove(ht::DesktopEntry::entryPath());
    QFile::remove(ht::DesktopEntry::mimeAppsPath());

    const auto startup = m_onvarda.get(ht::onvarda::kOnStartupBlock);
    ASSERT_TRUE(startup);
    EXPECT_EQ(0, startup(nullptr, nullptr));

    QFile entry(ht::DesktopEntry::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(entry.readAll())
                    .contains(QStringLiteral("\nExec=\"") + ht::programFolder() + QStringLiteral("/Habitrack\" %u\n")));
    QFile apps(ht::DesktopEntry::mimeAppsPath());
    ASSERT_TRUE(apps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(apps.readAll().contains("x-scheme-handler/habitrack=habitrack.desktop\n"));
}

}  // namespace
