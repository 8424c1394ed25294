// A module's ribbon table placed by the shared walk: which rows a session
// gets and the ids they take, and what each entry carries.

#include "core/db/dbperm.h"
#include "core/menu/ribbon_rows.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "platform/view_interface.h"
#include "tests/support/rights_session.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

namespace {

using ht::test::RightsSession;

// Views are told apart by address, so each needs an object of its own that outlives the entries
// pointing at it.
const ViewClass kNamedView{"CNamedView", nullptr};
const ViewClass kGivenView{"CGivenView", nullptr};

// The module's views by name, as a module that registers them keeps them.
const ViewClass* viewNamed(const QString& name)
{
    // "Given" resolves to kNamedView as well, not to kGivenView. If the walk let this lookup
    // override the view a row gives itself, the address in the entry would show it. Other names
    // give null.
    return name == QLatin1String("Named") || name == QLatin1String("Given") ? &kNamedView : nullptr;
}

// A null session holds no right 39, so this check passes for it and "Not 39" is placed.
bool withoutRight39(const DBPERM* session) { return !ht::hasRight(session, ht::Right(39)); }

// "label#id" of every entry, by id.
QStringList placed(const CommandMap& commands)
{
    // One list compares labels, ids and their order together, so an entry too many or too few
    // fails as well.
    QStringList labels;
    for (const auto& [id, entry] : commands)
        labels << QStringLiteral("%1#%2").arg(entry.label).arg(id);
    return labels;
}

// A row the session may not use and a row that is not built take no id, while a row with button =
// false takes one and leaves a gap. With right 7 the walk from 50 gives Open 50, Right 7 51,
// Hidden 7 52 without an entry, skips Unbuilt, then gives 7 not 39 53, Not 39 54, Hidden 55
// without an entry and Last 56, so it returns 57.
TEST(RibbonRowsTest, TheSessionGetsTheRowsItMayUseNumberedInTableOrder)
{
    // clang-format off
    const ht::RibbonRow rows[] = {
        {.label = "Open", .category = "Home", .panel = "P", .order = 1},
        {.label = "Right 7", .category = "Home", .panel = "P", .order = 2, .right = ht::Right(7)},
        {.label = "Hidden 7", .category = "Home", .panel = "P", .order = 3, .right = ht::Right(7), .button = false},
        {.label = "Unbuilt", .category = "Home", .panel = "P", .order = 4, .built = false},
        {.label = "7 not 39", .category = "Home", .panel = "P", .order = 5, .right = ht::Right(7),
         .check = withoutRight39},
        {.label = "Not 39", .category = "Home", .panel = "P", .order = 6, .check = withoutRight39},
        {.label = "Hidden", .category = "Home", .panel = "P", .order = 7, .button = false},
        {.label = "Last", .category = "Home", .panel = "P", .order = 8},
    };
    // clang-format on
    const struct {
        const char* name;
        std::vector<int> rights;
        bool noSession;
        // The id the walk returns for the next caller to start from. With no rights three entries
        // are placed, but 50 to 53 are used up, so it is 54.
        int next;
        QStringList entries;
    } cases[] = {
        {"no rights", {}, false, 54, {"Open#50", "Not 39#51", "Last#53"}},
        {"right 7", {7}, false, 57, {"Open#50", "Right 7#51", "7 not 39#53", "Not 39#54", "Last#56"}},
        {"rights 7 and 39", {7, 39}, false, 55, {"Open#50", "Right 7#51", "Last#54"}},
        {"right 39", {39}, false, 53, {"Open#50", "Last#52"}},
        // Without a session no right is held and every check sees none.
        {"no session", {}, true, 54, {"Open#50", "Not 39#51", "Last#53"}},
    };
    // Bar and map are made afresh for each case, so numbering starts at 50 again and no button of
    // an earlier case can be found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RightsSession session(c.rights);
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(c.next,
                  ht::addRibbonRows(c.noSession ? nullptr : &session, &ribbon, &commands, 50,
                                    {QStringLiteral("Tests"), nullptr}, rows));
        EXPECT_EQ(c.entries, placed(commands));
        for (const auto& [id, entry] : commands) {
            EXPECT_EQ(id, entry.command_id);
            EXPECT_NE(nullptr, ribbon.findByCommand(id)) << entry.label.toStdString();
        }
    }
}

