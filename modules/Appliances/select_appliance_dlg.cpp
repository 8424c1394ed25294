/*
 * Lets the user build a list of appliances with two grids: the upper one shows search results, the
 * lower one the current choice. The caller fills `selection` before opening the dialog, and
 * OnInitDialog copies it into the lower grid. Adding and removing then work on that grid alone,
 * and OnOK reads it back into `selection`. Search results reach the lower grid only through
 * OnAddSelected, which refuses duplicates.
 */
#include "modules/Appliances/select_appliance_dlg.h"

#include "controls/grids/appliance_grid.h"
#include "controls/t_group_box.h"
#include "modules/Appliances/appliance_filter_bar.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// The filter bar starts as null because its parent, the group box, is created only in the body.
CSelectApplianceDlg::CSelectApplianceDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), filterBar(nullptr), foundGrid(new CApplianceGrid(session, this)),
      selectedGrid(new CApplianceGrid(session, this)), searchButton(new QPushButton(tr("Search"), this)),
      addSelectedButton(new QPushButton(tr("&Add Selected"), this)),
      addNewButton(new QPushButton(tr("Add &New"), this)), removeButton(new QPushButton(tr("&Remove"), this)),
      okButton(new QPushButton(tr("&OK"), this)), closeButton(new QPushButton(tr("&Close"), this))
{
    setWindowTitle(tr("Appliance List"));
    foundGrid->setObjectName(QStringLiteral("foundGrid"));
    selectedGrid->setObjectName(QStringLiteral("selectedGrid"));
    foundGrid->Attach();
    selectedGrid->Attach();

    auto* group = new CTGroupBox(tr("Add a new appliance"), this);
    filterBar = new ApplianceFilterBar(session, group);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(filterBar, 1);
    searchRow->addWidget(searchButton, 0, Qt::AlignBottom);
    auto* foundButtons = new QHBoxLayout;
    foundButtons->addWidget(addSelectedButton);
    foundButtons->addWidget(addNewButton);
    foundButtons->addStretch();
    // Adding these rows to the group's layout makes the group the parent of the widgets in them,
    // although they were created with the dialog as parent.
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(searchRow);
    groupLayout->addWidget(foundGrid, 1);
    groupLayout->addLayout(foundButtons);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(removeButton);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(new QLabel(tr("Currently Selected Appliances"), this));
    layout->addWidget(selectedGrid, 1);
    layout->addLayout(bottom);
    resize(560, 560);

    // Enter therefore runs a search and does not close the dialog.
    searchButton->setDefault(true);
    connect(searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(addSelectedButton, &QPushButton::clicked, this, [this] { OnAddSelected(); });
    connect(addNewButton, &QPushButton::clicked, this, [this] { OnAddNew(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// `selection` must be filled before DoModal, since it is read here once; later changes to it do
// not reach the grid.
bool CSelectApplianceDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    filterBar->Load();
    for (APPLIANCES& appliance : selection)
        selectedGrid->AddNewItem(appliance);
    return true;
}

void CSelectApplianceDlg::OnSearch() { foundGrid->SetData(filterBar->filter()); }

// Appliances are compared by id, not by content: if 4 and 7 are already chosen, adding 7 again
// does nothing. An id of -1 means there is no usable row to add, so the method stops before the
// comparison.
void CSelectApplianceDlg::OnAddSelected()
{
    APPLIANCES found = foundGrid->GetSelectedAppliance();
    if (found.GetID() == -1)
        return;
    std::vector<APPLIANCES> chosen;
    selectedGrid->GetAllAppliances(chosen);
    if (std::any_of(chosen.begin(), chosen.end(), [&](const APPLIANCES& a) { return a.GetID() == found.GetID(); }))
        return;
    selectedGrid->AddNewItem(found);
}

// The new appliance and its placements are written before it can be chosen.
void CSelectApplianceDlg::OnAddNew()
{
    foundGrid->AddNew();
    // WriteData runs only if AddNew left the grid modified, so backing out of the new appliance
    // neither writes nor warns.
    if (foundGrid->m_bModified && !foundGrid->WriteData())
        ht::PromptService::show(tr("The new appliance could not be saved, and nothing of it was written. Try "
                                   "\"Add New\" again."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
}

// `selection` still holds the removed appliance until OK, so Close leaves the caller's list as it
// was.
void CSelectApplianceDlg::OnRemove() { selectedGrid->DeleteSelected(); }

// The grid has to be read before the base class ends the dialog, because SelectAppliances copies
// `selection` as soon as DoModal returns IDOK.
void CSelectApplianceDlg::OnOK()
{
    selectedGrid->GetAllAppliances(selection);
    ht::Dialog::OnOK();
}
