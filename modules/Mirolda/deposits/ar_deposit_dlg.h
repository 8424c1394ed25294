#pragma once
// "AR Deposits": the tenant payments the office has received, entered as the
// lines of a deposit slip. The lines of one slip are a batch kept in
// tenanthistory_check under the deposit date, the company and the time the
// batch was first saved, so a slip can be entered in several goes, printed as
// the "Predeposit Slip" and finally processed: one bank deposit, a payment
// posted through "Transactions" per line (and an "LMR Deposit" for its LMR
// portion), the stored batch deleted, all in one transaction.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "platform/dialog.h"
#include "platform/ole_date_time.h"

class CGridCtrl;
class CParsedEdit;
class DBPERM;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class CARDeposit : public ht::Dialog {
    Q_OBJECT

public:
    CARDeposit(DBPERM* session, QWidget* parent);

    // The grid columns.
    enum Column { PropertyColumn, SuiteColumn, AmountColumn, LmrColumn, NameColumn, ExplanationColumn };

    // Finds the unit and its current tenant from the Suite text ("property-unit").
    void OnSuiteChanged();
    // F6, F7, F8 in Suite: the previous, current or future tenant of the unit found.
    void OnTenantKey(int key);
    void OnTypeChanged();
    // "OK": the entry becomes a line of the slip.
    void OnAddLine();
    void OnClear();
    void OnRemoveSelected();
    void OnDepositDateChanged();
    void OnCompanyChanged();
    void OnBatchChanged();
    void OnPrint();
    void OnProcess();
    void OnClose();

    DBPERM* session;
    QDateEdit* depositDate;
    CDBCBox<COMPANY>* companyBox;
    QLineEdit* suiteEdit;
    QComboBox* typeBox;
    CParsedEdit* amountEdit;
    CParsedEdit* lmrEdit;
    QLineEdit* nameEdit;
    QLineEdit* explanationEdit;
    QPushButton* okButton;
    QPushButton* clearButton;
    CGridCtrl* grid;
    QLineEdit* countEdit;
    QLineEdit* totalEdit;
    QPushButton* printButton;
    QPushButton* processButton;
    QPushButton* closeButton;
    QPushButton* removeButton;
    QComboBox* batchBox;
    QDateEdit* procDate;

protected:
    bool OnInitDialog() override;
    // Enter adds the line, as the default button does.
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillBatchBox();
    void loadBatch();
    // Stores the grid's lines as the batch at `batchIndex` of the box (a new
    // batch at 0), replacing what was stored under its key, in one
    // transaction. A new batch that got lines is then selected in the box.
    // False, after telling the user, when nothing was stored.
    bool saveBatch(int batchIndex);
    void refreshTotals();
    void refreshOk();
    // Selects `index` of the batch box without the selection-change handling.
    void selectBatch(int index);

    int m_nBuilding = 0;
    int m_nUnit = 0;
    int m_nTenant = 0;
    COleDateTime m_depositDate;
    bool m_bInit = false;
    int m_nCompany = 0;
    int m_nBatch = 0;
};
