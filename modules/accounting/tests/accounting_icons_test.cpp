// The pictures of the module's ribbon entries: every icon a row names, and
// the "Setup" drop-down's, is drawn from the icon theme, small and large.

#include "core/menu/module_icon.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/frame/accounting_tables.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(AccountingIconsTest, EveryRowsIconIsDrawnLargeAndSmall)
{
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("accounting"));
    ASSERT_NE(nullptr, module);
    std::set<int> icons;
    for (const accounting::RibbonRow& row : accounting::ribbonTable())
        for (int icon : {row.icon, row.parentIcon})
            if (icon != 0)
                icons.insert(icon);
    EXPECT_EQ(17u, icons.size());
    for (int icon : icons) {
        EXPECT_GE(icon, 1059);
        EXPECT_LE(icon, 1081);
        for (int side : {16, 32})
            EXPECT_FALSE(ht::LoadModuleIcon(module, icon).pixmap(side).isNull()) << icon << " at " << side;
    }
    FreeDll(module);
}

}  // namespace
