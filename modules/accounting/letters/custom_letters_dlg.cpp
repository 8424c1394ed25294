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
    : ht::Dialog(parent), notesTabs(new CNoteTabCtrl(this)), okButton(new QPushButton(tr("OK"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this)), m_db(session), m_propertyId(propertyId)
{
    setObjectName(QStringLiteral("CCustomLettersDlg"));
    setWindowTitle(tr("Custom Letters"));
    for (size_t k = 0; k < fieldGrids.size(); ++k)
        fieldGrids[k] = new CCustomFieldsGrid(kFieldRecordTypes[k], session, this);
    notesTabs->AddTab(-1, tr("Letters/Forms Sent"), kLettersTable);
    const QString captions[] = {tr("Initial Data"), tr("Property Profile"), tr("Appraisal")};
    for (size_t k = 0; k < fieldGrids.size(); ++k)
        notesTabs->AddOtherTab(-1, captions[k], fieldGrids[k]);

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
    layout->addWidget(notesTabs, 1);
    layout->addLayout(buttons);

    connect(notesTabs->tabBar(), &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CCustomLettersDlg::OnInitDialog()
{
    for (CCustomFieldsGrid* grid : fieldGrids) {
        grid->Attach();
        grid->SetData(m_db, m_propertyId);
    }
    notesTabs->Init(m_db, m_propertyId);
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
    const int templateId = letterTemplate(notesTabs->tabBar()->currentIndex(), button);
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
    print(m_db, this, templateId, m_propertyId, -1, kLettersTable);
    writeGrids();
    // The new letter listed under "Letters/Forms Sent".
    notesTabs->SetData(m_propertyId, m_db);
    m_keepButtons = true;
    notesTabs->tabBar()->setCurrentIndex(SentTab);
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
    for (size_t k = 0; k < fieldGrids.size(); ++k) {
        // In the order of the fields, whatever order the user sorted the rows in.
        const QStringList values = fieldGrids[k]->ValueTexts();
        for (qsizetype field = 0; field < values.size(); ++field) {
            fields.insert(QStringLiteral("custom_%1_%2").arg(kFieldRecordTypes[k]).arg(field), values[field]);
            fields.insert(QStringLiteral("MENU_%1").arg(command++), values[field]);
        }
    }
    return 1;
}

bool CCustomLettersDlg::writeGrids()
{
    if (!m_db)
        return false;
    bool saved = false;
    {
        ht::TransactionScope scope(*m_db);
        for (CCustomFieldsGrid* grid : fieldGrids)
            if (!grid->WriteData(m_propertyId))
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
