// The requests of the module's view exports: the module, the view's name, the
// property from the argument the export's row names, and its view lock.

#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "modules/accounting/frame/view_request.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewRequestTest, EachViewExportNamesItsViewPropertyAndLock)
{
    const struct {
        const char* exportName;
        const char* viewName;
        int building;  // called with (3, 4)
        bool lock;
    } cases[] = {
        {"CompDefaults", "CompDefaults", 0, true},
        {"ChartOfAccounts", "ChartOfAccounts", 3, true},
        {"Jobs", "Jobs", 4, true},
        {"Vendors", "Vendors", 3, false},
        // No view export: an empty request.
        {"GenJournal", "", 0, false},
        {"NoSuchExport", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exportName);
        const EXPORTMENU request = accounting::viewRequest(c.exportName, 3, 4);
        EXPECT_EQ(QString::fromLatin1(c.viewName), request.view_name);
        EXPECT_EQ(c.building, request.building_id);
        EXPECT_EQ(c.lock, request.view_lock);
        EXPECT_EQ(c.viewName[0] ? QStringLiteral("Accounting") : QString(), request.module);
        EXPECT_TRUE(request.function.isEmpty());
        EXPECT_EQ(nullptr, request.view_class);
        EXPECT_EQ(0, request.record_id);
    }
}

// The module's view export names the module it comes from, as every request it sends.
TEST(ViewRequestTest, TheRequestCarriesTheModulesHandle)
{
    const ht::test::LoadedModule module(QStringLiteral("Accounting"));
    ASSERT_TRUE(module);
    const auto chart = module.get(ht::accounting::kChartOfAccounts);
    ASSERT_NE(nullptr, chart);
    ht::test::RecordingHostFrame frame;
    DBPERM session;
    session.rights.assign(600, 1);
    chart(&session, nullptr, 5, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("ChartOfAccounts"), frame.requests[0].view_name);
    EXPECT_EQ(module.handle(), frame.requests[0].module_handle);
}

}  // namespace
