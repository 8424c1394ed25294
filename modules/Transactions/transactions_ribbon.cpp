#include "modules/Transactions/transactions_ribbon.h"

#include "core/accounting/transactions_exports.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_building.h"

namespace {

struct TransactionsRibbonRow {
    const char* label;
    const char* function;
    ht::Right right;
    const char* category;
    const char* panel;
    int order;
    const char* parentButton;
    int parentOrder;
};

}  // namespace

namespace transactions {

int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId, HMODULE self)
{
    // The module's other entries come with their screens.
    const TransactionsRibbonRow rows[] = {
        {"Fix Tenant Balances", "FixBalances", ht::Right::ViewLedger, "Property Management", "Setup", 95, "Tenants",
         80},
        {"Move Transactions", "MoveTransactions", ht::Right::Settings, "Receivables", "Charges/Payments", 95, "", 0},
    };
    int id = nextId;
    for (const TransactionsRibbonRow& row : rows) {
        if (!ht::hasRight(session, row.right))
            continue;
        EXPORTMENU entry;
        entry.module = QString::fromLatin1(ht::transactions::kModule);
        entry.module_handle = self;
        entry.label = QString::fromLatin1(row.label);
        entry.function = QString::fromLatin1(row.function);
        entry.category = QString::fromLatin1(row.category);
        entry.panel = QString::fromLatin1(row.panel);
        entry.order = row.order;
        entry.parent_button = QString::fromLatin1(row.parentButton);
        entry.int_arg = row.parentOrder;
        entry.command_id = id++;
        AddFindMenuItem(ribbon, entry, commands);
    }
    return id;
}

}  // namespace transactions
