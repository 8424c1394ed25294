/*
 * Holds the three constant tables that describe the accounting module, and the lookups over them.
 * kCommands lists the commands, kViews ties view names to their ViewClass, and kRibbon lays out
 * the ribbon entries. The tables meet by name: a kRibbon row gives either a function listed in
 * kCommands or a viewName listed in kViews, and many kCommands rows name a view. Commands such as
 * YearEnd ask exportAllowed before they open their dialog, while the ribbon build finds views
 * through menuView. Renaming a command or view means changing it in each table that mentions it.
 */
#include "modules/accounting/frame/accounting_tables.h"

#include "modules/accounting/setup/rename_fields.h"
#include "modules/accounting/setup/company_info_dlg.h"
#include "modules/accounting/setup/comp_defaults_dlg.h"
#include "modules/accounting/chart/chart_of_accounts_view.h"
#include "modules/accounting/payables/purchase_order_dlg.h"
#include "modules/accounting/payables/print_cheques_dlg.h"
#include "modules/accounting/customers/customer_dlg.h"
#include "modules/accounting/owners/owner_information_dlg.h"
#include "modules/accounting/vendors/vendor_dlg.h"
#include "modules/accounting/reconciliation/reconcile_dlg.h"
#include "modules/accounting/payables/unpaid_invoices_dlg.h"
#include "modules/accounting/jobs/jobs_view.h"

