// The module's entry points as the program binds them by name: the menu call
// that offers the upgrade wizard under the accounting set-up while the
// accounting is not integrated, and the desktop registration that
// OnStartupBlock does before anything else, even without a session.

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "platform/app_folders.h"
#include "platform/desktop_entry.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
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

TEST_F(OnvardaEntryPoints, MenuOffersTheWizardWhileAccountingIsNotIntegrated)
{
    const auto menu = m_onvarda.get(ht::onvarda::kGetMenuItems);
    ASSERT_TRUE(menu);
    {
        CommandMap commands;
        EXPECT_EQ(300, menu(nullptr, nullptr, &commands, 300));
        EXPECT_TRUE(commands.empty());
    }
    struct Case {
        bool right;
        const char* integrated;  // the stored setting; null: none stored
        bool offered;
    };
    const Case cases[] = {
        {true, nullptr, true}, {true, "0", true}, {true, "1", false}, {false, nullptr, false}, {false, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "right " << c.right << ", integrated " << (c.integrated ? c.integrated : "-"));
        DBPERM session;
        session.rights.assign(600, 1);
        session.rights.at(size_t(ht::Right::AccountingSettings)) = c.right ? 1 : 0;
        if (c.integrated)
            session.options.insert(QStringLiteral("IntegratedAccounting"), QString::fromLatin1(c.integrated));
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(c.offered ? 418 : 417, menu(&session, &ribbon, &commands, 417));
        ASSERT_EQ(c.offered ? 1U : 0U, commands.size());
        if (!c.offered)
            continue;
        const EXPORTMENU& entry = commands.at(417);
        EXPECT_EQ(QStringLiteral("Integrated Accounting Wizard"), entry.label);
        EXPECT_EQ(QStringLiteral("Onvarda"), entry.module);
        EXPECT_EQ(QStringLiteral("UpgradeWizard"), entry.function);
        // The form that calls the export with the session and the main window.
        EXPECT_EQ(1, entry.call_type);
        // Beside the company defaults and settings, under the accounting set-up.
        EXPECT_EQ(QStringLiteral("Accounting"), entry.category);
        EXPECT_EQ(QStringLiteral("Other"), entry.panel);
        EXPECT_EQ(QStringLiteral("Setup"), entry.parent_button);
        const ht::RibbonButton* button = ribbon.findByCommand(417);
        ASSERT_NE(nullptr, button);
        ASSERT_NE(nullptr, button->parentButton());
        EXPECT_EQ(QStringLiteral("Setup"), button->parentButton()->text());
    }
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
                    .contains(QStringLiteral("\nExec=")
                              + ht::DesktopEntry::execLine(
                                  ht::DesktopEntry::launchPath(ht::programFolder() + QStringLiteral("/Habitrack")))
                              + QLatin1Char('\n')));
    QFile apps(ht::DesktopEntry::mimeAppsPath());
    ASSERT_TRUE(apps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(apps.readAll().contains("x-scheme-handler/habitrack=habitrack.desktop\n"));
}

}  // namespace
