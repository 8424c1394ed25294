/*
 * Edits one appliance record held by value in m_item. The owner fills record() before the dialog
 * runs, OnInitDialog copies it into the fields, and OnOK copies the fields back. The vendor list
 * depends on the chosen company and is filled again whenever that choice changes. A change of
 * location takes another path: it goes into m_item and its placements at once, without waiting for
 * OnOK, and the grid is then filled again from them.
 */
#include "modules/Appliances/appliance_details_dlg.h"

#include "controls/notes/note_tab_ctrl.h"
#include "core/text/number.h"
#include "modules/Appliances/appliance_date_grid.h"
#include "modules/Appliances/appliance_filter_bar.h"
#include "modules/Appliances/appliance_unit_dlg.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The typed text need not be in the list, and NoInsert keeps Enter from adding it there; a new
// type or manufacturer reaches the record through currentText().
QComboBox* editableCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// A date with its "none" box: unchecked, the date is null.
void showDate(QCheckBox* check, QDateEdit* edit, const COleDateTime& date)
{
    const bool valid = date.GetStatus() == COleDateTime::valid;
    check->setChecked(valid);
    // Set here as well as through the toggled signal, because a box that was unchecked and stays
    // unchecked sends no signal and would leave its date field enabled.
    edit->setEnabled(valid);
    if (valid)
        edit->setDate(date.toDate());
}

// The counterpart of showDate: the day still standing in a disabled field is ignored, and an
// unchecked box gives the null date.
COleDateTime dateOf(const QCheckBox* check, const QDateEdit* edit)
{
    return check->isChecked() ? COleDateTime::fromDate(edit->date()) : ht::nullDate();
}

}  // namespace

CApplianceDetailsDlg::CApplianceDetailsDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), typeCombo(editableCombo(this)), manufacturerCombo(editableCombo(this)),
      modelEdit(new QLineEdit(this)), otherEdit(new QLineEdit(this)), serialEdit(new QLineEdit(this)),
      warrantyEdit(new QLineEdit(this)), boughtCheck(new QCheckBox(this)), boughtEdit(newDayBox(this)),
      warrantyEndsCheck(new QCheckBox(this)), warrantyEndsEdit(newDayBox(this)), vendorCombo(this), companyCombo(this),
      tabs(new CNoteTabCtrl(this)), dateGrid(new CApplianceDateGrid(session)),
      saveButton(new QPushButton(tr("&Save"), this)), cancelButton(new QPushButton(tr("&Cancel"), this)),
      changeLocationButton(new QPushButton(tr("&Change Location"), this)), m_db(session)
{
    setWindowTitle(tr("Inventory Item"));
    typeCombo->setObjectName(QStringLiteral("type"));
    m_item.SetDB(session);
    tabs->AddOtherTab(-1, tr("Locations"), dateGrid);
    dateGrid->Attach();

    auto* form = new QGridLayout;
    // Puts the caption in the given column and its field in the next one, so captions stand in
    // columns 0 and 2 and fields in 1 and 3, the two that stretch.
    const auto place = [&](int row, int column, const QString& caption, QWidget* field) {
        form->addWidget(new QLabel(caption, this), row, column);
        form->addWidget(field, row, column + 1);
    };
    const auto dated = [&](QCheckBox* check, QDateEdit* edit) {
        auto* box = new QHBoxLayout;
        box->addWidget(check);
        box->addWidget(edit, 1);
        return box;
    };
    place(0, 0, tr("Type"), typeCombo);
    place(0, 2, tr("Manufacturer"), manufacturerCombo);
    place(1, 0, tr("Model"), modelEdit);
    place(1, 2, tr("Serial Number"), serialEdit);
    form->addWidget(new QLabel(tr("Date Bought"), this), 2, 0);
    form->addLayout(dated(boughtCheck, boughtEdit), 2, 1);
    form->addWidget(new QLabel(tr("Warranty Ends"), this), 2, 2);
    form->addLayout(dated(warrantyEndsCheck, warrantyEndsEdit), 2, 3);
    place(3, 0, tr("Warranty Information"), warrantyEdit);
    place(3, 2, tr("Other Information"), otherEdit);
    place(4, 0, tr("Vendor Bought From"), &vendorCombo);
    place(4, 2, tr("Company Purchased Thru"), &companyCombo);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(changeLocationButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(changeLocationButton, &QPushButton::clicked, this, [this] { OnChangeLocation(); });
    connect(boughtCheck, &QCheckBox::toggled, boughtEdit, &QWidget::setEnabled);
    connect(warrantyEndsCheck, &QCheckBox::toggled, warrantyEndsEdit, &QWidget::setEnabled);
    // Only a changed selection reloads the vendors; the list's other notifications are passed
    // over.
    connect(&companyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCompanyChanged();
    });
}

