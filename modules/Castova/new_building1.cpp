/*
 * Lets the user pick the property that the following pages edit, or type the name of a new one.
 * Every change of selection passes through selectionChanged, which sets propertyId, the title and
 * the sheet's Next button; for a new property nameChanged takes over the title and Next. Deleting
 * and reactivating work on a BUILDING holding only the ID and then refill the list through
 * FillPropertyList, which ends in selectionChanged again. The session must be set before the list
 * is filled.
 */
#include "modules/Castova/new_building1.h"

#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "modules/Castova/castova_exports.h"
#include "modules/Castova/deactivate_dlg.h"
#include "modules/Castova/headed_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kBuildingAddNew = QStringLiteral(" <Add New...>");
}

CNewBuilding1::CNewBuilding1(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Property Information"));
    propertyList = new CDBCBox<BUILDING>(this);
    nameLabel = new QLabel(tr("What would you like to call your property?"), this);
    nameEdit = new QLineEdit(this);
    nameEdit->setMaxLength(100);
    deleteButton = new QPushButton(tr("Delete"), this);
    reactivateLink = new CWndHyperlink(this);
    reactivateLink->setText(tr("Reactivate a property"));
    deactivatedLabel = new QLabel(tr("Property Name"), this);
    deactivatedList = new CDBCBox<BUILDING>(this);
    reactivateButton = new QPushButton(tr("Reactivate"), this);
    // Hidden until the link is clicked; showDeactivated shows the three together and fills the
    // list only then.
    for (QWidget* hidden : {static_cast<QWidget*>(deactivatedLabel), static_cast<QWidget*>(deactivatedList),
                            static_cast<QWidget*>(reactivateButton)})
        hidden->hide();

    QVBoxLayout* page = headedPage(this, tr("Select a property"),
                                   tr("Here, you select an existing property to edit, or create a new building.\n"));
    // The controls keep their size and stay in the middle of the page as the
    // sheet is resized; the hint keeps to the bottom right corner.
    QGridLayout* layout = centredGroup(this, page);
    page->addWidget(new QLabel(tr("When you have selected the correct options, press next."), this), 0,
                    Qt::AlignRight);
    auto* intro = new QLabel(tr("Please select a property, or select \"Add New\" to add a new property."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro, 0, 0, 1, 2);
    layout->addWidget(propertyList, 1, 0);
    layout->addWidget(deleteButton, 1, 1);
    layout->addWidget(nameLabel, 2, 0, 1, 2);
    layout->addWidget(nameEdit, 3, 0);
    layout->addWidget(reactivateLink, 4, 0, Qt::AlignLeft);
    layout->addWidget(deactivatedLabel, 5, 0);
    layout->addWidget(deactivatedList, 6, 0);
    layout->addWidget(reactivateButton, 6, 1);
    layout->setColumnStretch(0, 1);

    // The signal comes from the user's choice alone, so FillPropertyList calls selectionChanged
    // itself after it has set the selection.
    connect(propertyList, &QComboBox::activated, this, [this] { selectionChanged(); });
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { nameChanged(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteProperty(); });
    connect(reactivateLink, &CWndHyperlink::notifyParent, this, [this] { showDeactivated(); });
    connect(reactivateButton, &QPushButton::clicked, this, [this] { reactivate(); });
}

// Holds because selectionChanged closes the edit first and reopens it just for the entry that has
// no record.
bool CNewBuilding1::addingNew() const { return nameEdit->isEnabled(); }

void CNewBuilding1::FillPropertyList()
{
    std::map<QString, QString> none;
    propertyList->SetData(m_pDB, none, true);
    if (ht::hasRight(m_pDB, ht::Right::PropertySetup)) {
        // The entry follows the properties, whatever the option for other lists says.
        propertyList->addItem(kBuildingAddNew);
        // The entry gets -1, the same value propertyId takes while it is chosen.
        propertyList->SetItemData(propertyList->count() - 1, -1);
    }
    propertyList->EnableRename(ht::hasRight(m_pDB, ht::Right::ChangeProperty) ? 1 : 0);
    deleteButton->setVisible(ht::hasRight(m_pDB, ht::Right::DeleteProperty));
    // Drops whatever the refill left selected before propertyId is looked up.
    propertyList->setCurrentIndex(-1);
    propertyList->SetCurSelData(propertyId, 0);
    selectionChanged();
}

// Tells three cases apart: no row switches Next off and keeps propertyId, a row without a record
// is the entry for a new property, and a row with a record is a stored property.
void CNewBuilding1::selectionChanged()
{
    nameEdit->setEnabled(false);
    nameLabel->setEnabled(false);
    const int row = propertyList->currentIndex();
    if (row < 0) {
        if (enableNext)
            enableNext(false);
        return;
    }
    CDBItem* record = propertyList->GetCurData();
    if (!record) {
        nameEdit->setEnabled(true);
        nameLabel->setEnabled(true);
        deleteButton->setEnabled(false);
        propertyId = -1;
        // The name typed so far decides about Next: with an empty edit it goes off, with a name it
        // stays usable.
        nameChanged();
        return;
    }
    if (enableNext)
        enableNext(true);
    propertyId = record->GetID();
    deleteButton->setEnabled(true);
    title = tr("Property Information - ") + record->name;
}

// An empty name switches Next off but leaves the last title standing.
void CNewBuilding1::nameChanged()
{
    const QString text = nameEdit->text();
    if (enableNext)
        enableNext(!text.isEmpty());
    if (!text.isEmpty())
        title = tr("Property Information - ") + text;
}

void CNewBuilding1::OnSetActive()
{
    // On coming back to the page while adding, the typed name is kept and only Next and the title
    // are brought up to date.
    if (addingNew()) {
        nameChanged();
        return;
    }
    propertyList->setEnabled(true);
    propertyList->setFocus();
    selectionChanged();
}

void CNewBuilding1::deleteProperty()
{
    // The entry for a new property and an empty selection have no record, so there is nothing to
    // delete.
    if (!propertyList->GetCurData())
        return;
    CDeactivateDlg dialog(propertyList->currentText(), this);
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return;
    BUILDING building;
    building.SetDB(m_pDB);
    building.PutID(propertyId);
    // Carries the user's choice in the dialog into Delete, so it has to be set before that call.
    building.delete_state = dialog.chosenState;
    building.Delete();
    FillPropertyList();
}

void CNewBuilding1::showDeactivated()
{
    // A second click on the link does not reload a list that is already open, which would lose the
    // choice made in it.
    if (deactivatedList->isVisible())
        return;
    deactivatedLabel->show();
    deactivatedList->show();
    reactivateButton->show();
    std::map<QString, QString> restrictions{{QStringLiteral("indatabase"), QStringLiteral("-2")}};
    deactivatedList->SetData(m_pDB, restrictions, true);
}

void CNewBuilding1::reactivate()
{
    CDBItem* chosen = deactivatedList->GetCurData();
    if (deactivatedList->currentIndex() < 0 || !chosen)
        return;
    // Taken from the record before the lists are refilled, and kept as the page's property so that
    // FillPropertyList selects the reactivated one.
    propertyId = chosen->GetID();
    BUILDING building;
    building.SetDB(m_pDB);
    building.PutID(propertyId);
    building.Reactivate();
    std::map<QString, QString> restrictions{{QStringLiteral("indatabase"), QStringLiteral("-2")}};
    deactivatedList->SetData(m_pDB, restrictions, true);
    // With no selection left, another click on the button ends at the check above instead of
    // reactivating a property nobody chose.
    deactivatedList->setCurrentIndex(-1);
    FillPropertyList();
}
