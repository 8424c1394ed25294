#pragma once
// The "Charges" tab of the tenant information page: the rent, parking and
// extra charge (the extra charge is the CAM charge of a commercial unit),
// whether the parking charge follows the tenant's parking spots, the
// residential rent discount, the pre-authorised debit settings, the tenant's
// recurring charges (its charge list), the tenant's bank account (edited in
// the direct-banking module, "Bank Info" shown only where that module is) and
// the "Bonuses/Charges" link to the tenant's scheduled bonuses and charges.
// It gives the page its part of the tenant row's SET list; its own rows (the
// charges and the bank account) are written by AfterSave inside the page's
// save transaction.
//
//   CRentTab* rent = new CRentTab(&session, page);
//   rent->tenant = 12; rent->unit = 7; rent->building = 3; rent->mode = 1;
//   rent->MakeFromRow(row);
//   connect(rent, &CRentTab::totalsChanged, page, &Page::showTotals);
//   statement += rent->GetWriteData();
//   ... rent->tenant = savedTenant; if (!rent->AfterSave()) fail the save

#include "core/menu/export_menu.h"
#include "core/people/bank_info.h"
#include "core/records/sql_fragment.h"
#include "modules/Mirolda/tenant_file/tenant_charge_list.h"

#include <QWidget>
#include <vector>

class CFunctionHyperlink;
class CParsedEdit;
class CRow;
class DBPERM;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace mirolda {
class TenantSheetLink;
}

// The charges of a tenancy as the information page and its rent tab exchange
// them: one entry per row of the charge list, its header row 0 included
// (which carries 0), as many as the list holds.
struct ChargeTotals {
    double rent = 0.0;
    double parking = 0.0;
    double other = 0.0;
    // Subtracted in the monthly amount with other charges.
    double adjustment = 0.0;
    // Collected: the discounted amount when the rent is discounted, else 0.
    // Sent by the tab: the share of rent and parking the discounted amount
    // keeps, whether or not the rent is discounted.
    double discount = 0.0;
    std::vector<double> charges;
    std::vector<int> chargeIds;  // left as they are when the page collects

    double chargeSum() const;
};

class CRentTab : public QWidget {
    Q_OBJECT

public:
    explicit CRentTab(DBPERM* session, QWidget* parent = nullptr);

    // Set by the information page before each load and save.
    DBPERM* session = nullptr;
    int tenant = -5;
    int unit = 0;
    int building = 0;
    int mode = 1;
    mirolda::TenantSheetLink* sheet = nullptr;  // the parking page's spots, when it is there

    // Once, when the page is first shown: the charge list read again, "Bank
    // Info" only where the direct-banking module is, the link (not for a move-in or a former
    // tenant), and a move-in's parking following the spots.
    void OnInitDialog();
    // The charges and debit settings of the tenant row; an empty row (a new
    // tenant) clears them. Reloads the charge list of `tenant` and forgets the
    // bank account read so far. Always true.
    virtual bool MakeFromRow(const CRow& row);
    // ", MaximumRent = ..., RentCharge = ..." and the other columns of the tab.
    // A zero rent is asked about when the option "warn_on_zero_rent" is "1";
    // answered No, the rent columns keep their stored values.
    virtual ht::SqlFragment GetWriteData();
    // Writes the charge list and, once it was read through "Bank Info", the
    // bank account, for `tenant` (the host sets the saved tenancy first),
    // inside the save's transaction. False when a statement failed (the save
    // then fails as a whole).
    virtual bool AfterSave();
    // The scheduled bonuses and charges of the unit due within the month, as
    // the adjustment of the monthly amount with other charges.
    void LoadFutureChanges();
    // A new tenancy's direct-debit settings start afresh.
    void resetForNewTenant();

    // The fields as they stand, every charge of the list counted.
    ChargeTotals Collect() const;
    // Works out the discounted amount and the tax lines again and sends the
    // totals to the page (totalsChanged: the ticked charges counted); with the
    // parking page shown, takes the parking charge it makes; then tells the
    // page that the charges were worked out again (recalculated). Does nothing
    // while it runs, the page's answer included.
    virtual void RecalcCharges();
    // The parking edit is disabled while the parking charge follows the spots,
    // and then shows the spots' total (less the rent discount).
    void UpdateTotals();
    // The parking edit is disabled while the parking charge follows the spots;
    // the charge shown stays as it is.
    void enableParking();
    // From the page's roommate update: with `separateCharges` the rent is what
    // the roommates' own charges (`roommateSum`) leave after the other charges,
    // and cannot be edited; otherwise it is edited as usual.
    void OnRoommateTotal(bool separateCharges, double roommateSum);
    // "Bonuses/Charges": the module's bonus dialog for the tenant, then the
    // scheduled adjustment and the page's totals again.
    void OnLinkClicked(const EXPORTMENU* command);
    // "Bank Info": the bank password, the stored account, then its editor.
    void OnBankInfo();

    bool followsSpots() const;
    void setFollowsSpots(bool follows);
    QString parkingText() const;
    void setParkingText(const QString& text);
    // Whether the tab offers the rent discount (residential units).
    virtual bool hasDiscount() const { return true; }
    // Whether "Discount Rent" is ticked on a tab that offers it.
    bool discountsRent() const;
    // The share of rent and parking the tenant pays, as the save stores it
    // ("discountrent", seven decimals): 0 when the discount is not in use.
    double discountShare() const;
    CTenantChargeList* chargeList() const { return m_charges; }
    double scheduledAdjustment() const { return m_adjustment; }
    const BANKINFO& bankRecord() const { return m_bank; }

signals:
    void totalsChanged(const ChargeTotals& totals);
    void recalculated();

protected:
    // Names the other charge's caption (the commercial tab: "CAM Charge").
    void setOtherCaption(const QString& caption);
    // The other charge's edit (the commercial tab fills it from its calculator).
    CParsedEdit* otherEdit() const { return m_other; }
    double GetDiscountRatio() const;
    // The discounted amount shows while the rent is discounted.
    virtual void ShowDiscount();
    // The maximum debit amount can be edited while "Maximum" is ticked.
    virtual void EnableMaximum();

private:
    // The discounted amount keeps its share of rent and parking, the tax lines
    // follow the monthly total, and the page is sent the totals.
    void recalculateFigures();
    // With the parking page shown: the parking charge it makes (its spots less
    // the discount, or the charge typed there).
    void followParkingPage();

    CParsedEdit* m_rent = nullptr;
    CParsedEdit* m_parking = nullptr;
    CParsedEdit* m_other = nullptr;
    QLabel* m_otherCaption = nullptr;
    QCheckBox* m_followsSpots = nullptr;
    QCheckBox* m_discountRent = nullptr;
    QLabel* m_discountedCaption = nullptr;
    CParsedEdit* m_discounted = nullptr;
    CFunctionHyperlink* m_link = nullptr;
    CTenantChargeList* m_charges = nullptr;
    QPushButton* m_bankInfo = nullptr;
    QCheckBox* m_directDebit = nullptr;
    CParsedEdit* m_withdrawalDay = nullptr;
    QCheckBox* m_setAmount = nullptr;
    CParsedEdit* m_debitAmount = nullptr;
    QCheckBox* m_maximum = nullptr;
    QLineEdit* m_debitMaximum = nullptr;
    BANKINFO m_bank;
    double m_adjustment = 0.0;
    // Rent + parking at the last recalculation: the discounted amount keeps its share of it.
    double m_lastBase = 0.0;
    int m_loadedDiscountUse = 0;
    bool m_recalculating = false;
};
