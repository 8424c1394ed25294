/*
 * Loads the Update module as a library, looks up its exports by name, and compares what they hand
 * back with the ribbon table read directly through ribbonRows(). The table gives the expected
 * values: the number of rows marked as built decides how many commands the menu export must
 * register. The remaining exports are only looked up, not called.
 */
#include "core/menu/export_menu.h"
#include "core/update/update_exports.h"
#include "modules/Update/update_ribbon.h"
#include "platform/ribbon_bar.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>

namespace {

TEST(UpdateModuleTest, TheModuleHasItsExportsAndRibbonRows)
{
    ht::test::LoadedModule module(QString::fromLatin1(ht::update::kModule));
    ASSERT_TRUE(module);
    const auto menuItems = module.get(ht::update::kGetMenuItems);
    ASSERT_NE(nullptr, menuItems);
    ASSERT_NE(nullptr, module.get(ht::update::kGetMenuViews));

    int count = 0;
    const update::RibbonRow* rows = update::ribbonRows(count);
    ASSERT_EQ(2, count);
    EXPECT_STREQ("Update Modules", rows[0].label);
    EXPECT_STREQ("UpdateModules", rows[0].viewName);
    EXPECT_EQ(6, rows[0].callType);
    EXPECT_EQ(60, rows[0].order);
    EXPECT_STREQ("Beta Update", rows[1].label);
    EXPECT_STREQ("UpdateBeta", rows[1].function);
    EXPECT_EQ(0, rows[1].callType);
    EXPECT_EQ(70, rows[1].order);
    int built = 0;
    // A row left out of the build stays in the table with built false, so the expected number of
    // commands is counted here and not fixed at two.
    for (int i = 0; i < count; ++i) {
        EXPECT_STREQ("Help", rows[i].category);
        EXPECT_STREQ("Support", rows[i].panel);
        built += rows[i].built ? 1 : 0;
    }

    // Only the built rows reach the command map, numbered from the id given.
    ht::RibbonBar ribbon;
    CommandMap commands;
    // The export returns the next free id: with both rows built, a start of 100 gives 102 and two
    // entries in the map.
    EXPECT_EQ(100 + built, menuItems(nullptr, &ribbon, &commands, 100));
    EXPECT_EQ(size_t(built), commands.size());
    for (const auto& [id, entry] : commands) {
        EXPECT_EQ(QStringLiteral("Update"), entry.module);
        EXPECT_FALSE(entry.large_button);
    }
    // Checked before the search, so that a row that was not built is told apart from a built row
    // that never reached the map.
    ASSERT_TRUE(rows[1].built);
    const auto beta = std::find_if(commands.begin(), commands.end(),
                                   [](const auto& item) { return item.second.label == QLatin1String("Beta Update"); });
    ASSERT_NE(commands.end(), beta);
    EXPECT_EQ(QStringLiteral("UpdateBeta"), beta->second.function);
    EXPECT_EQ(0, beta->second.call_type);

    // The start-up, the version check and the client's own updates.
    EXPECT_NE(nullptr, module.get(ht::kOnStartupBlock));
    EXPECT_NE(nullptr, module.get(ht::kOnStartupThread));
    EXPECT_NE(nullptr, module.get(ht::update::kVersionCheck));
    EXPECT_NE(nullptr, module.get(ht::update::kUpdateAll));
    EXPECT_NE(nullptr, module.get(ht::update::kUpdateVersion));
    EXPECT_NE(nullptr, module.get(ht::update::kUpdateBeta));
}

}  // namespace