bool CApplianceDetailsDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    tabs->Init(m_db, 0);

    // The names are added before the record's own texts are set: the first items added to an empty
    // combo box make it select one, which would replace the record's type or manufacturer.
    const ApplianceNames names = applianceNames(m_db);
    typeCombo->addItems(names.types);
    manufacturerCombo->addItems(names.manufacturers);
    typeCombo->setCurrentText(m_item.GetName());
    manufacturerCombo->setCurrentText(m_item.manufacturer);
    modelEdit->setText(m_item.model);
    otherEdit->setText(m_item.otherInformation);
    serialEdit->setText(m_item.serial);
    warrantyEdit->setText(m_item.warranty);
    showDate(boughtCheck, boughtEdit, m_item.dateBought);
    showDate(warrantyEndsCheck, warrantyEndsEdit, m_item.warrantyEnds);

    std::map<QString, QString> all;
    companyCombo.SetData(m_db, all, false);
    // The company has to be selected before OnCompanyChanged runs, since that reads the selection
    // to decide which vendors to list.
    companyCombo.SetCurSelData(m_item.companyId, 0);
    OnCompanyChanged();

    m_item.SetExtraInfo();
    showPlacements();
    return true;
}

void CApplianceDetailsDlg::OnCompanyChanged()
{
    // Company 5 gives the restriction "companyid" = "5".
    std::map<QString, QString> restrictions{
        {QStringLiteral("companyid"), CNumber::toString(companyCombo.GetData(), 0)}};
    vendorCombo.SetData(m_db, restrictions, false);
    // m_item.vendorId stays as it was until OnOK, so going to another company and back selects the
    // record's vendor again.
    vendorCombo.SetCurSelData(m_item.vendorId, 0);
}

void CApplianceDetailsDlg::showPlacements() { dateGrid->SetPlacements(m_item.placements); }

// Copies every field into the record without comparing it with the old value, so flag2 is set even
// when the user changed nothing. The base OnOK comes last, when the record is complete for the
// owner to read.
void CApplianceDetailsDlg::OnOK()
{
    m_item.vendorId = vendorCombo.GetData();
    m_item.PutName(typeCombo->currentText());
    m_item.manufacturer = manufacturerCombo->currentText();
    m_item.model = modelEdit->text();
    m_item.otherInformation = otherEdit->text();
    m_item.serial = serialEdit->text();
    m_item.warranty = warrantyEdit->text();
    m_item.dateBought = dateOf(boughtCheck, boughtEdit);
    m_item.warrantyEnds = dateOf(warrantyEndsCheck, warrantyEndsEdit);
    m_item.companyId = companyCombo.GetData();
    m_item.flag2 = true;
    ht::Dialog::OnOK();
}

void CApplianceDetailsDlg::OnChangeLocation()
{
    // Any answer but Yes leaves the record and its placements untouched.
    if (ht::PromptService::show(tr("Are you sure you would like to move this item out of its current property/unit?"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::Question, this, tr("Question!"))
        != ht::IDYES)
        return;
    // The location dialog starts at the record's present property and unit.
    CApplianceUnitDlg location(m_db, m_item.buildingFilter, m_item.unitFilter, this);
    if (location.DoModal() != IDOK)
        return;
    // For a discarded appliance the building is 0 and the location text empty, as the location
    // dialog's OnOK leaves them.
    m_item.buildingFilter = location.GetBuilding();
    m_item.unitFilter = location.GetUnit();
    m_item.location = location.m_sResult;
    // The current placement, if there is one, ends when the appliance left.
    if (!m_item.placements.empty() && m_item.placements.front().dateEnd.GetStatus() != COleDateTime::valid) {
        // An appliance in its unit since 5 January, moved out on 1 March and in elsewhere on 3
        // March, gets 1 March as the end of the old placement and a new open one from 3 March. A
        // front placement that already has an end, as after a discard, keeps it.
        m_item.placements.front().dateEnd = location.m_dtMovedOut;
        m_item.placements.front().flag2 = true;
    }
    // A discard only closes the current placement; there is no new place to record.
    if (!location.m_bDiscarded) {
        APPLIANCE_UNIT placement;
        placement.ID = 0;
        placement.unit.building.ID = location.GetBuilding();
        placement.unit.ID = location.GetUnit();
        placement.dateStart = location.m_dtMovedIn;
        // The null end date marks the placement as the current one, which the test above looks for
        // at the next move.
        placement.dateEnd = ht::nullDate();
        placement.location = location.m_sResult;
        placement.flag2 = true;
        // The newest placement goes first because the code above takes front() for the current
        // one; appended at the back, it would never be closed.
        m_item.placements.insert(m_item.placements.begin(), placement);
    }
    showPlacements();
}
