#include "modules/Mirolda/tenant_file/commercial_rent_tab.h"

#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "modules/Mirolda/leases/cam_calculator_dlg.h"

#include <QDate>
#include <QGridLayout>

CCommercialRentTab::CCommercialRentTab(DBPERM* db, QWidget* parent) : CRentTab(db, parent)
{
    setObjectName(QStringLiteral("commercialRentTab"));
    setOtherCaption(QStringLiteral("CAM Charge"));
    // The charge is the calculator's sum of the CAM lines.
    otherEdit()->setReadOnly(true);
    m_camLink = new CWndHyperlink(this);
    m_camLink->setObjectName(QStringLiteral("camCalculatorLink"));
    m_camLink->setText(QStringLiteral("CAM Calculator"));
    m_camLink->PositionWindow();
    // Under the CAM charge, where the residential tab has its discounted amount.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_camLink, 3, 2, Qt::AlignLeft | Qt::AlignTop);
    connect(m_camLink, &CWndHyperlink::notifyParent, this, [this](int code) {
        if (code == CWndHyperlink::kIncompleteTarget)
            OnCamCalculator();
    });
    showDiscount();
}

bool CCommercialRentTab::MakeFromRow(const CRow& row)
{
    CRentTab::MakeFromRow(row);
    m_lines.clear();
    if (session)
        m_lines = mirolda::loadCamLines(*session, tenant, QDate::currentDate());
    return true;
}

bool CCommercialRentTab::AfterSave(int savedTenant)
{
    if (!CRentTab::AfterSave(savedTenant))
        return false;
    return mirolda::writeCamLines(*session, m_lines, savedTenant);
}

void CCommercialRentTab::OnCamCalculator()
{
    QString charge = otherEdit()->text();
    if (!RunCamCalculator(session, unit, this, charge, m_lines))
        return;
    // The edit's change works the page's totals out again.
    otherEdit()->setText(charge);
}
