#include "core/menu/export_menu.h"
#include "core/tests/export_menu_expect.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(ExportMenuTest, CopiesCarryEveryFieldAndAreIndependent)
{
    QWidget page;
    const EXPORTMENU e = fullySetEntry(&page);

    const EXPORTMENU constructed(e);
    expectSameEntry(e, constructed);
    EXPORTMENU assigned;
    assigned = e;
    expectSameEntry(e, assigned);

    // The host writes context into its own copy; the sender's record keeps its values.
    EXPORTMENU hostCopy = e;
    hostCopy.context_building_id = 99;
    hostCopy.label = QStringLiteral("Changed");
    EXPECT_EQ(11, e.context_building_id);
    EXPECT_EQ(QStringLiteral("Tenants"), e.label);
}

}  // namespace
