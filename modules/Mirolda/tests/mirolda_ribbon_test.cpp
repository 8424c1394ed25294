// The module's ribbon as the main program sees it: the module file loaded by
// name, its entries put on a ribbon by the session's rights, with their ids,
// and the months the increase views open on.

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/menu/module_icon.h"
#include "core/tenants/mirolda_exports.h"
#include "modules/Mirolda/mirolda_ribbon.h"
#include "platform/ribbon_bar.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

#include <QString>

#include <initializer_list>
#include <vector>

namespace {

// gtest builds a new fixture for each test, so the module object is constructed before SetUp runs
// and outlives every local of the test body, including the ribbons and command maps whose entries
// carry its handle.
class MiroldaRibbonTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so nothing is looked up in a module
    // that did not load.
    void SetUp() override { ASSERT_TRUE(module); }

    const ht::test::LoadedModule module{QStringLiteral("Mirolda")};
};

// One expected entry. The defaulted fields let plain rows stop at large; a row that needs a later
// field must spell out those before it, as RGI Calculations does with 0, 0 ahead of its parent
// button.
struct Button {
    int id;
    QString label;
    QString function;  // or the view's name for call form 6
    QString category;
    QString panel;
    int order;
    int icon;
    bool large;
    int callForm = 0;
    int recordId = 0;
    QString parentButton = {};
    int intArg = 0;
};

TEST_F(MiroldaRibbonTest, RightsGiveTheirButtonsAndIdsInTableOrder)
{
    const QString pm = QStringLiteral("Property Management");
    const QString tenants = QStringLiteral("Tenants");
    const QString increases = QStringLiteral("Increases/LMR");
    // Builds the full table with ids counted from first, so a case can shift every id at once.
    const auto all = [&](int first) {
        // Rows 2, 4 and 12 take an id but get no button.
        return std::vector<Button>{
            {first, "Add/View/Edit Tenants", "EditTenant", pm, tenants, 10, 17054, true},
            {first + 2, "Pending Occupants", "PendingTenants2", pm, tenants, 50, 17053, false, 0, 1},
            {first + 4, "Send Increase Notices", "IncreaseForm", pm, increases, 10, 17048, false, 6},
            {first + 5, "LMR Update", "LMRIncrease", pm, increases, 70, 17047, false, 6, 1},
            {first + 6, "Apply Increases", "RentIncrease", pm, increases, 20, 17049, false, 6},
            {first + 7, "Prompt Payment", "PromptPayment", "Receivables", "Charges/Payments", 99, 17050, false},
            {first + 8, "RGI Calculations", "RGICalculations", pm, "Setup", 95, 0, true, 0, 0, tenants, 80},
            {first + 9, "Expiring Leases", "ExpiredLeases", pm, tenants, 80, 17046, false},
            {first + 10, "AR Deposit", "ARDeposit", "Receivables", "Tenant", 80, 0, true},
        };
    };
    const struct {
        const char* name;
        std::vector<int> withheld;
        // The id expected back from the call, one past the last id taken. With every right, twelve
        // rows from 300 take 300 to 311, giving 312, though only nine become buttons.
        int next;
        std::vector<Button> buttons;
    } cases[] = {
        {"every right", {}, 312, all(300)},
        {"without right 26", {26}, 311, [&] {
             std::vector<Button> b = all(299);
             b.erase(b.begin());
             return b;
         }()},
        {"only rights 26 and 12", {6, 9, 10, 11, 14, 34, 500}, 302,
         {{300, "Add/View/Edit Tenants", "EditTenant", pm, tenants, 10, 17054, true}}},
        {"no rights", {6, 9, 10, 11, 12, 14, 26, 34, 500}, 300, {}},
    };
    const auto getMenuItems = module.get(ht::mirolda::kGetMenuItems);
    ASSERT_NE(nullptr, getMenuItems);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBPERM session;
        // Sized so that the highest index withheld below, 500, is in range.
        session.rights.assign(600, 1);
        for (int right : c.withheld)
            session.rights[size_t(right)] = 0;
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(c.next, getMenuItems(&session, &ribbon, &commands, 300));
        // Equal sizes, with each distinct expected id found below, rule out extra entries.
        ASSERT_EQ(c.buttons.size(), commands.size());
        for (const Button& b : c.buttons) {
            SCOPED_TRACE(b.label.toStdString());
            ASSERT_EQ(1u, commands.count(b.id));
            const EXPORTMENU& entry = commands.at(b.id);
            EXPECT_EQ(b.label, entry.label);
            EXPECT_EQ(b.id, entry.command_id);
            EXPECT_EQ(QStringLiteral("Mirolda"), entry.module);
            EXPECT_EQ(QStringLiteral("Mirolda"), ht::moduleNameOf(entry.module_handle));
            // Call form 6 names its target in view_name and leaves function empty; the other forms
            // do the reverse.
            EXPECT_EQ(b.callForm == 6 ? QString() : b.function, entry.function);
            EXPECT_EQ(b.callForm == 6 ? b.function : QString(), entry.view_name);
            EXPECT_EQ(b.category, entry.category);
            EXPECT_EQ(b.panel, entry.panel);
            EXPECT_EQ(b.order, entry.order);
            EXPECT_EQ(b.icon, entry.icon_id);
            EXPECT_EQ(b.large, entry.large_button);
            EXPECT_EQ(b.callForm, entry.call_type);
            EXPECT_EQ(b.recordId, entry.record_id);
            EXPECT_EQ(b.parentButton, entry.parent_button);
            EXPECT_EQ(b.intArg, entry.int_arg);
            EXPECT_NE(nullptr, ribbon.findByCommand(b.id));
            // Icon 0 means the entry has none, so there is nothing to load.
            if (b.icon != 0) {
                EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, b.icon).isNull());
            }
        }
    }
}

TEST(MiroldaRibbonMonthTest, TheIncreaseViewsOpenFourMonthsAndOneMonthAhead)
{
    const struct {
        int month;
        int notices;
        int apply;
    } cases[] = {{1, 4, 1}, {12, 3, 0}, {9, 0, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        DBPERM session;
        session.rights.assign(600, 1);
        ht::RibbonBar ribbon;
        CommandMap commands;
        mirolda::addMenuItems(&session, &ribbon, &commands, 300, c.month, nullptr);
        // The opening month travels in building_id for these two views; 304 is Send Increase
        // Notices and 306 is Apply Increases, as all rights are granted and ids start at 300.
        EXPECT_EQ(c.notices, commands.at(304).building_id);
        EXPECT_EQ(c.apply, commands.at(306).building_id);
        // The others leave the frame its current property.
        EXPECT_EQ(0, commands.at(300).building_id);
    }
}

}  // namespace
