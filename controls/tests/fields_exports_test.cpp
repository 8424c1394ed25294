/*
 * Looks up two functions of the Fields module by name, calls both and expects a single view class,
 * CPersonEdit.
 */
#include "controls/fields_exports.h"
#include "platform/view_interface.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

// The library answers the module probe by name like a module.
TEST(FieldsExports, BoundByName)
{
    const ht::test::LoadedModule module(QStringLiteral("Fields"));
    ASSERT_TRUE(module);
    const auto dynLink = module.get(ht::fields::kFieldsDynLink);
    const auto views = module.get(ht::fields::kGetMenuViews);
    ASSERT_NE(dynLink, nullptr);
    ASSERT_NE(views, nullptr);
    dynLink();
    const std::vector<const ViewClass*> offered = views();
    // Stops the test on a wrong count, since offered[0] below would read past an empty list.
    ASSERT_EQ(1u, offered.size());
    EXPECT_STREQ("CPersonEdit", offered[0]->className);
}
