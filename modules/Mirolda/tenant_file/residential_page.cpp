#include "modules/Mirolda/tenant_file/residential_page.h"

#include "controls/people/tenant_people.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "modules/Mirolda/tenant_file/lease_tab.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Columns of the occupants list.
constexpr int kRoommateTypeColumn = 5;
constexpr int kRoommateChargeColumn = 8;
constexpr int kRoommateBalanceColumn = 9;

}  // namespace

CResidentialInfo1::CResidentialInfo1(int mode, QWidget* parent)
    : CTenantInfo1(mode, new CRentTab(nullptr), new CLeaseTab(nullptr), parent)
{
    setObjectName(QStringLiteral("residentialInfo"));
    m_roommatesBox = new QCheckBox(QStringLiteral("Roommates"), this);
    m_roommatesBox->setObjectName(QStringLiteral("roommates"));
    m_separateBox = new QCheckBox(QStringLiteral("Separate Charges"), this);
    m_separateBox->setObjectName(QStringLiteral("separateCharges"));
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_roommatesBox);
    boxes->addWidget(m_separateBox);
    boxes->addStretch();
    extraControls()->addLayout(boxes);
    connect(m_roommatesBox, &QCheckBox::clicked, this, &CResidentialInfo1::updateRoommates);
    connect(m_separateBox, &QCheckBox::clicked, this, &CResidentialInfo1::updateRoommates);
    // Every change of the occupants (an edit, an addition, a removal) and every
    // recalculation of the charges hands the rent tab the roommates' sum; a load
    // does not, see MakeFromRow.
    connect(occupants(), &CTenantPeople::occupantsChanged, this, &CResidentialInfo1::updateRoommates);
    connect(rentTab(), &CRentTab::recalculated, this, &CResidentialInfo1::updateRoommates);
}

int CResidentialInfo1::roommatesValue() const
{
    if (!m_roommatesBox->isChecked())
        return 0;
    return m_separateBox->isChecked() ? 1 : 2;
}

void CResidentialInfo1::updateRoommates()
{
    if (m_updating)
        return;
    m_updating = true;
    const bool separate = m_roommatesBox->isChecked() && m_separateBox->isChecked();
    rentTab()->OnRoommateTotal(separate, occupantChargeSum());
    occupants()->setShownWidth(kRoommateBalanceColumn, separate ? 60 : 0);
    occupants()->setShownWidth(kRoommateChargeColumn, separate ? 60 : 0);
    occupants()->setShownWidth(kRoommateTypeColumn, separate ? 0 : 70);
    m_separateBox->setEnabled(m_roommatesBox->isChecked());
    m_updating = false;
}

QString CResidentialInfo1::Validate()
{
    QString result = CTenantInfo1::Validate();
    if (m_roommatesBox->isChecked() && m_separateBox->isChecked()) {
        const ChargeTotals totals = collectTotals();
        const double people = occupantChargeSum();
        const double total = totals.rent + totals.parking + totals.other + totals.chargeSum();
        if (std::fabs(people - total) >= 0.005)
            result = QStringLiteral("You have selected that this unit has roommates; the sum of the individual "
                                    "roommate charges is $%1, but the total charge is $%2. These two must be equal.")
                         .arg(ht::moneyText(people), ht::moneyText(total));
    }
    return result;
}

ht::SqlFragment CResidentialInfo1::GetWriteData()
{
    return ht::sql("?, Roommates = ?", CTenantInfo1::GetWriteData(), roommatesValue());
}

bool CResidentialInfo1::MakeFromRow(CRow row)
{
    // The base loads the occupants before the boxes below take the loaded
    // tenancy's state: the boxes of the tenancy shown before must not remake
    // the rent the loaded one brings.
    bool loaded = false;
    {
        // Held as during an update: nothing the load sets off runs one.
        const QScopedValueRollback<bool> loading(m_updating, true);
        loaded = CTenantInfo1::MakeFromRow(row);
    }
    if (loaded) {
        const int roommates = row("Roommates").intVal();
        m_roommatesBox->setChecked(roommates == 1 || roommates == 2);
        if (roommates == 1)
            m_separateBox->setChecked(true);
        else if (roommates == 2)
            m_separateBox->setChecked(false);
    }
    return loaded;
}

bool CResidentialInfo1::OnInitDialog()
{
    CTenantInfo1::OnInitDialog();
    updateRoommates();
    return true;
}

void CResidentialInfo1::OnSetActive()
{
    updateRoommates();
    CTenantInfo1::OnSetActive();
}
