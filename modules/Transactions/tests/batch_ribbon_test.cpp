// The "Batch" drop-down's entries for batch entry and bulk delete, by the
// session's rights.

#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "platform/ribbon_bar.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

namespace {

// Builds the module's menu for sessions with different rights and checks which of the two batch
// commands appear, and with which properties. Entries are looked up by label in the command map
// that addMenuItems() fills, and the ribbon is then asked for the same command id, so map and
// ribbon must agree. The last test loads the module itself and looks both functions up by name.
// The pointer returned here points into the caller's map and is valid only as long as that map; it
// is null when no entry has the label.
const EXPORTMENU* batchEntry(const CommandMap& commands, const QString& label)
{
    for (const auto& [id, entry] : commands)
        if (entry.label == label)
            return &entry;
    return nullptr;
}

TEST(TransactionsBatchRibbonTest, DeleteAndAddTransactionsGoUnderBatchInChargesPaymentsByTheirRights)
{
    const struct {
        const char* name;
        int viewLedger;
        int editLedger;
        bool add;
        bool remove;
    } cases[] = {
        {"both rights", 1, 1, true, true},
        {"without right 69: no delete", 1, 0, true, false},
        {"without right 25: no add", 0, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBPERM session;
        // Grants all 600 rights first, so that the two set below are the only ones that can hide
        // an entry.
        session.rights.assign(600, 1);
        session.rights[25] = c.viewLedger;
        session.rights[69] = c.editLedger;
        // Ribbon and map are new for each case, so an entry added under other rights cannot be
        // found by mistake.
        ht::RibbonBar ribbon;
        CommandMap commands;
        transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr);
        const struct {
            const char* label;
            const char* function;
            bool expected;
            int order;
            int icon;
        } rows[] = {{"Delete Transactions", "DeleteTransactions", c.remove, 90, 23021},
                    {"Add Transactions", "BatchAddTransaction", c.add, 70, 23022}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.label);
            const EXPORTMENU* entry = batchEntry(commands, QLatin1String(row.label));
            // Checks absence as well as presence; where the entry is rightly absent, the loop
            // moves on before the pointer is used.
            ASSERT_EQ(row.expected, entry != nullptr);
            if (!entry)
                continue;
            EXPECT_EQ(QLatin1String(row.function), entry->function);
            EXPECT_EQ(QStringLiteral("Transactions"), entry->module);
            EXPECT_EQ(QStringLiteral("Receivables"), entry->category);
            EXPECT_EQ(QStringLiteral("Charges/Payments"), entry->panel);
            EXPECT_EQ(QStringLiteral("Batch"), entry->parent_button);
            EXPECT_EQ(70, entry->int_arg);
            EXPECT_EQ(row.order, entry->order);
            EXPECT_EQ(row.icon, entry->icon_id);
            EXPECT_FALSE(entry->large_button);
            EXPECT_EQ(0, entry->call_type);
            // The entry must also be on the ribbon under its own id, not just listed in the map.
            EXPECT_NE(nullptr, ribbon.findByCommand(entry->command_id));
        }
    }
    // Delete comes before Add in the table, so it takes the lower id.
    DBPERM session;
    session.rights.assign(600, 1);
    ht::RibbonBar ribbon;
    CommandMap commands;
    transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr);
    // Both pointers are set here: with the same rights, a missing entry would already have ended
    // the test at the ASSERT_EQ of the first case.
    EXPECT_LT(batchEntry(commands, QStringLiteral("Delete Transactions"))->command_id,
              batchEntry(commands, QStringLiteral("Add Transactions"))->command_id);
}

TEST(TransactionsBatchRibbonTest, TheModuleFileExportsBothCommandsByName)
{
    // The menu names its functions as text, so a function missing from the module's exports would
    // not be noticed when compiling. The load is asserted first, because the lookups mean nothing
    // without it.
    const ht::test::LoadedModule module(QString::fromLatin1(ht::transactions::kModule));
    ASSERT_TRUE(module);
    EXPECT_NE(nullptr, module.get(ht::transactions::kBatchAddTransaction));
    EXPECT_NE(nullptr, module.get(ht::transactions::kDeleteTransactions));
}

}  // namespace
