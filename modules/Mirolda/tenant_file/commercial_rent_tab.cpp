/*
 * Adapts the charges tab to commercial units: the other charge becomes a read-only amount that the
 * CAM calculator fills in. The CAM lines are loaded with the tenant row, changed in memory by the
 * calculator and written back in AfterSave. m_linesRead ties these steps together: after a failed
 * read, both the calculator and the save refuse to work on the empty list.
 */
#include "modules/Mirolda/tenant_file/commercial_rent_tab.h"

#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "modules/Mirolda/leases/cam_calculator_dlg.h"
#include "platform/prompt_service.h"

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
    ShowDiscount();
}

bool CCommercialRentTab::MakeFromRow(const CRow& row)
{
    CRentTab::MakeFromRow(row);
    // The previous tenant's lines go first, so a failed read leaves an empty list and not another
    // tenant's lines.
    m_lines.clear();
    m_linesRead = true;
    if (!session)
        return true;
    if (std::optional<CamLines> lines = mirolda::loadCamLines(*session, tenant, QDate::currentDate())) {
        m_lines = std::move(*lines);
    } else {
        // Saved from an empty list, the tenant's stored lines would all be deleted.
        m_linesRead = false;
        tellLinesUnread();
    }
    return true;
}

bool CCommercialRentTab::AfterSave()
{
    // The base tab's rows are written before the CAM lines, and a failure in either makes the
    // whole step fail.
    if (!m_linesRead || !CRentTab::AfterSave())
        return false;
    return mirolda::writeCamLines(*session, m_lines, tenant);
}

void CCommercialRentTab::tellLinesUnread()
{
    ht::PromptService::show(tr("The tenant's CAM lines could not be read; the tenant information cannot be saved "
                               "until the tenant file is opened again."),
                            ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
}

void CCommercialRentTab::OnCamCalculator()
{
    if (!m_linesRead) {
        tellLinesUnread();
        return;
    }
    QString charge = otherEdit()->text();
    // The charge and m_lines go in as they stand and are taken over when the calculator returns
    // true; otherwise the edit keeps its text.
    if (!RunCamCalculator(session, unit, this, charge, m_lines))
        return;
    // The edit's change works the page's totals out again.
    otherEdit()->setText(charge);
}
