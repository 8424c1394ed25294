#pragma once
// The "Charges" tab of the tenant information page, in its plain form: the
// rent, parking and other charges (the other charge is the CAM charge of a
// commercial unit), whether the parking charge follows the tenant's parking
// spots, the residential rent discount, and the tenant's charge list (shown,
// not edited). It reads its fields from the tenant row and gives the page
// its part of the tenant row's SET list; it writes no rows of its own.
//
//   CRentTab* rent = new CRentTab(&session, page);
//   rent->tenant = 12; rent->unit = 7; rent->building = 3; rent->mode = 1;
//   rent->MakeFromRow(row);
//   connect(rent, &CRentTab::totalsChanged, page, &Page::showTotals);
//   statement += rent->GetWriteData();

#include "core/records/sql_fragment.h"

#include <QWidget>
#include <vector>

class CGridCtrl;
class CParsedEdit;
class CRow;
class DBPERM;
class QCheckBox;
class QLabel;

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
    // Sent by the tab: the discount ratio.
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

    // The charges of the tenant row; an empty row (a new tenant) clears them.
    // Reloads the charge list of `tenant`. Always true.
    virtual bool MakeFromRow(const CRow& row);
    // ", RentCharge = ..." and the other columns of the tab.
    virtual ht::SqlFragment GetWriteData() const;

    // The fields as they stand, every charge of the list counted.
    ChargeTotals Collect() const;
    // Sends the totals to the page (totalsChanged), then tells it that the
    // charges were worked out again (recalculated). Does nothing while it runs.
    void RecalcCharges();
    // The parking edit is disabled while the parking charge follows the spots.
    void UpdateTotals();
    // From the page's roommate update: with `separateCharges` the rent is what
    // the roommates' own charges (`roommateSum`) leave after the other charges,
    // and cannot be edited; otherwise it is edited as usual.
    void OnRoommateTotal(bool separateCharges, double roommateSum);

    bool followsSpots() const;
    void setFollowsSpots(bool follows);
    QString parkingText() const;
    void setParkingText(const QString& text);
    // Whether the tab offers the rent discount (residential units).
    virtual bool hasDiscount() const { return true; }
    // Whether "Discount Rent" is ticked on a tab that offers it.
    bool discountsRent() const;
    CGridCtrl* chargeList() const { return m_charges; }

signals:
    void totalsChanged(const ChargeTotals& totals);
    void recalculated();

protected:
    // Names the other charge's caption (the commercial tab: "CAM Charge").
    void setOtherCaption(const QString& caption);
    double discountRatio() const;
    // The discounted amount shows while the rent is discounted.
    void showDiscount();

private:
    void loadCharges();

    CParsedEdit* m_rent = nullptr;
    CParsedEdit* m_parking = nullptr;
    CParsedEdit* m_other = nullptr;
    QLabel* m_otherCaption = nullptr;
    QCheckBox* m_followsSpots = nullptr;
    QCheckBox* m_discountRent = nullptr;
    QLabel* m_discountedCaption = nullptr;
    CParsedEdit* m_discounted = nullptr;
    CGridCtrl* m_charges = nullptr;
    int m_loadedDiscountUse = 0;
    bool m_recalculating = false;
};

// The commercial unit's "Charges" tab: the other charge is the CAM charge and
// there is no rent discount (the stored discount use is written back as loaded).
class CCommercialRentTab : public CRentTab {
    Q_OBJECT

public:
    explicit CCommercialRentTab(DBPERM* session, QWidget* parent = nullptr);
    bool hasDiscount() const override { return false; }
};
