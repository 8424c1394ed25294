// The module as the main program loads it: its file found by name and its
// start-up exports bound by name.

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/Reports/reports_module_exports.h"
#include "core/modules/startup_exports.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportsModuleTest, StartUpExportsAreBoundByNameAndOnlyRoundFiveTakesTheSession)
{
    const ht::test::LoadedModule module{QStringLiteral("Reports")};
    ASSERT_TRUE(module);
    const auto startupThread = module.get(ht::reports::kOnStartupThread);
    ASSERT_NE(nullptr, startupThread);
    ASSERT_NE(nullptr, module.get(ht::reports::kOnStartupBlock));
    ASSERT_NE(nullptr, module.get(ht::reports::kGetMenuViews));
    DBPERM session;
    for (int round = 0; round <= 5; ++round) {
        STARTUP_BLOCK block{&session, nullptr, round};
        EXPECT_EQ(round == 5 ? 1u : 0u, startupThread(&block)) << "round " << round;
    }
}

}  // namespace
