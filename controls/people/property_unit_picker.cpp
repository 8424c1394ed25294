/*
 * Lets the user pick a property and one of its units, and keeps the ids and shown texts as members
 * for the caller. OnInitDialog fills the property box and selects the starting values; each change
 * of property then rebuilds the unit box. The id members hold the starting choice until OnOK
 * replaces them with the selected one.
 */
#include "controls/people/property_unit_picker.h"

#include "core/db/dbperm.h"
#include "core/text/number.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <map>

namespace {

const QString kPickerNone = QStringLiteral("[None]");

// The shown text of the selected entry; "None" when there is none to read.
QString pickerShownText(const CDBList& box)
{
    return box.currentIndex() >= 0 ? box.itemText(box.currentIndex()) : QStringLiteral("None");
}

}  // namespace

// The two boxes are members and also children of the dialog. That works because members are
// destroyed before the QWidget base deletes its remaining children, so neither box is deleted
// twice.
CBuildingUnitDlg::CBuildingUnitDlg(DBPERM* db, int propertyId, int unitId, int companyId, QWidget* parent)
    : ht::Dialog(parent), m_nBuildingID(propertyId), m_nUnitID(unitId), m_nCompanyID(companyId), m_pDB(db),
      m_cBuilding(this), m_cUnit(this)
{
    setWindowTitle(tr("Select Property & Unit"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Property"), this), 0, 0);
    layout->addWidget(&m_cBuilding, 0, 1);
    layout->addWidget(new QLabel(tr("Unit"), this), 1, 0);
    layout->addWidget(&m_cUnit, 1, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBuildingUnitDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBuildingUnitDlg::reject);
    // Virtual, so that a derived dialog's own handler runs.
    connect(&m_cBuilding, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCbnSelchangeCombo1();
    });
    setMinimumWidth(320);
}

bool CBuildingUnitDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    // Ids below 1 become -1, the value stored with the "[None]" row, so that row is the one
    // selected for them.
    if (m_nBuildingID < 1)
        m_nBuildingID = -1;
    if (m_nUnitID < 1)
        m_nUnitID = -1;

    // The list is limited to one company only with a company id above 0, a session and a
    // "hide_buildings" option other than "0". In other cases companyid is sent as -1.
    const bool byCompany = m_nCompanyID > 0 && m_pDB
        && m_pDB->options.value(QStringLiteral("hide_buildings")) != QLatin1String("0");
    std::map<QString, QString> restrictions{
        {QStringLiteral("companyid"), byCompany ? CNumber::toString(m_nCompanyID, 0) : QStringLiteral("-1")}};
    m_cBuilding.SetData(m_pDB, restrictions, false);
    m_cBuilding.insertItem(0, kPickerNone);
    m_cBuilding.SetItemData(0, -1);
    m_cBuilding.SetCurSelData(m_nBuildingID, 0);

    // Called directly to fill the units for the starting property; being virtual, it runs a
    // derived dialog's version.
    OnCbnSelchangeCombo1();
    return true;
}

// Rebuilds the unit list. Without a property only "[None]" is offered.
void CBuildingUnitDlg::OnCbnSelchangeCombo1()
{
    m_cUnit.clear();
    const CDBItem* property = m_cBuilding.currentIndex() >= 0 ? m_cBuilding.GetCurData() : nullptr;
    const int propertyId = property ? property->GetID() : -1;
    // Every unit of the property, occupied or vacant.
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), CNumber::toString(propertyId, 0)},
                                            {QStringLiteral("inunit"), QStringLiteral("3")}};
    if (propertyId > 0)
        m_cUnit.SetData(m_pDB, restrictions, true);
    m_cUnit.insertItem(0, kPickerNone);
    m_cUnit.SetItemData(0, -1);
    m_cUnit.SetCurSelData(m_nUnitID, 0);
    // The starting unit may not belong to the new property. If unit 12 is not found there,
    // "[None]" is selected; m_nUnitID is still 12, so going back to the first property looks for
    // it again.
    if (m_cUnit.currentIndex() < 0 || !m_cUnit.GetCurData())
        m_cUnit.SetCurSelData(-1, 0);
}

// Without a property the dialog stays open. A missing unit is accepted and stored as 0, not as the
// -1 used inside the boxes.
void CBuildingUnitDlg::OnOK()
{
    const CDBItem* property = m_cBuilding.currentIndex() >= 0 ? m_cBuilding.GetCurData() : nullptr;
    if (!property)
        return;
    const CDBItem* unit = m_cUnit.currentIndex() >= 0 ? m_cUnit.GetCurData() : nullptr;
    m_nBuildingID = property->GetID();
    m_nUnitID = unit ? unit->GetID() : 0;
    const QString propertyText = pickerShownText(m_cBuilding);
    const QString unitText = pickerShownText(m_cUnit);
    if (unit) {
        m_sBuilding = propertyText;
        m_sUnit = unitText;
        // Unit first, then property: "101" and "Maple" give "101-Maple". Without a unit the result
        // is the property text alone.
        m_sResult = unitText + QLatin1Char('-') + propertyText;
    } else {
        m_sResult = propertyText;
        m_sBuilding = propertyText;
    }
    ht::Dialog::OnOK();
}
