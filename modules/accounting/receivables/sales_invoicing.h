#pragma once
// The sales invoice page ("Sales/Invoicing"): bills an owner or a customer
// for goods or services: who is billed with the bill-to address, the invoice
// number, the receivables account, the paid mark, the lines with their
// taxes, and what deposits have received on it. With "Recur" ticked a new
// entry becomes a recurring template run by its scheduled item; a stored
// entry keeps its table. The save and delete are SalesSave's: one
// transaction, told when it fails, the entry kept on the page.

#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/owner.h"
#include "core/people/customer.h"
#include "modules/accounting/receivables/sale_record.h"
#include "modules/accounting/posting/accounting_parent_dlg.h"

class CAccountingGrid;
class CDBList;
class QComboBox;
class QPlainTextEdit;
class QTabBar;

class CSalesInvoicing : public CAccountingParentDlg {
    Q_OBJECT

public:
    static constexpr int kOrdersTab = 0;
    static constexpr int kSalesTab = 1;

    CSalesInvoicing(DBPERM* db, QWidget* parent, int building, int unit);

    bool recurs() const override;

    bool OnInitDialog() override;
    bool LoadItem(int id) override;
    void OnUnitChange() override;
    void PrepareNextEntry() override;
    int GetItemCompany() override;
    void ReloadLists() override;
    bool DeleteItem() override;
    bool IsEmpty() override;
    void InitControls() override;
    void SetCompany(int id) override;
    void OnPrintEntry() override;
    bool SaveEntry() override;
    bool CheckLines() override;
    std::vector<EXPENSEENTRY> GetGLLines() override;
    void OnCancel() override;

    void OnCustomerTypeChange();
    void OnCustomerChange();
    void OnRecurClicked();
    void OnTaxCodeChange();
    void UpdateTotals();

    // The bill-to text as it is stored: lines end in CR LF.
    QString storedAddress() const;

    QComboBox* customerTypeCombo = nullptr;
    CDBCBox<OWNER>* ownerCombo = nullptr;        // shown for "Owner"
    CDBCBox<CUSTOMER>* customerCombo = nullptr;  // shown for "Custmer"
    QLabel* nameLabel = nullptr;
    QPlainTextEdit* billToEdit = nullptr;
    CAccountingGrid* lineGrid = nullptr;
    CDBCBox<CHARTOFACCOUNTS>* arAccountCombo = nullptr;
    QCheckBox* paidCheck = nullptr;
    QCheckBox* recurCheck = nullptr;
    QLabel* totalPaidLabel = nullptr;
    QLabel* invoiceTotalLabel = nullptr;
    QLabel* netDueLabel = nullptr;
    QComboBox* taxCombo = nullptr;
    QTabBar* tabs = nullptr;
    QComboBox* shipViaCombo = nullptr;  // kept with the sale, not shown
    // The page edits a recurring template; set before it opens.
    bool isRecurring = false;

private:
    accounting::Billed billed() const;
    // The list that control shows now.
    CDBList* billedList() const;
    // The list that control shows now, loaded with `options`.
    void loadBilledList(std::map<QString, QString> options);

    bool m_entryIsTemplate = false;  // the table of the stored entry on the page
};