namespace accounting {

namespace {

using ht::Right;
// These short names keep a kCommands row on one line. Rows with M or O name no view and take kNone
// as their target, while rows with V or P name a view and say where it goes.
constexpr Shape M = Shape::Modal;
constexpr Shape V = Shape::View;
// The P rows come in pairs that share one view name. The plain command, such as Deposits, has
// kEither as its target, and its NonModal partner, such as DepositsNonModal, has kMain. The ribbon
// uses the NonModal one of each pair, so a change to a page's right belongs in both rows.
constexpr Shape P = Shape::Page;
constexpr Shape O = Shape::Other;
constexpr Target kNone = Target::None;
constexpr Target kMain = Target::Main;
constexpr Target kParent = Target::Parent;
constexpr Target kEither = Target::MainElseParent;

// In the order of their names.
constexpr CommandRow kCommands[] = {
    {"AccountingPeriod", Right::ChangePeriod, true, M, "", 0, false, kNone, true},
    {"AccountingSettings", Right::AccountingSettings, true, M, "", 0, false, kNone, true},
    {"BatchOwnerInvoice", Right::OwnerInvoicing, true, M, "", 0, false, kNone, true},
    {"CamChargesDlg", Right::Cam, true, M, "", 0, false, kNone, true},
    {"CamReconcileDlg", Right::Cam, true, M, "", 0, false, kNone, true},
    {"ChartOfAccounts", Right::ChartOfAccounts, true, V, "ChartOfAccounts", 3, true, kEither, true},
    {"ChooseCompany", Right::NewCompany, true, M, "", 0, false, kNone, true},
    {"CompDefaults", Right::CompanyDefaults, true, V, "CompDefaults", 0, true, kParent, true},
    {"CompanyInfo", Right::CompanyInformation, true, V, "CompanyInfo", 0, true, kMain, true},
    {"CustomLetters", Right::UnpaidInvoices, true, M, "", 0, false, kNone, true},
    {"Customers", Right::Customers, true, V, "Customers", 3, true, kMain, true},
    {"Deposits", Right::Deposits, true, P, "Deposits", 0, true, kEither, true},
    {"DepositsNonModal", Right::Deposits, true, P, "Deposits", 0, false, kMain, true},
    {"DistributeCheque", Right::DistributeCheques, true, P, "DistributeCheque", 0, true, kEither, true},
    {"DistributeChequeNonModal", Right::DistributeCheques, true, P, "DistributeCheque", 0, false, kMain, true},
    {"FixGL", Right::AccountingSettings, true, O, "", 0, false, kNone, true},
    {"GSTCalcDlg", Right::Invoices, true, M, "", 0, false, kNone, true},
    {"GSTTypes", Right::ChartOfAccounts, true, M, "", 0, false, kNone, true},
    {"GenJournal", Right::GeneralJournal, true, P, "GenJournal", 0, true, kEither, true},
    {"GenJournalNonModal", Right::GeneralJournal, true, P, "GenJournal", 0, false, kMain, true},
    {"InvoiceDlg", Right::Invoices, true, P, "InvoiceDlg", 0, true, kEither, true},
    {"InvoiceNonModal", Right::Invoices, true, P, "InvoiceDlg", 0, false, kMain, true},
    {"Jobs", Right::Jobs, true, V, "Jobs", 4, true, kMain, true},
    {"OpenItem", Right::EditAccountingItems, true, O, "", 0, false, kNone, true},
    {"OwnerInfoDlg", Right::OwnerInformation, true, V, "OwnerInfoDlg", 3, true, kMain, true},
    {"OwnerInvoiceDlg", Right::OwnerInvoicing, true, M, "", 0, false, kNone, true},
    {"Payments", Right::AccountingPayments, true, P, "Payments", 0, true, kEither, true},
    {"PaymentsNonModal", Right::AccountingPayments, true, P, "Payments", 0, false, kMain, true},
    // The cheques are printed from their view; the command sends that view's request.
    {"PrintChequeDlg", Right::PrintCheques, true, V, "PrintChequeDlg", 0, true, kMain, true},
    {"PurchaseOrderDlg", Right::PurchaseOrders, true, V, "PurchaseOrderDlg", 4, true, kMain, true},
    {"ReconcileDlg", Right::BankReconciliation, true, V, "ReconcileDlg", 0, true, kMain, true},
    {"RenameFields", Right::RenameFields, true, V, "RenameFields", 0, true, kMain, true},
    {"SalesInvoicing", Right::Sales, true, P, "SalesInvoicing", 0, true, kEither, true},
    {"SalesInvoicingNonModal", Right::Sales, true, P, "SalesInvoicing", 0, false, kMain, true},
    {"SplitItem", Right::SecurityDeposits, false, O, "", 0, false, kNone, true},
    {"UnpaidInvoicesDlg", Right::UnpaidInvoices, true, V, "UnpaidInvoicesDlg", 0, true, kParent, true},
    {"UnreconcileDlg", Right::SecurityDeposits, true, M, "", 0, false, kNone, true},
    {"Vendors", Right::Vendors, true, V, "Vendors", 3, false, kParent, true},
    {"YearEnd", Right::CloseYear, true, M, "", 0, false, kNone, true},
};

// Each row gives the class name, the view name and the ViewClass. The two names differ: CVendorDlg
// is opened as "Vendors", and it is the second name that kCommands and kRibbon use. Each V row of
// kCommands has its view here, but the P rows have none, so menuView finds nothing for "Deposits".
// Only addresses of the ViewClass objects are stored, so the table does not depend on which source
// file's static objects are set up first.
constexpr ViewRow kViews[] = {
    {"CReconcileDlg", "ReconcileDlg", &CReconcileDlg::kViewClass},
    {"CVendorDlg", "Vendors", &CVendorDlg::kViewClass},
    {"CCompanyInfoDlg", "CompanyInfo", &CCompanyInfoDlg::kViewClass},
    {"CCompDefaultsDlg", "CompDefaults", &CCompDefaultsDlg::kViewClass},
    {"CChartOfAccounts", "ChartOfAccounts", &kChartOfAccountsView},
    {"CRenameFields", "RenameFields", &kRenameFieldsView},
    {"CCustomerDlg", "Customers", &CCustomerDlg::kViewClass},
    {"COwnerInformationDlg", "OwnerInfoDlg", &COwnerInformationDlg::kViewClass},
    {"CJobsDlg", "Jobs", &CJobsDlg::kViewClass},
    {"CUnpaidInvoicesDlg", "UnpaidInvoicesDlg", &CUnpaidInvoicesDlg::kViewClass},
    {"CPrintChequeDlg", "PrintChequeDlg", &CPrintChequeDlg::kViewClass},
    {"CPurchaseOrderDlg", "PurchaseOrderDlg", &CPurchaseOrderDlg::kViewClass},
};

// In build order: ids are taken in this order, by the rows a user's rights place. A buildingId
// of -1 has the host pass -1 and 0, not its current property and record.
// clang-format off
constexpr RibbonRow kRibbon[] = {
    {.label = "Chart of Accounts", .viewName = "ChartOfAccounts", .callType = 6, .category = "Setup", .panel = "Lists",
     .order = 50, .right = Right::ChartOfAccounts},
    {.label = "Vendors", .viewName = "Vendors", .callType = 6, .category = "Setup", .panel = "Lists", .order = 51,
     .right = Right::Vendors},
    {.label = "CAM Charges", .function = "CamChargesDlg", .category = "Setup", .panel = "Lists", .order = 30,
     .right = Right::Cam},
    {.label = "CAM Reconciliation", .function = "CamReconcileDlg", .category = "Accounting", .panel = "Other",
     .order = 31, .right = Right::Cam},
    {.label = "Choose Company", .function = "ChooseCompany", .category = "Accounting", .panel = "Other", .order = 50,
     .parentButton = "Setup", .parentIcon = 1078, .right = Right::NewCompany},
    {.label = "Purchase Orders", .viewName = "PurchaseOrderDlg", .callType = 6, .category = "Payables",
     .panel = "Standard", .order = 68, .icon = 1069, .large = false, .right = Right::PurchaseOrders},
    {.label = "Purchase/Receive Inventory", .function = "InvoiceNonModal", .category = "Payables", .panel = "Standard",
     .order = 69, .icon = 1059, .large = false, .right = Right::Invoices},
    {.label = "Payments", .function = "PaymentsNonModal", .category = "Payables", .panel = "Standard", .order = 70,
     .icon = 1067, .large = false, .right = Right::AccountingPayments},
    {.label = "General Journal", .function = "GenJournalNonModal", .category = "Accounting", .panel = "Other",
     .order = 75, .icon = 1079, .large = false, .right = Right::GeneralJournal},
    {.label = "Deposits", .function = "DepositsNonModal", .category = "Receivables", .panel = "Receipts", .order = 2,
     .icon = 1063, .right = Right::Deposits},
    {.label = "Jobs", .viewName = "Jobs", .callType = 6, .category = "Setup", .panel = "Lists", .order = 80,
     .right = Right::Jobs},
    {.label = "Reconcile Statement", .viewName = "ReconcileDlg", .callType = 6, .category = "Accounting",
     .panel = "Bank Accounts", .order = 3, .icon = 1075, .right = Right::BankReconciliation},
    {.label = "Unreconcile Bank", .function = "UnreconcileDlg", .category = "Accounting", .panel = "Bank Accounts",
     .order = 91, .icon = 1076, .large = false, .right = Right::BankReconciliation,
     .changeRight = Right::SecurityDeposits},
    {.label = "Customers", .viewName = "Customers", .callType = 6, .category = "Setup", .panel = "Lists", .order = 10,
     .right = Right::Customers},
    {.label = "Sales Invoicing", .function = "SalesInvoicingNonModal", .category = "Receivables",
     .panel = "Owners/Customers", .order = 20, .icon = 1070, .large = false, .right = Right::Sales},
    {.label = "Owner Invoicing", .function = "OwnerInvoiceDlg", .category = "Receivables", .panel = "Owners/Customers",
     .order = 25, .icon = 1066, .large = false, .right = Right::OwnerInvoicing},
    {.label = "Batch Owner Invoicing", .function = "BatchOwnerInvoice", .category = "Receivables",
     .panel = "Owners/Customers", .order = 2, .icon = 1062, .right = Right::OwnerInvoicing},
    {.label = "Company Defaults", .viewName = "CompDefaults", .callType = 6, .category = "Accounting", .panel = "Other",
     .order = 20, .parentButton = "Setup", .right = Right::CompanyDefaults},
    {.label = "Change Accounting Period", .function = "AccountingPeriod", .category = "Accounting", .panel = "Other",
     .order = 20, .parentButton = "Setup", .right = Right::ChangePeriod},
    {.label = "Company Information", .viewName = "CompanyInfo", .callType = 6, .category = "Accounting",
     .panel = "Other", .order = 60, .parentButton = "Setup", .buildingId = -1, .right = Right::CompanyInformation},
    {.label = "Outstanding Invoices", .viewName = "UnpaidInvoicesDlg", .callType = 6, .category = "Payables",
     .panel = "Batch", .order = 5, .icon = 1065, .large = false, .right = Right::UnpaidInvoices},
    {.label = "Owners", .viewName = "OwnerInfoDlg", .callType = 6, .category = "Setup", .panel = "Lists", .order = 78,
     .right = Right::OwnerInformation},
    {.label = "Settings", .function = "AccountingSettings", .category = "Accounting", .panel = "Other", .order = 95,
     .parentButton = "Setup", .right = Right::AccountingSettings},
    {.label = "Close Year", .function = "YearEnd", .category = "Accounting", .panel = "Other", .order = 90,
     .icon = 1081, .large = false, .buildingId = -1, .right = Right::CloseYear},
    {.label = "Print Cheques", .viewName = "PrintChequeDlg", .callType = 6, .category = "Payables", .panel = "Batch",
     .order = 6, .icon = 1068, .large = false, .right = Right::PrintCheques},
    // Shown under the deposits' right; the export itself wants right 48.
    {.label = "Distribute Cheque", .function = "DistributeChequeNonModal", .category = "Receivables",
     .panel = "Receipts", .order = 61, .icon = 1060, .large = false, .right = Right::Deposits,
     .changeRight = Right::DistributeCheques},
    {.label = "GST/HST Payment", .function = "GSTCalcDlg", .category = "Payables", .panel = "Remittances", .order = 61,
     .icon = 1071, .large = false, .right = Right::Invoices},
    {.label = "Tax Accounts Setup", .function = "GSTTypes", .category = "Accounting", .panel = "Other", .order = 88,
     .parentButton = "Setup", .buildingId = -1, .right = Right::ChartOfAccounts},
    {.label = "Fix GL Entries", .function = "FixGL", .category = "Accounting", .panel = "Other", .order = 99,
     .parentButton = "Setup", .buildingId = -1, .right = Right::AccountingSettings},
    {.label = "Rename Fields", .viewName = "RenameFields", .callType = 6, .category = "Setup", .panel = "Other",
     .order = 70, .icon = 1080, .large = false, .right = Right::RenameFields},
};
// clang-format on

}  // namespace

// The span covers the whole table, whatever the user's rights; exportAllowed is what applies them.
// It points at an array with static storage, so callers may keep it while the module stays loaded.
std::span<const CommandRow> commandTable() { return kCommands; }

// Finds a command by its exact name, with case counting. The pointer leads into kCommands, so it
// is not the caller's to delete, and an unknown name gives null, which callers have to test as
// exportAllowed does.
const CommandRow* commandRow(const QString& name)
{
    // A plain scan, so it does not rely on the rows being sorted. The names are unique, which
    // makes the first match the only one; a second row under the same name would never be reached.
    for (const CommandRow& row : kCommands)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// The gate a command passes before it does anything. For "YearEnd" the row asks for
// Right::CloseYear, so a user without it gets false and the export returns with no dialog. The
// right comes from kCommands, not from the ribbon, and the two can differ: "Unreconcile Bank" is
// listed under BankReconciliation, but its command UnreconcileDlg is tied to SecurityDeposits, the
// same right as the ribbon row's changeRight.
bool exportAllowed(DBPERM* session, const QString& name)
{
    const CommandRow* row = commandRow(name);
    // The order matters. The null test has to come first because the other parts read the row, and
    // the session is asked for the right only when the row is built and needs one. A name missing
    // from the table is refused.
    return row && row->built && (!row->needsRight || ht::hasRight(session, row->right));
}

// HT_GetMenuViews hands the views to the host in this table's order.
std::span<const ViewRow> viewTable() { return kViews; }

// Turns a ribbon entry's view name into the ViewClass that creates the view; addMenuItems passes
// this function on for that purpose. It compares the view name, not the class name: "Customers"
// gives CCustomerDlg::kViewClass, while "CCustomerDlg" gives null.
const ViewClass* menuView(const QString& viewName)
{
    // A row without a ViewClass is passed over, the same test HT_GetMenuViews makes, so both agree
    // on which views exist.
    for (const ViewRow& row : kViews)
        if (row.view && viewName == QLatin1String(row.viewName))
            return row.view;
    return nullptr;
}

// The default rows of addMenuItems. Their place in the table decides the ids, while .order is a
// separate value: CAM Charges has .order 30 but stands after Vendors with 51. If numbering starts
// at 100 and a user may see Chart of Accounts and CAM Charges but not Vendors, they get 100 and
// 101. A row put in the middle therefore shifts the ids of the entries after it, so ids should not
// be stored as lasting names for commands.
std::span<const RibbonRow> ribbonTable() { return kRibbon; }

}  // namespace accounting