TEST(RibbonRowsTest, EachEntryCarriesItsRowAndItsModule)
{
    // clang-format off
    const ht::RibbonRow rows[] = {
        {.label = "Everything", .function = "RunIt", .viewName = "Given", .view = &kGivenView, .callType = 5,
         .category = "Tab", .panel = "Panel", .order = 40, .icon = 0, .large = false, .parentButton = "Drop",
         .parentOrder = 30, .parentIcon = 1078, .buildingId = -1, .recordId = 4},
        {.label = "By name", .viewName = "Named", .callType = 6, .category = "Tab", .panel = "Panel", .order = 50},
        {.label = "Unknown view", .viewName = "Nothing", .callType = 6, .category = "Tab", .panel = "Panel"},
        {.label = "Plain", .function = "Plain", .callType = 1, .category = "Tab", .panel = "Panel", .order = 60},
    };
    // clang-format on
    int marker = 0;
    // The address of a local serves as a recognisable handle: finding it in the entry shows that
    // it came from the call.
    const HMODULE handle = &marker;
    ht::RibbonBar ribbon;
    CommandMap commands;
    ASSERT_EQ(24,
              ht::addRibbonRows(nullptr, &ribbon, &commands, 20, {QStringLiteral("Tests"), handle, viewNamed}, rows));

    const EXPORTMENU& all = commands.at(20);
    EXPECT_EQ(QStringLiteral("Tests"), all.module);
    EXPECT_EQ(handle, all.module_handle);
    EXPECT_EQ(QStringLiteral("Everything"), all.label);
    EXPECT_EQ(QStringLiteral("RunIt"), all.function);
    EXPECT_EQ(QStringLiteral("Given"), all.view_name);
    // A view the row gives is kept, whatever the module registers under its name.
    EXPECT_EQ(&kGivenView, all.view_class);
    EXPECT_EQ(5, all.call_type);
    EXPECT_EQ(QStringLiteral("Tab"), all.category);
    EXPECT_EQ(QStringLiteral("Panel"), all.panel);
    EXPECT_EQ(40, all.order);
    EXPECT_EQ(0, all.icon_id);
    EXPECT_FALSE(all.large_button);
    EXPECT_EQ(QStringLiteral("Drop"), all.parent_button);
    // The parent's order key travels in int_arg, apart from the row's own key: 30 here beside 40
    // in order.
    EXPECT_EQ(30, all.int_arg);
    EXPECT_EQ(1078, all.parent_icon_id);
    EXPECT_EQ(-1, all.building_id);
    EXPECT_EQ(4, all.record_id);
    EXPECT_EQ(20, all.command_id);
    // It went under its drop-down, which the row made at the drop-down's order key.
    const ht::RibbonCategory* tab = ribbon.category(ribbon.findCategory(QStringLiteral("Tab")));
    const ht::RibbonPanel* panel = tab->panel(tab->findPanel(QStringLiteral("Panel")));
    // The drop-down is at position 0 because its key 30 is smaller than 50, 60 and the default 99
    // of the other buttons.
    const ht::RibbonButton* drop = panel->element(0);
    EXPECT_EQ(QStringLiteral("Drop"), drop->text());
    EXPECT_EQ(30u, drop->data());
    ASSERT_EQ(1u, drop->subItems().size());
    EXPECT_EQ(20, drop->subItems()[0]->commandId());

    EXPECT_EQ(&kNamedView, commands.at(21).view_class);
    EXPECT_TRUE(commands.at(21).function.isEmpty());
    // The lookup returns null for "Nothing", yet the row is placed and takes id 22. Its order,
    // left out in the table, becomes 99.
    EXPECT_EQ(nullptr, commands.at(22).view_class);
    EXPECT_EQ(99, commands.at(22).order);

    const EXPORTMENU& plain = commands.at(23);
    EXPECT_EQ(QStringLiteral("Plain"), plain.function);
    // Fields the row leaves out arrive empty, null or 0, except the button size, which defaults to
    // large.
    EXPECT_TRUE(plain.view_name.isEmpty());
    EXPECT_EQ(nullptr, plain.view_class);
    EXPECT_TRUE(plain.parent_button.isEmpty());
    EXPECT_EQ(0, plain.int_arg);
    EXPECT_TRUE(plain.large_button);
    EXPECT_EQ(0, plain.building_id);
    EXPECT_EQ(0, plain.record_id);
}

}  // namespace
