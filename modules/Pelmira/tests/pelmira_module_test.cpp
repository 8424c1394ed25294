// The module as other modules and the main program load it: its file found by
// name and its exports bound by name.

#include "core/db/dbperm.h"
#include "core/pdf/pelmira_exports.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

namespace {

TEST(PelmiraModuleTest, TheModuleLoadsByNameAndAddsNoButtonWhileItHasNoScreen)
{
    const ht::test::LoadedModule module{QStringLiteral("Pelmira")};
    ASSERT_TRUE(module);
    const auto menuItems = module.get(ht::pelmira::kGetMenuItems);
    const auto menuViews = module.get(ht::pelmira::kGetMenuViews);
    ASSERT_NE(nullptr, menuItems);
    ASSERT_NE(nullptr, menuViews);
    DBPERM session;
    session.rights.assign(DBPERM::kRightsCount, 1);
    CommandMap commands;
    EXPECT_EQ(300, menuItems(&session, nullptr, &commands, 300));
    EXPECT_TRUE(commands.empty());
}

}  // namespace
