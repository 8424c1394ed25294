#include "core/menu/export_menu.h"
#include "core/tests/export_menu_expect.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(ExportMenuTest, DefaultsAreThoseOfAnEmptyCommand)
{
    const EXPORTMENU e;
    EXPECT_TRUE(e.function.isEmpty());
    EXPECT_TRUE(e.module.isEmpty());
    EXPECT_EQ(nullptr, e.module_handle);
    EXPECT_EQ(0, e.call_type);
    EXPECT_EQ(99, e.order);
    EXPECT_TRUE(e.label.isEmpty());
    EXPECT_EQ(0, e.command_id);
    EXPECT_EQ(0, e.building_id);
    EXPECT_EQ(0, e.record_id);
    EXPECT_EQ(0, e.int_arg);
    EXPECT_TRUE(e.string_arg.isEmpty());
    EXPECT_EQ(0, e.icon_id);
    EXPECT_EQ(nullptr, e.icon_object);
    EXPECT_TRUE(e.panel.isEmpty());
    EXPECT_EQ(nullptr, e.view_class);
    EXPECT_TRUE(e.category.isEmpty());
    EXPECT_TRUE(e.view_name.isEmpty());
    EXPECT_EQ(0, e.context_building_id);
    EXPECT_EQ(0, e.parent_icon_id);
    EXPECT_EQ(0, e.context_record_id);
    EXPECT_FALSE(e.view_lock);
    EXPECT_TRUE(e.large_button);
    EXPECT_TRUE(e.stamp_file.isEmpty());
    EXPECT_TRUE(e.fdf_file.isEmpty());
    EXPECT_TRUE(e.parent_button.isEmpty());
}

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
