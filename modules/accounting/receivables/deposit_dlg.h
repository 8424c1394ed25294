#pragma once
// The bank deposit page: tenant payments waiting for a deposit (ticked in a
// list filtered by property, group and payment type), receipts against sales
// (the receipt grid) and other money as account lines (the other-deposits
// grid), gathered into one deposit into a bank account. The save and delete
// are DepositSave's; the page asks its questions before and tells the
// outcome after. The two grids share the place under the tabs: one shows.

#include "core/accounting/bank_deposit.h"
#include "core/accounting/transaction.h"
#include "modules/accounting/posting/accounting_parent_dlg.h"

#include <map>
#include <vector>

class BUILDING_GROUP;
class CAccountingGrid;
class CHARTOFACCOUNTS;
class CPaySales;
class CTenantHistory;
class QComboBox;
class QStackedWidget;
class QTabBar;

namespace accounting {
class PageLink;
}

class CDepositDlg : public CAccountingParentDlg {
    Q_OBJECT

public:
    static constexpr int kReceiptsTab = 0;
    static constexpr int kOtherTab = 1;
    static constexpr int kDocumentKind = 3;

    CDepositDlg(DBPERM* db, QWidget* parent, int building, int unit);

    bool OnInitDialog() override;
    bool LoadItem(int id) override;
    void OnUnitChange() override;
    void OnSaveAndNew() override;
    void PrepareNextEntry() override;
    int GetItemCompany() override;
    void ReloadLists() override;
    bool DeleteItem() override;
    bool IsEmpty() override;
    void InitControls() override;
    void SetCompany(int id) override;
    void OnCompanyChange() override;
    void OnPrintEntry() override;
    bool SaveEntry() override;
    bool CheckLines() override;
    std::vector<EXPENSEENTRY> GetGLLines() override;
    void OpenExistingItem() override;
    void OnCancel() override;

    // The receipt grid when it lists a sale, else the other-deposits grid.
    void ShowActiveGrid();
    void RefreshPayments();
    void OnPaymentCheckChanged(int row);
    void UpdateDepositTotal();
    void SelectAllPayments();
    void SelectNoPayments();
    void HideSelectedPayments();
    // Asks the tab bar for a tab; false when it stays.
    bool selectTab(int tab);

    double tenantTotal() const { return tenant_total; }
    const std::map<unsigned long, TRANSACTION>& checkedPayments() const { return checked_payments; }
    const std::map<unsigned long, TRANSACTION>& uncheckedPayments() const { return unchecked_payments; }

    QLineEdit* memoEdit = nullptr;
    QCheckBox* redateCheck = nullptr;
    accounting::PageLink* printSlipLink = nullptr;
    QTabBar* tabs = nullptr;
    QStackedWidget* gridPlace = nullptr;
    CPaySales* receipt_grid = nullptr;
    CAccountingGrid* other_grid = nullptr;
    CDBCBox<BUILDING_GROUP>* groupCombo = nullptr;
    QComboBox* paymentTypeCombo = nullptr;
    CTenantHistory* tenant_grid = nullptr;
    accounting::PageLink* selectAllLink = nullptr;
    accounting::PageLink* selectNoneLink = nullptr;
    CDBCBox<CHARTOFACCOUNTS>* bankCombo = nullptr;
    QLabel* totalLabel = nullptr;
    QPushButton* hideButton = nullptr;

private:
    // The total label shows the loaded deposit's stored amount.
    void showStoredTotal();
    void fillBankAccounts();
    void movePayment(const TRANSACTION& payment, bool checked);

    DEPOSIT deposit;
    std::map<unsigned long, TRANSACTION> checked_payments;
    std::map<unsigned long, TRANSACTION> unchecked_payments;
    double tenant_total = 0.0;
    double other_total = 0.0;
    double receipt_total = 0.0;
    bool refreshing = false;
    bool m_switchingTab = false;
};
