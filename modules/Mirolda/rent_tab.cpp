/*
 * Edits a tenancy's rent, parking and extra charge with an optional discount, and lists its
 * further charges from chargetenant. MakeFromRow() loads the fields and reads the charges by
 * tenant, which must be set before; GetWriteData() turns the fields back into SQL assignments. A
 * text change in one of the three charge fields runs RecalcCharges(), which gathers the values
 * through Collect() and sends them out by signal. m_recalculating blocks that path during a load
 * or a running recalculation. The database holds the discount as a ratio and the field shows an
 * amount, so loading and writing convert between them.
 */
#include "modules/Mirolda/rent_tab.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include <cmath>
#include <numeric>

namespace {

// The ratio reported when the discount is on but the fields yield none.
constexpr double kRentNoUsableDiscount = 0.98;

CParsedEdit* rentAmountEdit(const char* name, QWidget* parent)
{
    auto* edit = new CParsedEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    // The text is set before the constructor connects the field, so building the tab sets off no
    // recalculation.
    edit->setText(QStringLiteral("0.00"));
    return edit;
}

QString rentMoney(double value) { return QString::asprintf("%.2f", value); }

}  // namespace

double ChargeTotals::chargeSum() const { return std::accumulate(charges.begin(), charges.end(), 0.0); }

