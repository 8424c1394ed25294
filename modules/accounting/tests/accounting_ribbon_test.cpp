// The module's tables and ribbon walk: which entries a user's rights place,
// in which order they take ids, and what each entry carries.

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/frame/accounting_ribbon.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "platform/ribbon_bar.h"
#include "tests/support/rights_session.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <set>
#include <vector>

namespace {

using ht::test::RightsSession;

// The whole table switched on, as it is once every screen is built.
std::vector<accounting::RibbonRow> everyRow()
{
    // Works on a copy, so the module's own table keeps its `built` flags for the other tests.
    std::vector<accounting::RibbonRow> rows(accounting::ribbonTable().begin(), accounting::ribbonTable().end());
    for (accounting::RibbonRow& row : rows)
        row.built = true;
    return rows;
}

// Lists the labels in the order the map is walked; the tests compare this with the order in which
// ids were given out.
QStringList labelsById(const CommandMap& commands)
{
    QStringList labels;
    for (const auto& [id, entry] : commands)
        labels << entry.label;
    return labels;
}

// Checks the three tables against each other. The counts are fixed numbers and have to be changed
// together with the tables.
TEST(AccountingTablesTest, ThirtyRowsThirtyNineExportsTwelveViews)
{
    EXPECT_EQ(30u, accounting::ribbonTable().size());
    EXPECT_EQ(39u, accounting::commandTable().size());
    EXPECT_EQ(12u, accounting::viewTable().size());
    // Every view entry and view request names a view of the module.
    std::set<QString> views;
    // Names are gathered from viewTable first, so that both loops below can look them up.
    for (const accounting::ViewRow& row : accounting::viewTable())
        views.insert(QString::fromLatin1(row.viewName));
    for (const accounting::RibbonRow& row : accounting::ribbonTable()) {
        // Call type 6 opens a view and needs a name from viewTable; any other type calls an export
        // and needs a row in commandTable.
        if (row.callType == 6) {
            EXPECT_TRUE(views.count(QString::fromLatin1(row.viewName))) << row.label;
        } else {
            EXPECT_NE(nullptr, accounting::commandRow(QString::fromLatin1(row.function))) << row.label;
        }
    }
    for (const accounting::CommandRow& row : accounting::commandTable()) {
        // Commands that open a view are held to the same rule as the ribbon's view entries.
        if (row.shape == accounting::Shape::View) {
            EXPECT_TRUE(views.count(QString::fromLatin1(row.viewName))) << row.name;
        }
    }
}

// Pins right, shape, building argument, lock and target for a sample of exports, since a wrong
// value in the table would still compile.
TEST(AccountingTablesTest, ExportsCarryTheirRightsShapesAndArguments)
{
    using accounting::Shape;
    using accounting::Target;
    // GenJournal and GenJournalNonModal share right and shape but differ in lock and target, which
    // is why both are listed.
    const struct {
        const char* name;
        int right;
        Shape shape;
        int buildingArgument;
        bool lock;
        Target target;
    } cases[] = {
        {"GenJournal", 50, Shape::Page, 0, true, Target::MainElseParent},
        {"GenJournalNonModal", 50, Shape::Page, 0, false, Target::Main},
        {"OpenItem", 68, Shape::Other, 0, false, Target::None},
        {"DistributeChequeNonModal", 48, Shape::Page, 0, false, Target::Main},
        {"UnreconcileDlg", 38, Shape::Modal, 0, false, Target::None},
        {"Jobs", 52, Shape::View, 4, true, Target::Main},
        {"PurchaseOrderDlg", 49, Shape::View, 4, true, Target::Main},
        {"ChartOfAccounts", 46, Shape::View, 3, true, Target::MainElseParent},
        {"Vendors", 43, Shape::View, 3, false, Target::Parent},
        {"CompDefaults", 54, Shape::View, 0, true, Target::Parent},
        {"CustomLetters", 64, Shape::Modal, 0, false, Target::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const accounting::CommandRow* row = accounting::commandRow(QString::fromLatin1(c.name));
        // The row is dereferenced below, so a missing name ends the test here, and the cases after
        // it are not run.
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(c.right, int(row->right));
        EXPECT_EQ(c.shape, row->shape);
        EXPECT_EQ(c.buildingArgument, row->buildingArgument);
        EXPECT_EQ(c.lock, row->lock);
        EXPECT_EQ(c.target, row->target);
    }
    EXPECT_FALSE(accounting::commandRow(QStringLiteral("SplitItem"))->needsRight);
    // An unknown name gives null, not a default row, so callers have to check the result.
    EXPECT_EQ(nullptr, accounting::commandRow(QStringLiteral("NoSuchExport")));
}

TEST(AccountingRibbonTest, RightsPlaceEntriesAndTakeIdsInTableOrder)
{
    // Every row counts as built, so an entry missing from a case is missing because of the rights
    // alone.
    const std::vector<accounting::RibbonRow> rows = everyRow();
    // Each case gives a user's rights and the labels they must place, in table order. One right
    // can place several entries, as 47 does, and rights 46 and 57 together place four, none of
    // them twice.
    const struct {
        const char* name;
        std::initializer_list<int> rights;
        QStringList labels;
    } cases[] = {
        {"no right: no entry, no id", {}, {}},
        {"rights of other modules only", {11, 25, 55, 56, 71}, {}},
        {"right 50: the journal", {50}, {"General Journal"}},
        {"right 47 without 48: both deposit entries", {47}, {"Deposits", "Distribute Cheque"}},
        {"right 53: reconcile and unreconcile", {53}, {"Reconcile Statement", "Unreconcile Bank"}},
        {"rights 57 and 46 share their entries",
         {46, 57},
         {"Chart of Accounts", "CAM Charges", "CAM Reconciliation", "Tax Accounts Setup"}},
        {"right 65: settings and GL repair", {65}, {"Settings", "Fix GL Entries"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Session, ribbon and command map are new for each case, so entries of one case cannot
        // count in the next.
        RightsSession session(c.rights);
        ht::RibbonBar ribbon;
        CommandMap commands;
        // The return value is the next free id: starting at 300, two entries take 300 and 301 and
        // give 302, and no entries give 300 back.
        EXPECT_EQ(300 + int(c.labels.size()), accounting::addMenuItems(&session, &ribbon, &commands, 300, nullptr, rows));
        EXPECT_EQ(c.labels, labelsById(commands));
        // Each id in the map must also have its button on the ribbon; an entry in only one of the
        // two could not be used.
        for (const auto& [id, entry] : commands)
            EXPECT_NE(nullptr, ribbon.findByCommand(id)) << entry.label.toStdString();
    }
}

// Places the whole table at once and compares a sample of the entries with the values expected for
// them, field by field.
TEST(AccountingRibbonTest, EveryRightPlacesThirtyEntriesAsTheTableSays)
{
    const std::vector<accounting::RibbonRow> rows = everyRow();
    RightsSession session(
        {38, 40, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68});
    ht::RibbonBar ribbon;
    CommandMap commands;
    // Thirty entries take the ids 300 to 329. This is an ASSERT because the cases below look
    // entries up by fixed id, and one entry too few would shift those after it.
    ASSERT_EQ(330, accounting::addMenuItems(&session, &ribbon, &commands, 300, nullptr, rows));
    // An id is 300 plus the row's place in the table, so 304 is the fifth row. Entries with call
    // type 6 fill viewName and leave function empty; those with 0 do the reverse. Entries under
    // the "Setup" drop-down have no icon of their own, and in this sample only Choose Company
    // carries one for the drop-down, 1078. Adding or moving a row in the table changes the ids
    // expected here.
    const struct {
        int id;
        const char* label;
        const char* function;
        const char* viewName;
        int callType;
        const char* category;
        const char* panel;
        int order;
        const char* parentButton;
        int parentIcon;
        int icon;
        bool large;
        int building;
    } cases[] = {
        {300, "Chart of Accounts", "", "ChartOfAccounts", 6, "Setup", "Lists", 50, "", 0, 0, true, 0},
        {304, "Choose Company", "ChooseCompany", "", 0, "Accounting", "Other", 50, "Setup", 1078, 0, true, 0},
        {308, "General Journal", "GenJournalNonModal", "", 0, "Accounting", "Other", 75, "", 0, 1079, false, 0},
        {309, "Deposits", "DepositsNonModal", "", 0, "Receivables", "Receipts", 2, "", 0, 1063, true, 0},
        {311, "Reconcile Statement", "", "ReconcileDlg", 6, "Accounting", "Bank Accounts", 3, "", 0, 1075, true, 0},
        {317, "Company Defaults", "", "CompDefaults", 6, "Accounting", "Other", 20, "Setup", 0, 0, true, 0},
        {318, "Change Accounting Period", "AccountingPeriod", "", 0, "Accounting", "Other", 20, "Setup", 0, 0, true, 0},
        {319, "Company Information", "", "CompanyInfo", 6, "Accounting", "Other", 60, "Setup", 0, 0, true, -1},
        {323, "Close Year", "YearEnd", "", 0, "Accounting", "Other", 90, "", 0, 1081, false, -1},
        {327, "Tax Accounts Setup", "GSTTypes", "", 0, "Accounting", "Other", 88, "Setup", 0, 0, true, -1},
        {328, "Fix GL Entries", "FixGL", "", 0, "Accounting", "Other", 99, "Setup", 0, 0, true, -1},
        {329, "Rename Fields", "", "RenameFields", 6, "Setup", "Other", 70, "", 0, 1080, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // at() throws for an id that was not placed, where operator[] would quietly add an empty
        // entry.
        const EXPORTMENU& entry = commands.at(c.id);
        EXPECT_EQ(QString::fromLatin1(c.label), entry.label);
        EXPECT_EQ(QString::fromLatin1(c.function), entry.function);
        EXPECT_EQ(QString::fromLatin1(c.viewName), entry.view_name);
        EXPECT_EQ(c.callType, entry.call_type);
        EXPECT_EQ(QString::fromLatin1(c.category), entry.category);
        EXPECT_EQ(QString::fromLatin1(c.panel), entry.panel);
        EXPECT_EQ(c.order, entry.order);
        EXPECT_EQ(QString::fromLatin1(c.parentButton), entry.parent_button);
        EXPECT_EQ(c.parentIcon, entry.parent_icon_id);
        EXPECT_EQ(c.icon, entry.icon_id);
        EXPECT_EQ(c.large, entry.large_button);
        EXPECT_EQ(c.building, entry.building_id);
        // These three values are the same for all the sampled entries, so they are checked here
        // and not given a column in the table.
        EXPECT_EQ(0, entry.record_id);
        EXPECT_EQ(QStringLiteral("Accounting"), entry.module);
        EXPECT_FALSE(entry.view_lock);
    }
}

TEST(AccountingRibbonTest, TheSetupDropDownTakesItsIconOnlyFromChooseCompany)
{
    // All rows are switched on, so that Choose Company is missing only because the user lacks
    // right 58.
    const std::vector<accounting::RibbonRow> rows = everyRow();
    // Without right 58 the first "Setup" sub-item is Company Defaults, which names no icon.
    RightsSession session({54, 62});
    ht::RibbonBar ribbon;
    CommandMap commands;
    // The two rights place two entries, 300 and 301, so the next free id is 302.
    ASSERT_EQ(302, accounting::addMenuItems(&session, &ribbon, &commands, 300, nullptr, rows));
    // Both entries belong to the drop-down and neither brings an icon for it, so without Choose
    // Company the drop-down has none.
    for (const auto& [id, entry] : commands) {
        EXPECT_EQ(QStringLiteral("Setup"), entry.parent_button);
        EXPECT_EQ(0, entry.parent_icon_id);
    }
}

// Walks the module's table with its real `built` flags, where the other ribbon tests switch every
// row on.
TEST(AccountingRibbonTest, TheModuleToday)
{
    // Only the entries whose screens are built are placed.
    RightsSession session(
        {38, 40, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68});
    ht::RibbonBar ribbon;
    CommandMap commands;
    // The expected number is counted from the table itself, so the test still holds when another
    // screen is marked as built.
    int built = 0;
    for (const accounting::RibbonRow& row : accounting::ribbonTable())
        built += row.built ? 1 : 0;
    // No rows are passed, so addMenuItems falls back on its default. The session has the same
    // rights that place all thirty entries above, which leaves `built` as the only thing that can
    // hold one back.
    EXPECT_EQ(300 + built, accounting::addMenuItems(&session, &ribbon, &commands, 300, nullptr));
}

}  // namespace
