// The module as the program loads it by name: its ribbon entry "Users" for
// those who may edit permissions, its one view, and the list of users that
// the hosted service refuses.

#include "core/menu/export_menu.h"
#include "core/menu/module_icon.h"
#include "core/people/permissions_exports.h"
#include "modules/Permissions/permission_access.h"
#include "modules/Permissions/tests/permissions_fixture.h"
#include "platform/ribbon_bar.h"
#include "platform/settings_store.h"
#include "platform/view_interface.h"
#include "shell/module_protocol.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using permissions::test::PermissionsTest;

// Adds the loaded module to the permissions fixture, so the tests reach its functions through the
// module's exports and not by linking to them.
class PermissionsExportsTest : public PermissionsTest {
protected:
    // GoogleTest makes a new fixture object for each test, so each one starts with its own load.
    // The member is destroyed only after TearDown has run.
    ht::test::LoadedModule module{QStringLiteral("Permissions")};
};

TEST_F(PermissionsExportsTest, TheUsersEntryNeedsTheRightToEditPermissions)
{
    ASSERT_TRUE(module);
    const auto menuItems = module.get(ht::shell::kGetMenuItems);
    ASSERT_NE(nullptr, menuItems);
    // `given` is the first command id the module may use and `returned` the next one free
    // afterwards. With the right, 300 is taken by the one entry and 301 comes back; without it,
    // 300 comes back unused.
    struct Case {
        bool editPermissions;
        int given;
        int returned;
        size_t entries;
    };
    for (const Case& c : {Case{false, 300, 300, 0}, Case{true, 300, 301, 1}}) {
        SCOPED_TRACE(c.editPermissions);
        // Flag 15 is the right to edit permissions, and it is the only thing that differs between
        // the two cases.
        session.rights[15] = c.editPermissions ? 1 : 0;
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(c.returned, menuItems(&session, &ribbon, &commands, c.given));
        // An ASSERT, because at(300) below would throw if the entry were missing. The case without
        // entries ends here.
        ASSERT_EQ(c.entries, commands.size());
        if (!c.entries)
            continue;
        const EXPORTMENU& entry = commands.at(300);
        EXPECT_EQ(QStringLiteral("Permissions"), entry.module);
        EXPECT_EQ(QStringLiteral("Permissions"), ht::moduleNameOf(entry.module_handle));
        EXPECT_TRUE(entry.function.isEmpty());
        EXPECT_EQ(6, entry.call_type);
        EXPECT_EQ(80, entry.order);
        EXPECT_EQ(QStringLiteral("Users"), entry.label);
        EXPECT_EQ(QStringLiteral("Setup"), entry.category);
        EXPECT_EQ(QStringLiteral("Other"), entry.panel);
        EXPECT_EQ(QStringLiteral("PermissionDlg"), entry.view_name);
        EXPECT_EQ(6002, entry.icon_id);
        EXPECT_FALSE(entry.large_button);
        EXPECT_EQ(0, entry.building_id);
        EXPECT_EQ(0, entry.record_id);
        ASSERT_NE(nullptr, entry.view_class);
        EXPECT_STREQ("CUserPermDlg", entry.view_class->className);
        // Loading the icon checks that the module really carries one under this id, which
        // comparing the number alone would not show.
        EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, entry.icon_id).isNull());
    }
}

TEST_F(PermissionsExportsTest, OffersTheRightsEditorAsItsOneView)
{
    const auto views = module.get(ht::shell::kGetMenuViews);
    ASSERT_NE(nullptr, views);
    const std::vector<const ViewClass*> offered = views();
    // Must hold before front() is read, which is undefined on an empty vector.
    ASSERT_EQ(1u, offered.size());
    EXPECT_STREQ("CUserPermDlg", offered.front()->className);
}

TEST_F(PermissionsExportsTest, TheUserListIsRefusedOnEitherHostOfTheHostedService)
{
    const auto permissionDlg = module.get(ht::permissions::kPermissionDlg);
    ASSERT_NE(nullptr, permissionDlg);
    // Each setting in turn is given the session's own host, so the session looks like one on the
    // hosted service by that setting alone.
    for (const char* setting : {"HostedServiceHost1", "HostedServiceHost2"}) {
        SCOPED_TRACE(setting);
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QString::fromLatin1(setting),
                                       session.GetHost());
        permissionDlg(&session, nullptr);
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_EQ(ht::permissions::hostedServiceRefusal(), prompts.texts().first());
        // The comparison above covers the whole text against the module's own function; these two
        // fix its wording at both ends and leave out the address between them.
        EXPECT_TRUE(prompts.texts().first().startsWith(
            QStringLiteral("You cannot edit permissions through the Windows client on Porvantix Online. To edit "
                           "permissions, please go to ")));
        EXPECT_TRUE(prompts.texts().first().endsWith(QStringLiteral(" and log in on the top.")));
        prompts.clear();
        // Emptied again, so that the second pass is refused because of the second setting and not
        // the first.
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QString::fromLatin1(setting), QString());
    }
    // Without the right nothing opens and nothing is said.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost1"),
                                   session.GetHost());
    // The host still matches, so the refusal would appear if the host were looked at first.
    // Silence shows that the missing right ends the call before that.
    session.rights[15] = 0;
    permissionDlg(&session, nullptr);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
