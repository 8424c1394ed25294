/*
 * Gives the tenant file's pages their shared behaviour: filling the property and unit boxes,
 * reacting to a new choice and passing wizard steps to the sheet. A new property only relists the
 * units, while a new unit may save the current tenancy and then loads another through the sheet.
 * The session, property and unit have to be set before ensureCreated, because OnInitDialog fills
 * the boxes from them.
 */
#include "modules/Mirolda/tenant_file/tenant_page.h"

#include "controls/documents/merge_fields.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/prompt_service.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

void AddMenuItem(ht::FieldMap& values, QMenu* popup, int id, const QString& name, const QString& text,
                 const QString& value)
{
    ht::AddMenuItem(values, popup, id, name, text, value);
}

void CTenantPage::AddMergeFields(CRow, MergeMenuContext*) {}

CTenantPage::CTenantPage(int mode, const QString& caption, QWidget* parent)
    : QWidget(parent), m_nMode(mode), propertyBox(new CDBCBox<BUILDING>(this)), unitBox(new CDBCBox<APT>(this))
{
    setWindowTitle(caption);
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    unitBox->setObjectName(QStringLiteral("unitBox"));
    // Through the virtual table, so each page's own handling runs.
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnBuildingChanged();
    });
    connect(unitBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnUnitChanged();
    });
}

// The defaults from here to OnModeMessage are neutral: empty results add no columns and report no
// error, true lets a load or save go on, and 0 means not handled.
ht::SqlFragment CTenantPage::GetWriteData() { return {}; }

QString CTenantPage::Validate() { return QString(); }

bool CTenantPage::MakeFromRow(CRow) { return true; }

bool CTenantPage::AfterSave() { return true; }

bool CTenantPage::UpdateData(bool) { return true; }

int CTenantPage::OnModeMessage() { return 0; }

// Modes 0, 2 and 3 share one filter, so a switch among them leaves the unit list current; a switch
// to or from mode 1 outdates it.
QString CTenantPage::unitsFilter() const { return m_nMode == 1 ? QStringLiteral("1") : QStringLiteral("3"); }

void CTenantPage::addHeaderTitle(QVBoxLayout* layout, const QString& title)
{
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("headerTitle"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
}

void CTenantPage::enableForMode()
{
    propertyBox->setEnabled(m_nMode == 1);
    unitBox->setEnabled(m_nMode == 1);
    if (parkingCaption)
        parkingCaption->setEnabled(m_nMode != 2);
}

void CTenantPage::ensureCreated()
{
    if (m_created)
        return;
    // Set before the call, so a nested ensureCreated during OnInitDialog does not start it again.
    m_created = true;
    OnInitDialog();
}

bool CTenantPage::OnInitDialog()
{
    if (!m_pDB)
        return true;
    propertyBox->SetData(m_pDB, true);
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_nBuilding)},
                                            {QStringLiteral("inunit"), unitsFilter()}};
    unitBox->SetData(m_pDB, restrictions, false);
    // Recorded with each fill of the unit box, because unitListOutdated compares against it.
    m_unitsListed = unitsFilter();
    propertyBox->SetCurSelData(m_nBuilding, 0);
    if (unitBox->GetData() != m_nUnit)
        unitBox->SetCurSelData(m_nUnit, 0);
    if (m_nMode == 2 && parkingCaption)
        parkingCaption->setEnabled(false);
    return true;
}

void CTenantPage::OnSetActive()
{
    if (sheet)
        sheet->pageShown();
}

void CTenantPage::OnBuildingChanged()
{
    if (propertyBox->currentIndex() < 0 || !m_pDB)
        return;
    // The box's choice is used here; m_nBuilding still names the property of the loaded tenancy.
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(propertyBox->GetData())},
                                            {QStringLiteral("inunit"), unitsFilter()}};
    unitBox->SetData(m_pDB, restrictions, false);
    m_unitsListed = unitsFilter();
}

void CTenantPage::OnUnitChanged()
{
    // Choosing the unit already loaded asks nothing.
    if (unitBox->currentIndex() < 0 || !unitBox->GetCurData() || unitBox->GetData() == m_nUnit || !sheet)
        return;
    const int answer =
        ht::PromptService::show(tr("Would you like to save the changes you made to unit %1 ?").arg(m_sUnitName),
                                ht::PromptButtons::YesNoCancel, ht::PromptIcon::Question, sheet->sheetWindow(),
                                tr("Question"));
    if (answer == ht::IDCANCEL)
        return;
    // A save that was not written leaves this unit loaded, with what the user typed.
    if (answer == ht::IDYES && !sheet->save())
        return;
    // With no property in the box (one it does not list), the load keeps the page's own: the box's -1
    // would mark every page as leaving the sheet.
    const int building = propertyBox->currentIndex() >= 0 ? propertyBox->GetData() : m_nBuilding;
    // On -1 the sheet has already switched back to the earlier page, which ran its OnSetActive;
    // another call would enter the page in the Back history again.
    if (sheet->loadBuildingAndRecord(building, unitBox->GetData()) != -1)
        OnSetActive();
    // The load marks a replaced information page with -1 but leaves it in place while it is shown,
    // so it is removed here as the last step.
    if (m_nBuilding == -1)
        sheet->removePage(this);
}

int CTenantPage::OnWizardNext() { return 0; }

int CTenantPage::loadOnNext(int building, int record)
{
    // Only kLoadKept holds the wizard on this page.
    return sheet && sheet->loadBuildingAndRecord(building, record) == mirolda::kLoadKept ? -1 : 0;
}

int CTenantPage::OnWizardBack()
{
    if (sheet)
        sheet->back();
    // The sheet has already chosen the page; 0 would make its onBack move one more tab to the
    // left.
    return -1;
}

bool CTenantPage::OnWizardFinish() { return sheet && sheet->save(); }
