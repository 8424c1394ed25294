#include "modules/Transactions/transactions_ribbon.h"

#include "core/accounting/transactions_exports.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_building.h"
#include "modules/Transactions/payments/monthly_payments_form.h"
#include "modules/Transactions/views/notices_view.h"
#include "modules/Transactions/payments/nsf_charges.h"
#include "modules/Transactions/views/rent_letters_view.h"
#include "modules/Transactions/views/transaction_window.h"
#include "platform/view_interface.h"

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
    int icon = 0;
    bool large = true;
    int callForm = 0;  // 6 and 7: `function` is the name of a view of this module
};

}  // namespace

namespace transactions {

const ViewClass* menuView(const QString& viewName)
{
    if (viewName == QLatin1String("TransactionWindow"))
        return &CTransactionMain::kViewClass;
    if (viewName == QLatin1String("NSFCharge"))
        return &CNSFDlg::kViewClass;
    if (viewName == QLatin1String("MonthlyPayments"))
        return &CRentPaid::kViewClass;
    if (viewName == QLatin1String("DecreaseLetters"))
        return &CDecreaseLettersDlg::kViewClass;
    if (viewName == QLatin1String("EvictionNotice"))
        return &CNotPaid::kViewClass;
    return nullptr;
}

int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId, HMODULE self)
{
    // Built in this order: each granted entry takes the next id.
    const TransactionsRibbonRow rows[] = {
        {"Transactions", "TransactionWindow", ht::Right::PromptPayment, "Receivables", "Receipts", 40, "", 0, 23029,
         false, 6},
        {"Invoices", "TenantInvoicing", ht::Right::PromptPayment, "Receivables", "Charges/Payments", 99, "", 0},
        {"NSF Charges", "NSFCharge", ht::Right::NsfCharges, "Receivables", "Charges/Payments", 50, "", 0, 23020, false,
         6},
        {"Monthly Charges", "MonthlyCharge", ht::Right::MonthlyCharge, "Receivables", "Charges/Payments", 10, "", 0,
         23025},
        {"Tenant Payments", "MonthlyPayments", ht::Right::MonthlyPayments, "Receivables", "Receipts", 30, "", 0, 23026,
         false, 7},
        {"Late Payment Notices", "EvictionNotice", ht::Right::LateNotices, "Property Management", "Communication", 10,
         "", 0, 23020, true, 6},
        {"Fix Tenant Balances", "FixBalances", ht::Right::ViewLedger, "Property Management", "Setup", 95, "Tenants",
         80},
        {"Delete Transactions", "DeleteTransactions", ht::Right::EditLedger, "Receivables", "Charges/Payments", 90,
         "Batch", 70, 23021, false},
        {"Add Transactions", "BatchAddTransaction", ht::Right::ViewLedger, "Receivables", "Charges/Payments", 70,
         "Batch", 70, 23022, false},
        {"Decrease Rent", "DecreaseLetters", ht::Right::ViewLedger, "Receivables", "Charges/Payments", 80, "Batch", 70,
         23024, false, 6},
        {"Transaction Code Editor", "CodeDlg", ht::Right::Settings, "Property Management", "Setup", 80, "Tenants", 80},
        {"Move Transactions", "MoveTransactions", ht::Right::Settings, "Receivables", "Charges/Payments", 95, "", 0,
         23027, false},
    };
    int id = nextId;
    for (const TransactionsRibbonRow& row : rows) {
        if (!ht::hasRight(session, row.right))
            continue;
        EXPORTMENU entry;
        entry.module = QString::fromLatin1(ht::transactions::kModule);
        entry.module_handle = self;
        entry.label = QString::fromLatin1(row.label);
        entry.call_type = row.callForm;
        if (row.callForm == 6 || row.callForm == 7) {
            entry.view_name = QString::fromLatin1(row.function);
            entry.view_class = transactions::menuView(entry.view_name);
        } else
            entry.function = QString::fromLatin1(row.function);
        entry.category = QString::fromLatin1(row.category);
        entry.panel = QString::fromLatin1(row.panel);
        entry.order = row.order;
        entry.parent_button = QString::fromLatin1(row.parentButton);
        entry.int_arg = row.parentOrder;
        entry.icon_id = row.icon;
        entry.large_button = row.large;
        entry.command_id = id++;
        AddFindMenuItem(ribbon, entry, commands);
    }
    return id;
}

}  // namespace transactions
