// The module's entry points as the program binds them by name: the menu call
// that adds nothing, and the desktop registration that OnStartupBlock does
// before anything else, even without a session.

#include "core/modules/module_loader.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "platform/app_folders.h"
#include "platform/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class OnvardaEntryPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadDll(m_onvarda, QStringLiteral("Onvarda"));
        ASSERT_TRUE(m_onvarda);
    }
    void TearDown() override { FreeDll(m_onvarda); }
    HMODULE m_onvarda = nullptr;
};

TEST_F(OnvardaEntryPoints, MenuCallAddsNothing)
{
    const auto menu = ht::resolveExport(m_onvarda, ht::onvarda::kGetMenuItems);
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

    const auto startup = ht::resolveExport(m_onvarda, ht::onvarda::kOnStartupBlock);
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
