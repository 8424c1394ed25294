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
constexpr Shape M = Shape::Modal;
constexpr Shape V = Shape::View;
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

// In build order: ids are taken in this order, by the rows a user's rights place.
constexpr RibbonRow kRibbon[] = {
    {"Chart of Accounts", "ChartOfAccounts", 6, "Setup", "Lists", 50, "", 0, 0, true, 0, Right::ChartOfAccounts, true},
    {"Vendors", "Vendors", 6, "Setup", "Lists", 51, "", 0, 0, true, 0, Right::Vendors, true},
    {"CAM Charges", "CamChargesDlg", 0, "Setup", "Lists", 30, "", 0, 0, true, 0, Right::Cam, true},
    {"CAM Reconciliation", "CamReconcileDlg", 0, "Accounting", "Other", 31, "", 0, 0, true, 0, Right::Cam, true},
    {"Choose Company", "ChooseCompany", 0, "Accounting", "Other", 50, "Setup", 1078, 0, true, 0, Right::NewCompany,
     true},
    {"Purchase Orders", "PurchaseOrderDlg", 6, "Payables", "Standard", 68, "", 0, 1069, false, 0,
     Right::PurchaseOrders, true},
    {"Purchase/Receive Inventory", "InvoiceNonModal", 0, "Payables", "Standard", 69, "", 0, 1059, false, 0,
     Right::Invoices, true},
    {"Payments", "PaymentsNonModal", 0, "Payables", "Standard", 70, "", 0, 1067, false, 0, Right::AccountingPayments,
     true},
    {"General Journal", "GenJournalNonModal", 0, "Accounting", "Other", 75, "", 0, 1079, false, 0,
     Right::GeneralJournal, true},
    {"Deposits", "DepositsNonModal", 0, "Receivables", "Receipts", 2, "", 0, 1063, true, 0, Right::Deposits, true},
    {"Jobs", "Jobs", 6, "Setup", "Lists", 80, "", 0, 0, true, 0, Right::Jobs, true},
    {"Reconcile Statement", "ReconcileDlg", 6, "Accounting", "Bank Accounts", 3, "", 0, 1075, true, 0,
     Right::BankReconciliation, true},
    {"Unreconcile Bank", "UnreconcileDlg", 0, "Accounting", "Bank Accounts", 91, "", 0, 1076, false, 0,
     Right::BankReconciliation, true},
    {"Customers", "Customers", 6, "Setup", "Lists", 10, "", 0, 0, true, 0, Right::Customers, true},
    {"Sales Invoicing", "SalesInvoicingNonModal", 0, "Receivables", "Owners/Customers", 20, "", 0, 1070, false, 0,
     Right::Sales, true},
    {"Owner Invoicing", "OwnerInvoiceDlg", 0, "Receivables", "Owners/Customers", 25, "", 0, 1066, false, 0,
     Right::OwnerInvoicing, true},
    {"Batch Owner Invoicing", "BatchOwnerInvoice", 0, "Receivables", "Owners/Customers", 2, "", 0, 1062, true, 0,
     Right::OwnerInvoicing, true},
    {"Company Defaults", "CompDefaults", 6, "Accounting", "Other", 20, "Setup", 0, 0, true, 0, Right::CompanyDefaults,
     true},
    {"Change Accounting Period", "AccountingPeriod", 0, "Accounting", "Other", 20, "Setup", 0, 0, true, 0,
     Right::ChangePeriod, true},
    {"Company Information", "CompanyInfo", 6, "Accounting", "Other", 60, "Setup", 0, 0, true, -1,
     Right::CompanyInformation, true},
    {"Outstanding Invoices", "UnpaidInvoicesDlg", 6, "Payables", "Batch", 5, "", 0, 1065, false, 0,
     Right::UnpaidInvoices, true},
    {"Owners", "OwnerInfoDlg", 6, "Setup", "Lists", 78, "", 0, 0, true, 0, Right::OwnerInformation, true},
    {"Settings", "AccountingSettings", 0, "Accounting", "Other", 95, "Setup", 0, 0, true, 0,
     Right::AccountingSettings, true},
    {"Close Year", "YearEnd", 0, "Accounting", "Other", 90, "", 0, 1081, false, -1, Right::CloseYear, true},
    {"Print Cheques", "PrintChequeDlg", 6, "Payables", "Batch", 6, "", 0, 1068, false, 0, Right::PrintCheques, true},
    // Shown under the deposits' right; the export itself wants right 48.
    {"Distribute Cheque", "DistributeChequeNonModal", 0, "Receivables", "Receipts", 61, "", 0, 1060, false, 0,
     Right::Deposits, true},
    {"GST/HST Payment", "GSTCalcDlg", 0, "Payables", "Remittances", 61, "", 0, 1071, false, 0, Right::Invoices,
     true},
    {"Tax Accounts Setup", "GSTTypes", 0, "Accounting", "Other", 88, "Setup", 0, 0, true, -1, Right::ChartOfAccounts,
     true},
    {"Fix GL Entries", "FixGL", 0, "Accounting", "Other", 99, "Setup", 0, 0, true, -1, Right::AccountingSettings,
     true},
    {"Rename Fields", "RenameFields", 6, "Setup", "Other", 70, "", 0, 1080, false, 0, Right::RenameFields, true},
};

}  // namespace

std::span<const CommandRow> commandTable() { return kCommands; }

const CommandRow* commandRow(const QString& name)
{
    for (const CommandRow& row : kCommands)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

bool exportAllowed(DBPERM* session, const QString& name)
{
    const CommandRow* row = commandRow(name);
    return row && row->built && (!row->needsRight || ht::hasRight(session, row->right));
}

std::span<const ViewRow> viewTable() { return kViews; }

const ViewClass* menuView(const QString& viewName)
{
    for (const ViewRow& row : kViews)
        if (row.view && viewName == QLatin1String(row.viewName))
            return row.view;
    return nullptr;
}

std::span<const RibbonRow> ribbonTable() { return kRibbon; }

}  // namespace accounting
