#include "controls/fields_exports.h"
#include "core/modules/module_loader.h"
#include "platform/view_interface.h"

#include <gtest/gtest.h>

// The library answers the module probe by name like a module.
TEST(FieldsExports, BoundByName)
{
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("Fields"));
    ASSERT_NE(module, nullptr);
    const auto dynLink = ht::resolveExport(module, ht::fields::kFieldsDynLink);
    const auto views = ht::resolveExport(module, ht::fields::kGetMenuViews);
    ASSERT_NE(dynLink, nullptr);
    ASSERT_NE(views, nullptr);
    dynLink();
    const std::vector<const ViewClass*> offered = views();
    ASSERT_EQ(1u, offered.size());
    EXPECT_STREQ("CPersonEdit", offered[0]->className);
    FreeDll(module);
}
