/*
 * Describes the module's ribbon as one table of rows and hands it to the shared ribbon builder,
 * which numbers the entries and records them in the command map. A row names either an exported
 * function, for an entry that runs a command, or a view name with a call type, for an entry that
 * opens a view. For the second kind menuView goes along as the lookup from name to view class. The
 * names tie the table to the module's exports and views, so a rename has to be made on both sides.
 */
#include "modules/Transactions/transactions_ribbon.h"

#include "core/accounting/transactions_exports.h"
#include "core/menu/ribbon_rows.h"
#include "modules/Transactions/payments/monthly_payments_form.h"
#include "modules/Transactions/views/notices_view.h"
#include "modules/Transactions/payments/nsf_charges.h"
#include "modules/Transactions/views/rent_letters_view.h"
#include "modules/Transactions/views/transaction_window.h"
#include "platform/view_interface.h"

namespace transactions {

// Each view name in the table of addMenuItems has its branch here, and a new view row needs one
// too, or its lookup ends in null. The comparison is exact, case included. Rows that carry a
// function name need no branch.
const ViewClass* menuView(const QString& viewName)
{
    // The TransactionWindow export puts the same view name, call type 6 and order 40 in its own
    // request to the frame, so a change to that row belongs in both places.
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

// The table is static: it is built on the first call and shared by later ones, so whatever depends
// on the session goes in through the arguments of addRibbonRows. Rows under one parent button
// repeat its order: those of Batch give 70, those of Tenants 80. Fix Tenant Balances lists
// ViewLedger and EditLedger, the same two rights FixBalances checks again before it writes.
int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId, HMODULE self)
{
    using ht::Right;
    // Built in this order: each granted entry takes the next id. The batch
    // entries are offered to those who see the ledger, but posting needs the
    // right to add transactions and the decrease, which lowers every rent of
    // a property, the right to apply new rents.
    // clang-format off
    static const ht::RibbonRow rows[] = {
        {.label = "Transactions", .viewName = "TransactionWindow", .callType = 6, .category = "Receivables",
         .panel = "Receipts", .order = 40, .icon = 23029, .large = false, .right = Right::PromptPayment},
        {.label = "Invoices", .function = "TenantInvoicing", .category = "Receivables", .panel = "Charges/Payments",
         .order = 99, .right = Right::PromptPayment},
        {.label = "NSF Charges", .viewName = "NSFCharge", .callType = 6, .category = "Receivables",
         .panel = "Charges/Payments", .order = 50, .icon = 23020, .large = false, .right = Right::NsfCharges},
        {.label = "Monthly Charges", .function = "MonthlyCharge", .category = "Receivables",
         .panel = "Charges/Payments", .order = 10, .icon = 23025, .right = Right::MonthlyCharge},
        {.label = "Tenant Payments", .viewName = "MonthlyPayments", .callType = 7, .category = "Receivables",
         .panel = "Receipts", .order = 30, .icon = 23026, .large = false, .right = Right::MonthlyPayments},
        {.label = "Late Payment Notices", .viewName = "EvictionNotice", .callType = 6,
         .category = "Property Management", .panel = "Communication", .order = 10, .icon = 23020,
         .right = Right::LateNotices},
        {.label = "Fix Tenant Balances", .function = "FixBalances", .category = "Property Management",
         .panel = "Setup", .order = 95, .parentButton = "Tenants", .parentOrder = 80, .right = Right::ViewLedger,
         .changeRight = Right::EditLedger},
        {.label = "Delete Transactions", .function = "DeleteTransactions", .category = "Receivables",
         .panel = "Charges/Payments", .order = 90, .icon = 23021, .large = false, .parentButton = "Batch",
         .parentOrder = 70, .right = Right::EditLedger},
        {.label = "Add Transactions", .function = "BatchAddTransaction", .category = "Receivables",
         .panel = "Charges/Payments", .order = 70, .icon = 23022, .large = false, .parentButton = "Batch",
         .parentOrder = 70, .right = Right::ViewLedger, .changeRight = Right::AddTransaction},
        {.label = "Decrease Rent", .viewName = "DecreaseLetters", .callType = 6, .category = "Receivables",
         .panel = "Charges/Payments", .order = 80, .icon = 23024, .large = false, .parentButton = "Batch",
         .parentOrder = 70, .right = Right::ViewLedger, .changeRight = Right::ApplyIncreases},
        {.label = "Transaction Code Editor", .function = "CodeDlg", .category = "Property Management",
         .panel = "Setup", .order = 80, .parentButton = "Tenants", .parentOrder = 80, .right = Right::Settings},
        {.label = "Move Transactions", .function = "MoveTransactions", .category = "Receivables",
         .panel = "Charges/Payments", .order = 95, .icon = 23027, .large = false, .right = Right::Settings},
    };
    // clang-format on
    return ht::addRibbonRows(session, ribbon, commands, nextId,
                             {QString::fromLatin1(ht::transactions::kModule), self, transactions::menuView}, rows);
}

}  // namespace transactions
