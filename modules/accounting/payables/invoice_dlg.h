#pragma once
// The vendor invoice page ("Purchase/Receive Inventory"): a bill from a
// vendor with its lines, its payables account, terms, tax, what was paid at
// purchase, work orders and a split of the lines without a property. The
// lines, save, delete and load are InvoiceSave's and its neighbours'; the
// page asks its questions before and tells the outcome after.
//
// The purchase-order tab receives a vendor's open order lines (orderGrid);
// the invoice tab holds the typed lines (grid). Both count in the totals and
// the ledger lines, whichever is shown.
//
// "Submit for Approval" saves the page as a submission instead of an
// invoice (InvoiceSave::submitForApproval); the page stays in that mode
// until it is cleared, so a save that failed its checks goes there again.

#include "core/accounting/chart_of_accounts.h"
#include "core/people/vendor.h"
#include "core/property/todo_param.h"
#include "modules/accounting/payables/invoice_record.h"
#include "modules/accounting/posting/accounting_parent_dlg.h"

#include <map>
#include <vector>

class CAccountingGrid;
class CPurchaseGrid;
class QComboBox;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;

class CInvoiceDlg : public CAccountingParentDlg {
    Q_OBJECT

public:
    static constexpr int kPrintInvoice = 32785;
    static constexpr int kPrintDetails = 32786;

    // The building and unit are the caller's context only: a new invoice
    // starts on the company's property, as any other does.
    CInvoiceDlg(DBPERM* db, QWidget* parent, int building, int unit);

    bool LoadItem(int id) override;
    void OnUnitChange() override;
    void PrepareNextEntry() override;
    int GetItemCompany() override;
    void ReloadLists() override;
    bool DeleteItem() override;
    bool IsEmpty() override;
    void InitControls() override;
    void SetPostingPeriodFromDate() override;
    void SetCompany(int id) override;
    void OnPrintEntry() override;
    bool ValidateEntry() override;
    bool CheckLines() override;
    std::vector<EXPENSEENTRY> GetGLLines() override;
    // The typed lines' taxes go to the ledger popup and come back as the
    // user corrected them there.
    void BeforeGLPosting(CGLPopupDlg& popup) override;
    void AfterGLPosting(CGLPopupDlg& popup) override;
    bool OnCommand(int id) override;

    void OnVendorChange();
    void OnVendorCodeChange();
    void ApplyVendorTerms(const COleDateTime& date);
    void UpdateTotals();
    void OnPaidAtPurchaseChange();
    void OnTaxChange();
    void OnCopyLastInvoice();
    // The work orders the invoice bills, chosen in the module "Future Items".
    void OnWorkOrders();
    void OnSplit();
    void OnSubmitForApproval();
    bool approvalMode() const { return approval_mode; }
    // The commands of the print menu.
    void OnPrintInvoice();
    void OnPrintDetails();
    // Asks the tab bar for tab 0 or 1; false when it stays.
    bool ShowTabGrid(int tab);

    // The purchase-order lines the invoice receives: those billing something.
    std::vector<EXPENSEENTRY> orderLines();
    // Whether the vendor has order lines to receive or the invoice received some.
    bool hasOrderRows() const;
    // The order grid's one property of the lines that bill something (-1: none or mixed).
    void OnSelectProperty(int property);

    const std::map<int, double>& splitPercentages() const { return split_percentages; }
    void setSplitPercentages(const std::map<int, double>& split);
    const std::vector<TODOPARAM>& workOrders() const { return work_orders; }

    CDBCBox<VENDOR>* vendorCombo = nullptr;
    QLineEdit* vendorCodeEdit = nullptr;
    QLabel* nameLabel = nullptr;
    QPlainTextEdit* addressEdit = nullptr;
    QLineEdit* totalEdit = nullptr;
    QPushButton* copyLastButton = nullptr;
    QComboBox* shipViaCombo = nullptr;
    CDBCBox<CHARTOFACCOUNTS>* apCombo = nullptr;
    QPushButton* workOrdersButton = nullptr;
    QLabel* workOrdersLabel = nullptr;
    QCheckBox* paidCheck = nullptr;
    QCheckBox* heldCheck = nullptr;
    QComboBox* taxCombo = nullptr;
    QLabel* statusLabel = nullptr;
    QTabBar* tabs = nullptr;
    CAccountingGrid* grid = nullptr;
    CPurchaseGrid* orderGrid = nullptr;
    QStackedWidget* grids = nullptr;
    ht::DateEdit* discountDateEdit = nullptr;
    CParsedEdit* discountAmountEdit = nullptr;
    ht::DateEdit* dueDateEdit = nullptr;
    QLabel* totalInvoiceLabel = nullptr;
    QLabel* alreadyPaidLabel = nullptr;
    QLabel* discountUsedLabel = nullptr;
    QLabel* currentlyDueLabel = nullptr;
    CParsedEdit* paidAtPurchaseEdit = nullptr;
    QLabel* glAccountLabel = nullptr;
    CDBCBox<CHARTOFACCOUNTS>* glCombo = nullptr;
    QLabel* chequesLabel = nullptr;
    QPushButton* splitButton = nullptr;
    QPushButton* approvalButton = nullptr;

private:
    bool saveEntry();
    bool printAfterSave(const QString& reportName);
    void fillTaxList();
    void selectTax(int taxId);
    int selectedTax() const;
    void UpdateWorkOrderLabel();
    accounting::VendorInvoice invoiceOnPage();

    std::map<int, double> split_percentages;
    std::map<int, int> unit_properties;
    std::vector<TODOPARAM> work_orders;
    int m_previousVendor = 0;
    bool approval_mode = false;
    bool m_loading = false;
    bool m_inVendorChange = false;
};
