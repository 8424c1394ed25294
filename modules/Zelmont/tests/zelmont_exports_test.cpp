// The module as the program and the other modules load it by name.

#include "core/menu/export_menu.h"
#include "core/people/zelmont_exports.h"
#include "shell/module_protocol.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

TEST(ZelmontExportsTest, TheModuleOffersItsExportsAndNoRibbonEntryYet)
{
    const ht::test::LoadedModule module(QStringLiteral("Zelmont"));
    ASSERT_TRUE(module);
    EXPECT_NE(nullptr, module.get(ht::zelmont::kZelmont));
    EXPECT_NE(nullptr, module.get(ht::zelmont::kCheckBankPassword));
    const auto menuItems = module.get(ht::shell::kGetMenuItems);
    ASSERT_NE(nullptr, menuItems);
    CommandMap commands;
    EXPECT_EQ(40, menuItems(nullptr, nullptr, &commands, 40));
    EXPECT_TRUE(commands.empty());
    const auto views = module.get(ht::shell::kGetMenuViews);
    ASSERT_NE(nullptr, views);
    EXPECT_TRUE(views().empty());
}
