/*
 * Asks where an appliance goes when it leaves its present place: to a unit, into storage at a
 * property, or out of use. It builds on the property and unit picker, whose combos and buttons it
 * moves into a layout of its own. The discard box and the two dates decide which fields are
 * enabled. OnOK lets the picker check and store its choice first, then adjusts that result for a
 * discard or for storage. The caller reads the result members only after IDOK.
 */
#include "modules/Appliances/appliance_unit_dlg.h"

#include "controls/date_edit.h"
#include "controls/t_group_box.h"
#include "core/property/appliance_unit.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// Starts at today's date; the appliance editor uses it for its date fields too.
QDateEdit* newDayBox(QWidget* parent)
{
    auto* edit = new ht::DateEdit(QDate::currentDate(), parent);
    edit->setCalendarPopup(true);
    return edit;
}

CApplianceUnitDlg::CApplianceUnitDlg(DBPERM* session, int propertyId, int unitId, QWidget* parent)
    : CBuildingUnitDlg(session, propertyId, unitId, 0, parent), m_movedOut(newDayBox(this)), m_movedIn(newDayBox(this)),
      m_discardedCheck(new QCheckBox(tr("Discarded"), this)),
      m_storageCheck(new QCheckBox(tr("Put in storage for interval"), this))
{
    // The picker's own layout gives way to this dialog's; its combos and buttons are kept.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        delete label;
    QDialogButtonBox* buttons = findChild<QDialogButtonBox*>();
    // A widget holds one layout at a time, so the old one must go before the new QVBoxLayout can
    // be installed. Deleting a layout does not delete the widgets in it, so the combos and the
    // button box live on.
    delete layout();

    auto* current = new QGridLayout;
    current->addWidget(new QLabel(tr("Cur. Location :"), this), 0, 0);
    current->addWidget(new QLabel(tr("None"), this), 0, 1);
    current->addWidget(new QLabel(tr("Moved out on:"), this), 1, 0);
    current->addWidget(m_movedOut, 1, 1);
    current->addWidget(m_discardedCheck, 2, 1);

    auto* group = new CTGroupBox(tr("New Location"), this);
    auto* place = new QGridLayout(group);
    place->addWidget(new QLabel(tr("Property"), group), 0, 0);
    place->addWidget(buildingCombo(), 0, 1);
    place->addWidget(new QLabel(tr("Unit"), group), 1, 0);
    place->addWidget(unitCombo(), 1, 1);
    place->addWidget(new QLabel(tr("Moved in on:"), group), 2, 0);
    place->addWidget(m_movedIn, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(current);
    layout->addWidget(group);
    layout->addWidget(m_storageCheck);
    if (buttons)
        layout->addWidget(buttons);

    buildingCombo()->setObjectName(QStringLiteral("property"));
    unitCombo()->setObjectName(QStringLiteral("unit"));
    m_movedOut->setObjectName(QStringLiteral("movedOut"));
    m_movedIn->setObjectName(QStringLiteral("movedIn"));
    m_discardedCheck->setObjectName(QStringLiteral("discarded"));
    // Both dates start at today, so there is no interval between them yet.
    m_storageCheck->setEnabled(false);
    // clicked comes from the user only: code that calls setChecked must call OnDiscarded itself to
    // bring the other fields in line.
    connect(m_discardedCheck, &QCheckBox::clicked, this, [this] { OnDiscarded(); });
    connect(m_movedOut, &QDateEdit::dateChanged, this, [this] { OnDateChanged(); });
    connect(m_movedIn, &QDateEdit::dateChanged, this, [this] { OnDateChanged(); });
}

void CApplianceUnitDlg::OnCbnSelchangeCombo1()
{
    CBuildingUnitDlg::OnCbnSelchangeCombo1();
    // Added after the picker has filled the list for the property, and again at each change of
    // property, since the filling starts the list anew.
    m_cUnit.insertItem(kStorageRow, tr("Storage"));
    m_cUnit.SetItemData(kStorageRow, -1);
    // Selected last, when every row has its final place.
    m_cUnit.SetCurSelData(m_nUnitID, 0);
}

void CApplianceUnitDlg::OnDiscarded()
{
    // The moved-out date stays enabled, because a discarded appliance also needs the day it left.
    const bool discarded = m_discardedCheck->isChecked();
    m_cBuilding.setEnabled(!discarded);
    m_cUnit.setEnabled(!discarded);
    m_movedIn->setEnabled(!discarded);
    if (discarded)
        m_storageCheck->setEnabled(false);
    else
        OnDateChanged();
}

void CApplianceUnitDlg::OnDateChanged()
{
    // Without this, changing the moved-out date of a discarded appliance could enable the storage
    // box again.
    if (m_discardedCheck->isChecked())
        return;
    // Out on 1 March and in on 3 March leaves an interval to store the appliance; in on 1 March,
    // or earlier, does not.
    m_storageCheck->setEnabled(m_movedIn->date() > m_movedOut->date());
}

void CApplianceUnitDlg::OnOK()
{
    // The picker refuses without a property and the dialog stays open.
    CBuildingUnitDlg::OnOK();
    if (result() != IDOK)
        return;
    m_bDiscarded = m_discardedCheck->isChecked();
    // A disabled box keeps its tick, so isEnabled() is asked too: a tick set before the dates were
    // brought together does not count.
    m_bStorageInterval = !m_bDiscarded && m_storageCheck->isEnabled() && m_storageCheck->isChecked();
    m_dtMovedOut = COleDateTime::fromDate(m_movedOut->date());
    if (m_bDiscarded) {
        // The unit is still read from its list: the unit the appliance left, or
        // 0 for "[None]" and "Storage", -1 with nothing chosen. The texts stay
        // empty: a discarded appliance stands nowhere.
        const int row = m_cUnit.currentIndex();
        const CDBItem* unit = row >= 0 ? m_cUnit.GetCurData() : nullptr;
        m_nBuildingID = 0;
        // A unit with ID 12 gives 12, and the -1 of a row that is no real unit is raised to 0.
        m_nUnitID = row < 0 ? -1 : unit ? std::max(0, unit->GetID()) : 0;
        m_sResult.clear();
        m_sBuilding.clear();
        m_sUnit.clear();
        m_dtMovedIn = ht::nullDate();
        return;
    }
    // "Storage" keeps the appliance at the property under the storage mark, as the placements store it.
    // Known by its place: a unit may be named "Storage" too.
    const int row = m_cUnit.currentIndex();
    // No chosen row counts as storage too.
    if (row < 0 || row == kStorageRow) {
        m_nUnitID = APPLIANCE_UNIT::kStorage;
        m_sUnit = tr("Storage");
        // Uses the property name the picker's OnOK has stored: "Oak Court" gives "Storage-Oak
        // Court".
        m_sResult = m_sUnit + QLatin1Char('-') + m_sBuilding;
    }
    m_dtMovedIn = COleDateTime::fromDate(m_movedIn->date());
}
