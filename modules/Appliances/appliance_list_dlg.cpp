/*
 * Lets the user search, add, delete and save appliances in one grid. The filter bar holds the
 * search and the grid holds the rows together with m_bModified, which tells whether there are
 * unsaved changes. Searching and closing both ask about such changes first, because loading the
 * grid again or leaving the dialog would lose them. Every write goes through save(), and its
 * result decides whether the dialog may go on.
 */
#include "modules/Appliances/appliance_list_dlg.h"

#include "controls/grids/appliance_grid.h"
#include "modules/Appliances/appliance_filter_bar.h"
#include "platform/prompt_service.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CApplianceListDlg::CApplianceListDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent, QStringLiteral("ApplianceList")), filterBar(new ApplianceFilterBar(session, this)),
      grid(new CApplianceGrid(session, this)), saveButton(new QPushButton(tr("&Save"), this)),
      closeButton(new QPushButton(tr("&Close"), this)), addNewButton(new QPushButton(tr("&Add New"), this)),
      deleteButton(new QPushButton(tr("&Delete"), this)), searchButton(new QPushButton(tr("Search"), this)),
      m_db(session)
{
    setWindowTitle(tr("Appliance List"));
    grid->Attach();

    auto* search = new QHBoxLayout;
    search->addWidget(filterBar, 1);
    search->addWidget(searchButton, 0, Qt::AlignBottom);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addNewButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    // Enter searches.
    searchButton->setDefault(true);
    connect(searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(addNewButton, &QPushButton::clicked, this, [this] { OnAddNew(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CApplianceListDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    // The bar is loaded first, so that the grid's first load sees the filter as the bar leaves it.
    filterBar->Load();
    grid->SetData(filterBar->filter());
    return true;
}

bool CApplianceListDlg::save()
{
    if (grid->WriteData())
        return true;
    ht::PromptService::show(tr("The appliances could not be saved, and nothing of the changes was written. They are "
                               "still here: try saving again."),
                            ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    return false;
}

void CApplianceListDlg::OnSearch()
{
    // Starts as No, so an unmodified grid is loaded again without a question and without a save.
    int answer = ht::IDNO;
    if (grid->m_bModified)
        answer = ht::PromptService::show(tr("Would you like to save your changes?"), ht::PromptButtons::YesNoCancel,
                                         ht::PromptIcon::Question, this, tr("Question"));
    // The type is taken over before the answer is looked at, so the filter has it even after
    // Cancel, while the grid keeps its rows.
    filterBar->OnTypeChanged();
    if (answer == ht::IDCANCEL)
        return;
    // A failed save stops the search; loading now would throw away the changes the user has just
    // asked to keep.
    if (answer == ht::IDYES && !save())
        return;
    grid->SetData(filterBar->filter());
    // After a No the changes are gone from the grid, so they must not bring up the question again.
    grid->m_bModified = false;
}

void CApplianceListDlg::OnAddNew() { grid->AddNew(); }

void CApplianceListDlg::OnDelete() { grid->DeleteSelected(); }

void CApplianceListDlg::OnOK()
{
    // The dialog closes only when the save succeeded; otherwise it stays open with the rows as
    // they are.
    if (save())
        ht::Dialog::OnOK();
}

void CApplianceListDlg::OnCancel()
{
    if (!grid->m_bModified) {
        ht::Dialog::OnCancel();
        return;
    }
    const int answer = ht::PromptService::show(tr("Would you like to save your changes?"),
                                               ht::PromptButtons::YesNoCancel, ht::PromptIcon::Question, this,
                                               tr("Question"));
    // Yes goes through OnOK, so a failed save keeps the dialog open. No closes without writing,
    // and Cancel does neither and returns to the list.
    if (answer == ht::IDYES)
        OnOK();
    else if (answer == ht::IDNO)
        ht::Dialog::OnCancel();
}
