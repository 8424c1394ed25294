#pragma once
// The page on which one cheque received from a customer is spread over
// tenants and ledger accounts ("Distribute Payment"): each tenant's part is
// paid into that tenant's ledger against the tenant's charges, the rest goes
// on ledger lines, and what is left undistributed is recorded by two
// cancelling lines on the bank account. The save is ChequeSave's: one
// transaction, told when it fails, the cheque kept on the page. After a save
// the cheque is read back, so the tenants just paid are never paid twice.

#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/cheque_distribution.h"
#include "core/people/customer.h"
#include "modules/accounting/posting/accounting_parent_dlg.h"

class CGenJournalGrid;
class CGridCtrl;
class QComboBox;

class CDistributeCheque : public CAccountingParentDlg {
    Q_OBJECT

public:
    // The columns of the tenant rows.
    enum Column { kProperty = 0, kUnit, kTenant, kAmount, kRemove };

    CDistributeCheque(DBPERM* db, QWidget* parent, int building, int unit);

    bool OnInitDialog() override;
    bool LoadItem(int id) override;
    void OnUnitChange() override;
    void PrepareNextEntry() override;
    int GetItemCompany() override;
    void ReloadLists() override;
    bool DeleteItem() override;
    bool IsEmpty() override;
    void SetCompany(int id) override;
    void OnCompanyChange() override;
    void OnPrintEntry() override;
    bool ValidateEntry() override;
    bool CheckLines() override;

    void OnAddPropertyChange();
    void OnAddUnitChange();
    void AddDistributionRow();
    // Removes the tenant row `row` from the page (a posted payment stays stored).
    void RemoveDistributionRow(int row);
    void UpdateRemaining();

    // The tenant rows below the heading row.
    int distributionRows() const;

    QComboBox* payerKindCombo = nullptr;
    CDBCBox<CUSTOMER>* customerCombo = nullptr;
    CDBCBox<CHARTOFACCOUNTS>* bankCombo = nullptr;
    QLineEdit* memoEdit = nullptr;
    CParsedEdit* totalEdit = nullptr;
    CDBCBox<BUILDING>* addPropertyCombo = nullptr;
    CDBCBox<APT>* addTenantCombo = nullptr;
    QLineEdit* balanceEdit = nullptr;
    CParsedEdit* addAmountEdit = nullptr;
    QPushButton* addButton = nullptr;
    CGridCtrl* distributionGrid = nullptr;
    CGenJournalGrid* glGrid = nullptr;
    QLineEdit* remainingEdit = nullptr;

private:
    bool saveEntry();
    void appendRow(const QString& property, const QString& unit, const QString& tenant, const QString& amount,
                   int rowKey, int tenantId);

    int m_defaultBank = 0;
    // The save tells of a read back that failed in its own words.
    bool m_readingBack = false;
};
