#pragma once
// The "Other Information" page of the tenant file: the tenant's notes in
// their categories, and on further tabs the tenant's work orders, payments,
// security-deposit balances, custom fields, tenancy periods and ledger; the
// rent increase month, the last month's rent (LMR) credit with the interest
// it earned to date, the start date and, for a previous tenant, the move-out
// date. It adds its columns to the tenant's save and writes its notes,
// custom fields, periods and charge increase settings after the tenant row,
// inside the save's transaction.

#include "core/property/todo_param.h"
#include "modules/Mirolda/increases/increase_settings.h"
#include "modules/Mirolda/tenant_file/tenant_page.h"
#include "platform/ole_date_time.h"

#include <QPointer>

class CCustomFieldsGrid;
class CFormHyperlink;
class CFutureList;
class CNoteTabCtrl;
class CParsedEdit;
class CPaymentGrid;
class CSecurityDepositGrid;
class CTenantHistory;
class CTenantInfo1;
class CUnitHistoryGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class CTenantInfo2 : public CTenantPage {
    Q_OBJECT

public:
    explicit CTenantInfo2(int mode = 0, QWidget* parent = nullptr);

    ht::SqlFragment GetWriteData() override;
    bool MakeFromRow(CRow row) override;
    bool AfterSave() override;
    bool OnInitDialog() override;
    void OnSetActive() override;
    bool UpdateData(bool save) override;
    // The increase month, start date, new totals and LMR figures for letters.
    void AddMergeFields(CRow row, MergeMenuContext* context) override;

    // "&Start Date" as last taken from the page; null when none was entered.
    COleDateTime startDate() const { return m_startDate; }
    // Sets "&Start Date" and shows it once the page is made.
    void setStartDate(const COleDateTime& day);
    // The primary occupant's address, offered when a note is sent by e-mail.
    void setEmail(const QString& email);
    // The unit and the span of the tenant's account history, as the sheet's load sets them.
    struct AccountHistoryRange {
        int unit = 0;
        COleDateTime start;
        COleDateTime end;
    };
    void setAccountHistoryRange(int unit, const COleDateTime& start, const COleDateTime& end)
    {
        m_accountHistory = {unit, start, end};
    }
    const AccountHistoryRange& accountHistoryRange() const { return m_accountHistory; }
    // The month index the tenant's rent rises in (0 January), -1 none.
    int rentIncreaseMonth() const { return m_nMonth; }
    // The LMR credit set from elsewhere (a new LMR amount): not an edit of the
    // user's. 1 when the page shows it now, 0 while the page is not made.
    int setLmrCredit(const QString& amount);
    // "Increase Information": the rent increase dialog over the page's settings.
    void OnIncreaseInformation();
    // "Print Tenant Account History".
    void OnPrintHistory();
    // Recomputes "LMR To Date".
    void RecalcLmrToDate();
    // Hands the grids their session and loads them for the tenant.
    void attachGrids();

    const IncreaseSettings& increaseSettings() const { return m_increase; }
    CNoteTabCtrl* notes() const { return m_notes; }
    CUnitHistoryGrid* locations() const { return m_locations; }
    CSecurityDepositGrid* deposits() const { return m_deposits; }
    CTenantHistory* ledger() const { return m_history; }
    CCustomFieldsGrid* customFields() const { return m_customFields; }
    CParsedEdit* lmrCreditEdit() const { return m_lmrCredit; }
    QLineEdit* lmrToDate() const { return m_lmrToDate; }
    QComboBox* monthBox() const { return m_month; }
    QDateEdit* startDateEdit() const { return m_start; }
    QDateEdit* lastLmrDateEdit() const { return m_lastLmr; }
    QDateEdit* moveOutEdit() const { return m_moveOut; }
    QPushButton* increaseButton() const { return m_increaseButton; }

private:
    bool directLmr() const;
    COleDateTime dateOf(const QDateEdit* edit) const;
    void showDate(QDateEdit* edit, const COleDateTime& date);

    QLabel* m_header;
    CNoteTabCtrl* m_notes;
    QComboBox* m_month;
    CParsedEdit* m_lmrCredit;
    QLineEdit* m_lmrToDate;
    QDateEdit* m_start;
    QDateEdit* m_lastLmr;
    QDateEdit* m_moveOut;
    QLabel* m_moveOutLabel;
    QPushButton* m_increaseButton;
    CFormHyperlink* m_mainLink;
    CFormHyperlink* m_parkingLink;
    QWidget* m_printLink;

    QWidget* m_historyHolder;
    CTenantHistory* m_history = nullptr;  // made when the page is first shown
    CFutureList* m_workOrders;
    CPaymentGrid* m_payments;
    CCustomFieldsGrid* m_customFields;
    CSecurityDepositGrid* m_deposits;
    CUnitHistoryGrid* m_locations;
    QPointer<CTenantPage> m_followedBy;  // the information page that shows the ledger's balance

    QString m_sLmrCredit = QStringLiteral("0");
    int m_nMonth = -1;
    COleDateTime m_startDate;
    COleDateTime m_lastLmrDate;
    COleDateTime m_moveOutDate;
    COleDateTime m_loadedMoveOut;  // as read, to write the move-out only when changed
    bool m_lmrEdited = false;
    int m_province = 0;
    IncreaseSettings m_increase;
    TODOPARAM m_todo;
    AccountHistoryRange m_accountHistory;
    bool m_loading = false;
};
