#include "modules/accounting/letters/custom_letters_dlg.h"

#include "controls/grids/custom_fields_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "platform/prompt_service.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The record types of the three grids' fields, in tab order.
constexpr std::array<int, 3> kFieldRecordTypes{80, 81, 82};
// The first command number of the merge fields.
constexpr int kFirstMergeCommand = 34000;

struct Letter {
    const char* caption;
    int templateId;
};
// The letters of each tab's three buttons; none on the first tab, a button
// without a caption is hidden.
constexpr Letter kLetters[4][3] = {
    {{"Occupancy Inspection", 0}, {"Information Letter", 0}, {"Request for Tax Cert", 0}},
    {{"Occupancy Inspection", 2771}, {"Information Letter", 2770}, {"Request for Tax Cert", 2772}},
    {{"Direction to Pay v1", 2773}, {"Direction to Pay v2", 2774}, {"Inspection Notice", 2823}},
    {{"Request for Appraisal", 2824}, {nullptr, 0}, {nullptr, 0}},
};

}  // namespace

CCustomLettersDlg::CCustomLettersDlg(int propertyId, DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), notes_tabs(new CNoteTabCtrl(this)), okButton(new QPushButton(tr("OK"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this)), db(session), property_id(propertyId)
{
    setObjectName(QStringLiteral("CCustomLettersDlg"));
    setWindowTitle(tr("Custom Letters"));
    for (size_t k = 0; k < field_grids.size(); ++k)
        field_grids[k] = new CCustomFieldsGrid(kFieldRecordTypes[k], session, this);
    notes_tabs->AddTab(-1, tr("Letters/Forms Sent"), kLettersTable);
    const QString captions[] = {tr("Initial Data"), tr("Property Profile"), tr("Appraisal")};
    for (size_t k = 0; k < field_grids.size(); ++k)
        notes_tabs->AddOtherTab(-1, captions[k], field_grids[k]);

    auto* creator = new QGroupBox(tr("Letter/Form Creator"), this);
    auto* creatorLayout = new QHBoxLayout(creator);
    for (size_t k = 0; k < letterButtons.size(); ++k) {
        letterButtons[k] = new QPushButton(QString::fromLatin1(kLetters[InitialDataTab][k].caption), creator);
        creatorLayout->addWidget(letterButtons[k]);
        connect(letterButtons[k], &QPushButton::clicked, this, [this, k] { OnLetterButton(int(k)); });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(creator, 1);
    buttons->addWidget(okButton, 0, Qt::AlignBottom);
    buttons->addWidget(cancelButton, 0, Qt::AlignBottom);
    // Enter closes without writing, as Cancel does.
    cancelButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notes_tabs, 1);
    layout->addLayout(buttons);

    connect(notes_tabs->tabBar(), &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CCustomLettersDlg::OnInitDialog()
{
    // Init shows the first tab; the grids' tabs are loaded behind it.
    notes_tabs->Init(db, property_id);
    for (CCustomFieldsGrid* grid : field_grids) {
        grid->Attach();
        grid->SetData(db, property_id);
    }
    return true;
}

int CCustomLettersDlg::letterTemplate(int tab, int button)
{
    if (tab < 0 || tab > AppraisalTab || button < 0 || button > 2)
        return 0;
    return kLetters[tab][button].templateId;
}

void CCustomLettersDlg::OnTabChanged(int tab)
{
    // Selected after a letter: the buttons stay as they were.
    if (m_keepButtons || tab < 0 || tab > AppraisalTab)
        return;
    for (size_t k = 0; k < letterButtons.size(); ++k) {
        const Letter& letter = kLetters[tab][k];
        letterButtons[k]->setVisible(tab != SentTab && letter.caption);
        if (letter.caption)
            letterButtons[k]->setText(QString::fromLatin1(letter.caption));
    }
}

void CCustomLettersDlg::OnLetterButton(int button)
{
    const int templateId = letterTemplate(notes_tabs->tabBar()->currentIndex(), button);
    if (templateId > 0)
        CreateLetter(templateId);
}

void CCustomLettersDlg::CreateLetter(int templateId)
{
    // Without the notes module the loader has told the user; no letter.
    const ht::BoundExport print(QString::fromLatin1(ht::notes::kModule), ht::notes::kPrintNote);
    if (!print)
        return;
    // The word processor asks this dialog for the merge fields (OnGetData).
    print(db, this, templateId, property_id, -1, kLettersTable);
    writeGrids();
    // The new letter listed under "Letters/Forms Sent".
    notes_tabs->SetData(property_id, db);
    m_keepButtons = true;
    notes_tabs->tabBar()->setCurrentIndex(SentTab);
    m_keepButtons = false;
}

int CCustomLettersDlg::OnGetData(ht::FieldMap& fields, QMenu* menu)
{
    for (QWidget* window = parentWidget(); window; window = window->parentWidget())
        if (auto* source = dynamic_cast<ht::MergeDataSource*>(window)) {
            source->OnGetData(fields, menu);
            break;
        }
    int command = kFirstMergeCommand;
    for (size_t k = 0; k < field_grids.size(); ++k) {
        // In the order of the fields, whatever order the user sorted the rows in.
        const QStringList values = field_grids[k]->ValueTexts();
        for (qsizetype field = 0; field < values.size(); ++field) {
            fields.insert(QStringLiteral("custom_%1_%2").arg(kFieldRecordTypes[k]).arg(field), values[field]);
            fields.insert(QStringLiteral("MENU_%1").arg(command++), values[field]);
        }
    }
    return 1;
}

bool CCustomLettersDlg::writeGrids()
{
    if (!db)
        return false;
    bool saved = false;
    {
        ht::TransactionScope scope(*db);
        for (CCustomFieldsGrid* grid : field_grids)
            if (!grid->WriteData(property_id))
                break;
        saved = scope.ok() && scope.commit();
    }
    // Told once the transaction has ended.
    if (!saved)
        ht::PromptService::show(tr("The property's custom data could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
    return saved;
}

void CCustomLettersDlg::OnOK()
{
    if (writeGrids())
        ht::Dialog::OnOK();
}
