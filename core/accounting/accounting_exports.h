#pragma once
// The editors of the accounting module that the records open by name, so
// Functions never links the module. Each export takes the session, the window
// to work in and two numbers: ChartOfAccounts, Customers and Vendors the
// record's ID and 0 (not read), Payments a kind (0) and the payment's ID,
// CustomLetters a property's ID and 0.

#include "core/modules/module_export.h"

#include <map>

class DBPERM;
class QWidget;

using AccountingEditorFn = void (*)(DBPERM* session, QWidget* frame, int first, int second);

namespace ht::accounting {
inline constexpr ModuleExport<AccountingEditorFn> kChartOfAccounts{"ChartOfAccounts"};
inline constexpr ModuleExport<AccountingEditorFn> kCustomers{"Customers"};
inline constexpr ModuleExport<AccountingEditorFn> kVendors{"Vendors"};
inline constexpr ModuleExport<AccountingEditorFn> kPayments{"Payments"};
// The payment page without the view lock (the ribbon's).
inline constexpr ModuleExport<AccountingEditorFn> kPaymentsNonModal{"PaymentsNonModal"};
// The renaming view of the custom fields and accounts (0, 0).
inline constexpr ModuleExport<AccountingEditorFn> kRenameFields{"RenameFields"};
// The custom letters set-up of one property.
inline constexpr ModuleExport<AccountingEditorFn> kCustomLetters{"CustomLetters"};
// The current company's accounting period, closing its year, and choosing,
// creating or deleting a company (the numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kAccountingPeriod{"AccountingPeriod"};
inline constexpr ModuleExport<AccountingEditorFn> kYearEnd{"YearEnd"};
inline constexpr ModuleExport<AccountingEditorFn> kChooseCompany{"ChooseCompany"};
// The general journal's page for a new entry (property, unit), an entry to
// open (0, its ID) or a recurring template (-5, its ID); GenJournal holds the
// frame's view lock while the page is open.
inline constexpr ModuleExport<AccountingEditorFn> kGenJournal{"GenJournal"};
inline constexpr ModuleExport<AccountingEditorFn> kGenJournalNonModal{"GenJournalNonModal"};
// The vendor invoice's page for (property, record), read as every posting
// page reads them; InvoiceDlg holds the frame's view lock while it is open.
inline constexpr ModuleExport<AccountingEditorFn> kInvoiceDlg{"InvoiceDlg"};
inline constexpr ModuleExport<AccountingEditorFn> kInvoiceNonModal{"InvoiceNonModal"};
// The sales invoice's page for a sale to open (0, its ID; 0 a new one) or a
// recurring template (-5, its ID); SalesInvoicing holds the frame's view lock.
inline constexpr ModuleExport<AccountingEditorFn> kSalesInvoicing{"SalesInvoicing"};
inline constexpr ModuleExport<AccountingEditorFn> kSalesInvoicingNonModal{"SalesInvoicingNonModal"};
// The distributed cheque's page, for (property, record) as the invoice's;
// DistributeCheque holds the frame's view lock while it is open.
inline constexpr ModuleExport<AccountingEditorFn> kDistributeCheque{"DistributeCheque"};
inline constexpr ModuleExport<AccountingEditorFn> kDistributeChequeNonModal{"DistributeChequeNonModal"};
// The bank deposit's page for (property, record), read as every posting page
// reads them; Deposits holds the frame's view lock while it is open.
inline constexpr ModuleExport<AccountingEditorFn> kDeposits{"Deposits"};
inline constexpr ModuleExport<AccountingEditorFn> kDepositsNonModal{"DepositsNonModal"};
// Lets the user pick an existing document of one kind (8 tenant invoices) of
// the current company: its ID, 0 when none was picked.
using OpenItemFn = int (*)(DBPERM* session, QWidget* parent, int kind);
inline constexpr ModuleExport<OpenItemFn> kOpenItem{"OpenItem"};
// The company set-up commands of the ribbon (call form 0): the ledger's
// repair, company information, tax types and the accounting settings.
inline constexpr ModuleExport<AccountingEditorFn> kFixGL{"FixGL"};
inline constexpr ModuleExport<AccountingEditorFn> kCompanyInfo{"CompanyInfo"};
inline constexpr ModuleExport<AccountingEditorFn> kGSTTypes{"GSTTypes"};
inline constexpr ModuleExport<AccountingEditorFn> kAccountingSettings{"AccountingSettings"};
// The default accounts view of the user's current company (0, 0).
inline constexpr ModuleExport<AccountingEditorFn> kCompDefaults{"CompDefaults"};
// The owners view, on the owner with that ID (0: none) and 0.
inline constexpr ModuleExport<AccountingEditorFn> kOwnerInfoDlg{"OwnerInfoDlg"};
// Owner invoicing (the numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kOwnerInvoiceDlg{"OwnerInvoiceDlg"};
// Batch owner invoicing (the numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kBatchOwnerInvoice{"BatchOwnerInvoice"};
// Undoing a bank reconciliation (the numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kUnreconcileDlg{"UnreconcileDlg"};
// Lets the user divide an amount among the company's properties or units by
// percentages. The map is read and, when the user confirms, replaced: key 0
// the kind (0 properties, 1 units), then one percentage per property or unit
// ID. Cancel leaves it as it was.
using SplitItemFn = void (*)(DBPERM* session, std::map<int, double>* split, int companyId);
inline constexpr ModuleExport<SplitItemFn> kSplitItem{"SplitItem"};
// The CAM charge categories and the CAM reconciliation, run modally (the
// numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kCamChargesDlg{"CamChargesDlg"};
inline constexpr ModuleExport<AccountingEditorFn> kCamReconcileDlg{"CamReconcileDlg"};
// The bank reconciliation view of the user's current company (the numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kReconcileDlg{"ReconcileDlg"};
// The outstanding invoices view of the user's current company (the numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kUnpaidInvoicesDlg{"UnpaidInvoicesDlg"};
// The Print Cheques view of the user's current company (the numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kPrintChequeDlg{"PrintChequeDlg"};
// The GST/HST calculation and remittance, run modally (the numbers are not read).
inline constexpr ModuleExport<AccountingEditorFn> kGSTCalcDlg{"GSTCalcDlg"};
// The jobs view of the user's current company, on the job with that ID (0, ID; 0: none).
inline constexpr ModuleExport<AccountingEditorFn> kJobs{"Jobs"};
}  // namespace ht::accounting

namespace ht {

// Loads the accounting module for this one call and frees it afterwards. A
// missing module or export is told to the user by the loader; nothing is
// called then.
void callAccountingEditor(const ModuleExport<AccountingEditorFn>& editor, DBPERM* session, QWidget* frame, int first,
                          int second);

}  // namespace ht
