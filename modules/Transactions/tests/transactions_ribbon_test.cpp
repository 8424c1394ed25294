// The module as the main program and other modules find it: its exports by
// name in the module file, and its ribbon entries by the session's rights.

#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The export descriptors give the names to look up, and a lookup that finds nothing yields null,
// so renaming an exported function without its descriptor fails here.
TEST(TransactionsModuleTest, TheModuleFileExportsThePostingEngineByName)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::transactions::kModule));
    // A module that did not load ends the test here, before the lookups below could fail one by
    // one for the same cause.
    ASSERT_TRUE(module);
    EXPECT_NE(nullptr, module.get(ht::transactions::kExecuteTransaction));
    EXPECT_NE(nullptr, module.get(ht::transactions::kPayTenantTransaction));
    EXPECT_NE(nullptr, module.get(ht::transactions::kFixBalances));
    EXPECT_NE(nullptr, module.get(ht::transactions::kCodeDlg));
}

// The forms the ribbon opens as views have commands of their own, found by
// name in the module file; run with or without the right, they return.
TEST(TransactionsModuleTest, TheFormCommandsAreExportedByName)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::transactions::kModule));
    ASSERT_TRUE(module);
    const struct {
        const char* name;
        ht::ModuleExport<ht::transactions::FormCommandFn> command;
        // An index into session.rights, the single right switched on for the granted run.
        int right;
    } cases[] = {{"EvictionNotice", ht::transactions::kEvictionNotice, 8},
                 {"NSFCharge", ht::transactions::kNSFCharge, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto command = module.get(c.command);
        ASSERT_NE(nullptr, command);
        // Granted first, then refused, each with a session of its own, so nothing the first run
        // left in a session reaches the second.
        for (int granted : {1, 0}) {
            DBPERM session;
            // The vector must be sized before it is indexed. With every right at zero, only the
            // one set on the next line can make a difference.
            session.rights.assign(600, 0);
            session.rights[size_t(c.right)] = granted;
            command(&session, nullptr, 3, 0);
        }
    }
}

// addMenuItems() returns the first id left free. Starting from 300, a result of 303 therefore
// means three entries, and 300 means that a refused entry used up no id.
TEST(TransactionsModuleTest, FixTenantBalancesGoesUnderTenantsInSetupWithItsRight)
{
    const struct {
        const char* name;
        int right;
        int next;
    } cases[] = {{"with right 25: also \"Add Transactions\" and \"Decrease Rent\"", 1, 303}, {"without it: no entry, no id", 0, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBPERM session;
        session.rights.assign(600, 0);
        session.rights[25] = c.right;
        session.rights[15] = 0;  // the code editor's entry is tested on its own
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(c.next, transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr));
        // The count has to agree with the ids used, 303 - 300 = 3. A mismatch ends the whole test,
        // later cases included, before commands.at(300) could look for a missing key.
        ASSERT_EQ(size_t(c.next - 300), commands.size());
        if (commands.empty())
            continue;
        // With rights 25 and no others this entry comes first in the table, so it holds the
        // starting id.
        const EXPORTMENU& entry = commands.at(300);
        EXPECT_EQ(QStringLiteral("Fix Tenant Balances"), entry.label);
        EXPECT_EQ(QStringLiteral("FixBalances"), entry.function);
        EXPECT_EQ(QStringLiteral("Transactions"), entry.module);
        EXPECT_EQ(QStringLiteral("Property Management"), entry.category);
        EXPECT_EQ(QStringLiteral("Setup"), entry.panel);
        EXPECT_EQ(QStringLiteral("Tenants"), entry.parent_button);
        EXPECT_EQ(80, entry.int_arg);
        EXPECT_EQ(95, entry.order);
        EXPECT_EQ(0, entry.call_type);
        EXPECT_EQ(0, entry.building_id);
        // The map and the ribbon are filled separately, so the button must also be found on the
        // ribbon under the same id.
        EXPECT_NE(nullptr, ribbon.findByCommand(300));
    }
}

