#pragma once
// The main information page of the tenant file: who lives in the unit (the
// occupants list, with exactly one present primary occupant), the unit's
// charges and lease on two sub-tabs, the tenant's balance and monthly totals,
// and "Add Transaction". It is never made itself: the residential and the
// commercial page derive from it and choose their sub-tabs.
//
// Transactions entered before the tenancy is saved (a move-in) are queued on
// the page and posted by AfterSave inside the save's transaction; they leave
// the queue only when that transaction commits, so a failed save keeps them
// for the next one. A load of the same move-in keeps them; a load of another
// unit or tenancy drops them once the user agreed. Without the module "Transactions" nothing is posted and a
// save that holds queued postings fails.

#include "controls/people/people_hosts.h"
#include "core/accounting/transaction.h"
#include "modules/Mirolda/tenant_file/rent_tab.h"
#include "modules/Mirolda/tenant_file/tenant_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/ole_date_time.h"

#include <vector>

class CFormHyperlink;
class CLeaseTab;
class CTenantHistory;
class CTenantPeople;
class CTransactionButton;
class QLabel;
class QTabWidget;
class QVBoxLayout;

// What the parking page and the information page exchange about the parking
// charge: whether it follows the tenant's spots, the charge, and the share of
// rent and parking that is left after the discount.
struct ParkingChargeSync {
    bool followsSpots = false;
    double parking = 0.0;
    double discountRatio = 0.0;
};

class CTenantInfo1 : public CTenantPage, public ht::OccupantsHost, public mirolda::InformationPageLink {
    Q_OBJECT

public:
    static QString modeName(int mode);

    // The page base's operations.
    ht::SqlFragment GetWriteData() override;
    QString Validate() override;
    bool MakeFromRow(CRow row) override;
    bool AfterSave() override;
    bool OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardFinish() override;

    // The occupants list's mode: 1 here.
    virtual int GetPeopleFlags() const { return 1; }
    // The unit's charges, balance and occupants and the primary tenant's
    // particulars, for letters ("unit" and "tenant" groups).
    void AddMergeFields(CRow row, MergeMenuContext* context) override;

    // The charges as the rent tab holds them, every charge of its list counted.
    ChargeTotals collectTotals() const;
    // "Total Monthly" and "Monthly w/Other" from the rent tab's totals.
    void showTotals(const ChargeTotals& totals);
    // The rent tab works its totals out again (what another page asks after a change).
    void recomputeTotals();
    ParkingChargeSync parkingCharge() const;
    void setParkingCharge(const ParkingChargeSync& sync);
    // The balance label follows the tenant's ledger.
    void followLedger(CTenantHistory* ledger);
    void showBalance(double balance);
    // "Add Transaction" after a code was chosen on its button.
    void addTransaction();

    int occupantsUnitId() override { return m_nUnit; }

    void setPendingPerson(int personId) override { m_pendingPerson = personId; }
    bool sameUnit() const override { return m_sameUnit; }
    void setFutureMoveOut(const COleDateTime& date) override { m_moveOut = date; }
    void resetRentTab() override;
    void reloadFutureChanges() override;
    QString primaryOccupantEmail() const override;
    bool mayDropQueuedPostings(int movingInto) override;

    QString balanceText() const { return m_balance; }
    // Transactions waiting for the tenancy's save, in the order they came.
    const std::vector<TRANSACTION>& queuedTransactions() const { return m_queued; }
    CTenantPeople* occupants() const { return m_occupants; }
    CRentTab* rentTab() const { return m_rentTab; }
    CLeaseTab* leaseTab() const { return m_leaseTab; }

protected:
    // The derived page gives the sub-tabs it made (owned by the page from then on).
    CTenantInfo1(int mode, CRentTab* rentTab, CLeaseTab* leaseTab, QWidget* parent = nullptr);
    // Where a derived page puts controls of its own, under the occupants list.
    QVBoxLayout* extraControls() const { return m_extra; }
    // The charges of the present occupants.
    double occupantChargeSum() const;

private:
    // The caption and header text of the page's mode.
    void applyModeTexts();
    // Whether the page may be left through a link or saved; tells why not.
    bool mayLeave();
    void setBalanceText(const QString& text);
    // Posts the queued transactions as the saved tenancy's; false when they could not be.
    bool postQueued(int primaryPerson);

    CFormHyperlink* m_parkingLink = nullptr;
    CFormHyperlink* m_otherLink = nullptr;
    QString m_balance = QStringLiteral("$0.00");
    QLabel* m_balanceLabel = nullptr;
    QLabel* m_totalMonthly = nullptr;
    QLabel* m_monthlyWithOther = nullptr;
    CTenantPeople* m_occupants = nullptr;
    long m_pendingPerson = 0;
    std::vector<TRANSACTION> m_queued;
    int m_queuedFor = 0;  // the unit the queued postings were entered for
    CTransactionButton* m_transactionButton = nullptr;
    CRentTab* m_rentTab = nullptr;
    CLeaseTab* m_leaseTab = nullptr;
    QTabWidget* m_subTabs = nullptr;
    QLabel* m_moveOutLabel = nullptr;
    COleDateTime m_moveOut;
    bool m_sameUnit = true;
    QVBoxLayout* m_extra = nullptr;
    QLabel* m_header = nullptr;
};