CRentTab::CRentTab(DBPERM* db, QWidget* parent) : QWidget(parent), session(db)
{
    setObjectName(QStringLiteral("rentTab"));
    auto* layout = new QGridLayout(this);
    m_rent = rentAmountEdit("rentCharge", this);
    m_parking = rentAmountEdit("parkingCharge", this);
    m_other = rentAmountEdit("otherCharge", this);
    m_otherCaption = new QLabel(QStringLiteral("Extra Charge"), this);
    m_followsSpots = new QCheckBox(QStringLiteral("Set to total of parking spots"), this);
    m_followsSpots->setObjectName(QStringLiteral("autoSetParking"));
    m_discountRent = new QCheckBox(QStringLiteral("Discount Rent"), this);
    m_discountRent->setObjectName(QStringLiteral("discountRent"));
    m_discountedCaption = new QLabel(QStringLiteral("Discounted Amt"), this);
    m_discounted = rentAmountEdit("discountedAmount", this);
    m_charges = new CGridCtrl(this);
    m_charges->setObjectName(QStringLiteral("charges"));
    m_charges->SetColumnCount(3);
    m_charges->SetFixedRowCount(1);
    m_charges->SetRowCount(1);
    m_charges->SetItemText(0, 1, QStringLiteral("Amount"));
    m_charges->SetItemText(0, 2, QStringLiteral("Charge"));
    // Column 0 has no width; it carries each charge's ID as item data.
    m_charges->SetColumnWidth(0, 0);
    m_charges->Attach();

    layout->addWidget(new QLabel(QStringLiteral("Rent Charge"), this), 0, 0);
    layout->addWidget(m_rent, 0, 1);
    layout->addWidget(m_discountRent, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Parking Charge"), this), 1, 0);
    layout->addWidget(m_parking, 1, 1);
    layout->addWidget(m_followsSpots, 1, 2);
    layout->addWidget(m_otherCaption, 2, 0);
    layout->addWidget(m_other, 2, 1);
    layout->addWidget(m_discountedCaption, 3, 0);
    layout->addWidget(m_discounted, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Bonuses/Charges"), this), 4, 0);
    layout->addWidget(m_charges, 5, 0, 1, 3);
    layout->setRowStretch(5, 1);

    for (CParsedEdit* edit : {m_rent, m_parking, m_other})
        connect(edit, &QLineEdit::textChanged, this, &CRentTab::RecalcCharges);
    // setChecked() does not emit clicked, so code that sets these boxes has to call UpdateTotals()
    // or showDiscount() itself.
    connect(m_followsSpots, &QCheckBox::clicked, this, &CRentTab::UpdateTotals);
    connect(m_discountRent, &QCheckBox::clicked, this, &CRentTab::showDiscount);
    showDiscount();
}

void CRentTab::setOtherCaption(const QString& caption) { m_otherCaption->setText(caption); }

bool CRentTab::MakeFromRow(const CRow& row)
{
    // The earlier value is restored, not simply false: after a load made during a recalculation
    // the guard stays on, and the RecalcCharges() call at the end does nothing.
    const bool recalculating = m_recalculating;
    m_recalculating = true;  // one recalculation once every field is in
    if (row.IsEmpty()) {
        for (CParsedEdit* edit : {m_rent, m_parking, m_other, m_discounted})
            edit->setText(QStringLiteral("0.00"));
        m_discountRent->setChecked(false);
        m_followsSpots->setChecked(false);
        m_loadedDiscountUse = 0;
    } else {
        const double rent = row("RentCharge").doubleVal();
        const double parking = row("ParkingCharge").doubleVal();
        m_rent->setText(rentMoney(rent));
        m_parking->setText(rentMoney(parking));
        m_other->setText(rentMoney(row("ExtraCharge").doubleVal()));
        // Where hasDiscount() is false the box stays unticked whatever the row says, and
        // GetWriteData() writes this value back unchanged.
        m_loadedDiscountUse = row("discountuse").intVal();
        m_discountRent->setChecked(hasDiscount() && m_loadedDiscountUse != 0);
        // The ratio applies to rent and parking together, not to the extra charge: (900.00 +
        // 100.00) * 0.95 shows 950.00.
        m_discounted->setText(CNumber::toString((rent + parking) * row("DiscountRent").doubleVal(), 2));
        // A null or empty value leaves the box as it was.
        const CValue autoSet = row("AutoSetParking");
        if (!autoSet.isNull() && !autoSet.str().isEmpty())
            m_followsSpots->setChecked(autoSet.intVal() != 0);
    }
    m_recalculating = recalculating;
    // The charges are loaded before RecalcCharges(), because Collect() reads them from the grid.
    loadCharges();
    showDiscount();
    UpdateTotals();
    RecalcCharges();
    return true;
}

void CRentTab::loadCharges()
{
    // Cutting back to the heading row drops the previous tenant's charges even when the next test
    // returns early.
    m_charges->SetRowCount(1);
    if (!session || tenant <= 0)
        return;
    CResultSet result =
        session->MakeResultSet(ht::trustedSql("SELECT ID, name, Amount FROM chargetenant WHERE TenantID = ")
                                   + ht::sqlNumber(tenant) + ht::trustedSql(" ORDER BY ID"),
                               this);
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        const int r = m_charges->InsertRow(QString());
        m_charges->SetItemText(r, 1, rentMoney(row("Amount").doubleVal()));
        m_charges->SetItemText(r, 2, row("name").str());
        m_charges->SetItemData(r, 0, row("ID").intVal());
    }
}

// The fragment begins with a comma, so it has to follow another assignment in the caller's
// statement.
ht::SqlFragment CRentTab::GetWriteData() const
{
    const double rent = CNumber::parseDouble(m_rent->text());
    const double parking = CNumber::parseDouble(m_parking->text());
    double discount = 0.0;
    // The reverse of the load: 950.00 / (900.00 + 100.00) = 0.95. A sum within half a cent of zero
    // cannot be divided by, and 0 is written then.
    if (hasDiscount() && m_discountRent->isChecked() && std::fabs(rent + parking) > 0.005)
        discount = CNumber::parseDouble(m_discounted->text()) / (rent + parking);
    const int discountUse = hasDiscount() ? (m_discountRent->isChecked() ? 1 : 0) : m_loadedDiscountUse;
    // Seven decimals keep the ratio fine enough to give the same cents on the next load: on a base
    // of 1000.00 the rounding shifts the amount by at most 0.00005.
    return ht::trustedSql(", MaximumRent = ") + ht::sqlNumber(rent, 2) + ht::trustedSql(", RentCharge = ")
        + ht::sqlNumber(rent, 2) + ht::trustedSql(", ParkingCharge = ") + ht::sqlNumber(parking, 2)
        + ht::trustedSql(", ExtraCharge = ") + ht::sqlNumber(CNumber::parseDouble(m_other->text()), 2)
        + ht::trustedSql(", discountrent = ") + ht::sqlNumber(discount, 7) + ht::trustedSql(", AutoSetParking = ")
        + ht::sqlNumber(m_followsSpots->isChecked()) + ht::trustedSql(", discountuse = ") + ht::sqlNumber(discountUse);
}

ChargeTotals CRentTab::Collect() const
{
    ChargeTotals totals;
    totals.rent = CNumber::parseDouble(m_rent->text());
    totals.parking = CNumber::parseDouble(m_parking->text());
    totals.other = CNumber::parseDouble(m_other->text());
    // Here the discount is an amount of money; RecalcCharges() replaces it with a ratio in the
    // totals it sends.
    totals.discount = hasDiscount() && m_discountRent->isChecked() ? CNumber::parseDouble(m_discounted->text()) : 0.0;
    const int rows = m_charges->GetRowCount();
    totals.charges.reserve(size_t(rows));
    // Entry 0 stands for the heading row, so an index into charges equals the grid row, and its
    // 0.0 does not affect chargeSum(). Charges of 25.00 and 10.00 give 0, 25, 10.
    for (int r = 0; r < rows; ++r)
        totals.charges.push_back(r == 0 ? 0.0 : CNumber::parseDouble(m_charges->GetItemText(r, 1)));
    return totals;
}

bool CRentTab::discountsRent() const { return hasDiscount() && m_discountRent->isChecked(); }

double CRentTab::discountRatio() const
{
    // 1.0 means the full charge, with nothing taken off.
    if (!hasDiscount() || !m_discountRent->isChecked())
        return 1.0;
    const double base = CNumber::parseDouble(m_rent->text()) + CNumber::parseDouble(m_parking->text());
    if (std::fabs(base) <= 0.005)
        return kRentNoUsableDiscount;
    const double ratio = CNumber::parseDouble(m_discounted->text()) / base;
    // 950.00 on a base of 1000.00 gives 0.95. An amount of 0.00 counts as not filled in and gives
    // 0.98, so ticking the box before typing an amount does not report a ratio of zero.
    return ratio == 0.0 ? kRentNoUsableDiscount : ratio;
}

void CRentTab::RecalcCharges()
{
    // A receiver of the signals may change the charge fields, which calls this method again; the
    // guard ends that circle.
    if (m_recalculating)
        return;
    m_recalculating = true;
    ChargeTotals totals = Collect();
    totals.discount = discountRatio();
    emit totalsChanged(totals);
    emit recalculated();
    m_recalculating = false;
}

// No totals are computed here: the parking field is locked while the box is ticked, so the user
// cannot type over it.
void CRentTab::UpdateTotals() { m_parking->setEnabled(!m_followsSpots->isChecked()); }

void CRentTab::OnRoommateTotal(bool separateCharges, double roommateSum)
{
    m_rent->setEnabled(!separateCharges);
    if (!separateCharges)
        return;
    const ChargeTotals totals = Collect();
    // The rent is what remains of the roommates' sum: 1200.00 less charges of 35.00, an extra
    // charge of 20.00 and parking of 45.00 gives 1100.00. A changed text runs RecalcCharges()
    // unless one is already under way.
    m_rent->setText(rentMoney(roommateSum - totals.chargeSum() - totals.other - totals.parking));
}

bool CRentTab::followsSpots() const { return m_followsSpots->isChecked(); }

void CRentTab::setFollowsSpots(bool follows)
{
    m_followsSpots->setChecked(follows);
    UpdateTotals();
}

QString CRentTab::parkingText() const { return m_parking->text(); }

// A text that differs from the present one sets off RecalcCharges(), just as typing does.
void CRentTab::setParkingText(const QString& text) { m_parking->setText(text); }

void CRentTab::showDiscount()
{
    // Hiding the amount does not clear it; Collect() and GetWriteData() ignore it by testing the
    // box.
    const bool shown = hasDiscount() && m_discountRent->isChecked();
    m_discountedCaption->setVisible(shown);
    m_discounted->setVisible(shown);
    m_discountRent->setVisible(hasDiscount());
}

CCommercialRentTab::CCommercialRentTab(DBPERM* db, QWidget* parent) : CRentTab(db, parent)
{
    setOtherCaption(QStringLiteral("CAM Charge"));
    // The base constructor has already called this, but at that point no override of this class
    // could be reached, so it runs again now that the object is a CCommercialRentTab.
    showDiscount();
}