// Rights 25 and 15 are combined to show that the ids close up: an entry left out leaves no gap,
// and the next one granted takes its id.
TEST(TransactionsModuleTest, TheCodeEditorFollowsFixTenantBalancesUnderTenantsWithItsOwnRight)
{
    const struct {
        const char* name;
        int viewLedger;
        int settings;
        QStringList labels;  // by command id from 300
    } cases[] = {
        {"both rights",
         1,
         1,
         {"Fix Tenant Balances", "Add Transactions", "Decrease Rent", "Transaction Code Editor", "Move Transactions"}},
        {"right 15 only: the editor takes the first id", 0, 1, {"Transaction Code Editor", "Move Transactions"}},
        {"right 25 only", 1, 0, {"Fix Tenant Balances", "Add Transactions", "Decrease Rent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBPERM session;
        session.rights.assign(600, 0);
        session.rights[25] = c.viewLedger;
        session.rights[15] = c.settings;
        ht::RibbonBar ribbon;
        CommandMap commands;
        // The free id follows from the list: five labels give 305, two give 302, three give 303.
        EXPECT_EQ(300 + int(c.labels.size()), transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr));
        QStringList labels;
        for (const auto& [id, entry] : commands)
            labels << entry.label;
        // Comparing the whole list checks the order as well as the presence of the entries, and
        // also shows that the editor is absent when right 15 is off.
        EXPECT_EQ(c.labels, labels);
        // The editor is found by its label because its id moves: 303 with both rights, 300 with
        // right 15 alone. In the third case nothing matches and the loop checks nothing.
        for (const auto& [id, entry] : commands) {
            if (entry.label != QLatin1String("Transaction Code Editor"))
                continue;
            EXPECT_EQ(QStringLiteral("CodeDlg"), entry.function);
            EXPECT_EQ(QStringLiteral("Property Management"), entry.category);
            EXPECT_EQ(QStringLiteral("Setup"), entry.panel);
            EXPECT_EQ(QStringLiteral("Tenants"), entry.parent_button);
            EXPECT_EQ(80, entry.int_arg);
            EXPECT_EQ(80, entry.order);
            EXPECT_EQ(0, entry.call_type);
            EXPECT_NE(nullptr, ribbon.findByCommand(id));
        }
    }
}

TEST(TransactionsModuleTest, MoveTransactionsStandsInChargesPaymentsWithRight15)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::transactions::kModule));
    EXPECT_NE(nullptr, module.get(ht::transactions::kMoveTransactions));
    const struct {
        const char* name;
        int right;
        int next;
    } cases[] = {{"with right 15: after the code editor", 1, 302}, {"without it: no entry, no id", 0, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBPERM session;
        session.rights.assign(600, 0);
        // Right 25 stays off, so Fix Tenant Balances and its companions take no ids ahead of these
        // two.
        session.rights[15] = c.right;
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(c.next, transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr));
        ASSERT_EQ(size_t(c.next - 300), commands.size());
        if (commands.empty())
            continue;
        // The code editor takes 300, which leaves 301 for this entry and 302 as the next free id.
        const EXPORTMENU& entry = commands.at(301);
        EXPECT_EQ(QStringLiteral("Move Transactions"), entry.label);
        EXPECT_EQ(QStringLiteral("MoveTransactions"), entry.function);
        EXPECT_EQ(QStringLiteral("Receivables"), entry.category);
        EXPECT_EQ(QStringLiteral("Charges/Payments"), entry.panel);
        // No parent button: the entry stands in the panel itself, not in the list under another
        // button as Fix Tenant Balances does under Tenants.
        EXPECT_EQ(QString(), entry.parent_button);
        EXPECT_EQ(95, entry.order);
        EXPECT_EQ(0, entry.call_type);
        EXPECT_EQ(23027, entry.icon_id);
        EXPECT_FALSE(entry.large_button);
        EXPECT_NE(nullptr, ribbon.findByCommand(301));
    }
}

// Every entry granted: the ids follow the module's table, whatever the places
// the order keys give the buttons in their panels.
TEST(TransactionsModuleTest, EntriesTakeTheirIdsInTableOrderAndStandByTheirKeys)
{
    DBPERM session;
    session.rights.assign(600, 1);
    ht::RibbonBar ribbon;
    CommandMap commands;
    // Twelve entries from 300 take the ids 300 to 311, so 312 is the next free one. A new entry in
    // the table changes this number and the list below.
    EXPECT_EQ(312, transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr));
    QStringList labels;
    for (const auto& [id, entry] : commands)
        labels << entry.label;
    EXPECT_EQ((QStringList{"Transactions", "Invoices", "NSF Charges", "Monthly Charges", "Tenant Payments",
                           "Late Payment Notices", "Fix Tenant Balances", "Delete Transactions", "Add Transactions",
                           "Decrease Rent", "Transaction Code Editor", "Move Transactions"}),
              labels);
    // Monthly Charges is fourth in the list above, hence 300 + 3.
    const EXPORTMENU& monthly = commands.at(303);
    EXPECT_EQ(QStringLiteral("MonthlyCharge"), monthly.function);
    EXPECT_EQ(10, monthly.order);
    EXPECT_EQ(23025, monthly.icon_id);
    EXPECT_TRUE(monthly.large_button);

    // The lookups go by name to a position and from there to a pointer, which is checked before
    // use at each level.
    const ht::RibbonCategory* receivables = ribbon.category(ribbon.findCategory(QStringLiteral("Receivables")));
    ASSERT_NE(nullptr, receivables);
    const ht::RibbonPanel* charges = receivables->panel(receivables->findPanel(QStringLiteral("Charges/Payments")));
    ASSERT_NE(nullptr, charges);
    QStringList shown;
    for (int i = 0; i < charges->count(); ++i)
        shown << charges->element(i)->text();
    // The order keys decide here, not the ids: Monthly Charges has id 303 but key 10 and stands
    // first, while Move Transactions, last by id at 311, stands before Invoices at 301. Batch is a
    // button on the panel with no entry of that label among the twelve.
    EXPECT_EQ((QStringList{"Monthly Charges", "NSF Charges", "Batch", "Move Transactions", "Invoices"}), shown);
}

}  // namespace
