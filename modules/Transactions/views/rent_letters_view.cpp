/*
 * Puts the rent decrease on screen: it gathers the property, percentage, rounding step, LMR choice
 * and four letter templates, and hands them to a RentDecreaseRun or to a single preview. The notes
 * module builds the letters and gets their fields from OnGetData, which answers for whichever
 * tenant m_tenantId names. A run has two stages here: each tenant's fields are kept before its
 * charges change, then served from that store when the letters print. The session arrives through
 * OnUpdate; until then choosing, previewing and sending return at once.
 */
#include "modules/Transactions/views/rent_letters_view.h"

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/result_set.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Transactions/views/rent_letters_fields.h"
#include "platform/default_button.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const ViewClass CDecreaseLettersDlg::kViewClass{
    "CDecreaseLettersDlg", [](QWidget* parent) -> QWidget* { return new CDecreaseLettersDlg(parent); }};

CDecreaseLettersDlg::CDecreaseLettersDlg(QWidget* parent)
    : QWidget(parent), m_property(new CDBCBox<BUILDING>(this)), m_percent(new CParsedEdit(this)),
      standardEdit(new QLineEdit(this)), janEdit(new QLineEdit(this)), febMarEdit(new QLineEdit(this)),
      aprilEdit(new QLineEdit(this)), m_roundTo(new CParsedEdit(this)),
      m_reduceLmr(new QCheckBox(tr("Reduce LMR along with rent"), this)),
      sendButton(new QPushButton(tr("&Send and Print"), this)), previewButton(new QPushButton(tr("Preview"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("CDecreaseLettersDlg"));
    LoadDll(m_notesModule, QString::fromLatin1(ht::notes::kModule));
    setWindowTitle(tr("Decrease Rent"));
    m_percent->SetType(CParsedEdit::Amount4);
    m_roundTo->SetType(CParsedEdit::Amount);
    m_roundTo->setText(QStringLiteral("0.00"));
    m_percent->setMaximumWidth(100);
    m_roundTo->setMaximumWidth(100);
    ht::setDefaultButton(this, sendButton);

    auto* form = new QGridLayout;
    // Counts grid rows; the increment sits on the last item added to a row, so a label and its
    // field share one number. The letter rows need column 2 for their buttons, so the other fields
    // span two columns.
    int line = 0;
    form->addWidget(new QLabel(tr("Property"), this), line, 0);
    form->addWidget(m_property, line++, 1, 1, 2);
    m_property->setSorted(true);
    auto* percent = new QHBoxLayout;
    percent->addWidget(m_percent);
    percent->addWidget(new QLabel(tr("%"), this));
    percent->addStretch();
    form->addWidget(new QLabel(tr("Decrease Percent"), this), line, 0);
    form->addLayout(percent, line++, 1, 1, 2);
    const struct {
        QString label;
        QLineEdit* edit;
        QString button;
        int CDecreaseLettersDlg::*letter;
    } letterRows[] = {
        {tr("Standard Letter"), standardEdit, tr("&Change"), &CDecreaseLettersDlg::m_standardLetter},
        {tr("Letter for Increase on Jan 1"), janEdit, tr("C&hange"), &CDecreaseLettersDlg::m_janLetter},
        {tr("Letter for Increase on Feb 1 and Mar 1"), febMarEdit, tr("C&hange"), &CDecreaseLettersDlg::m_febMarLetter},
        {tr("Letter for Increase on April 1"), aprilEdit, tr("C&hange"), &CDecreaseLettersDlg::m_aprilLetter},
    };
    for (const auto& row : letterRows) {
        row.edit->setReadOnly(true);
        auto* change = new QPushButton(row.button, this);
        form->addWidget(new QLabel(row.label, this), line, 0);
        form->addWidget(row.edit, line, 1);
        form->addWidget(change, line++, 2);
        // The edit and the member pointer are copied into the lambda because row and letterRows
        // are gone once the constructor returns. this->*letter then gives ChooseLetter a reference
        // to the view's own member, so the choice is stored there.
        connect(change, &QPushButton::clicked, this,
                [this, edit = row.edit, letter = row.letter] { ChooseLetter(edit, this->*letter); });
    }
    auto* round = new QHBoxLayout;
    round->addWidget(m_roundTo);
    round->addStretch();
    form->addWidget(new QLabel(tr("Round down to the nearest $"), this), line, 0);
    form->addLayout(round, line++, 1, 1, 2);
    form->addWidget(m_reduceLmr, line++, 1, 1, 2);
    form->setColumnStretch(1, 1);
    auto* note =
        new QLabel(tr("Please Note: You will need to perform Increases separately after decreases are completed."), this);
    note->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sendButton);
    buttons->addWidget(previewButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(sendButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { closeFrame(); });
}

CDecreaseLettersDlg::~CDecreaseLettersDlg()
{
    // The letters' editors come from the notes module: they close before it is let go.
    m_previews.closeAll();
    FreeDll(m_notesModule);
}

void CDecreaseLettersDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU*)
{
    if (hint != SessionHint)
        return;
    m_db = session;
    if (m_db)
        m_property->SetData(m_db, false);
}

void CDecreaseLettersDlg::closeFrame() { ht::closeViewWindow(this); }

// The values are matched by position to standard, january, febMarch and april. All four are int,
// so a changed order would still compile and pick the wrong letters.
transactions::DecreaseLetterSet CDecreaseLettersDlg::letters() const
{
    return {m_standardLetter, m_janLetter, m_febMarLetter, m_aprilLetter};
}

int CDecreaseLettersDlg::selectedProperty() const
{
    return m_property->currentIndex() >= 0 ? m_property->GetData() : 0;
}

int CDecreaseLettersDlg::OnGetData(ht::FieldMap& fields, QMenu*)
{
    if (!m_db)
        return 0;
    // Kept fields win over the database. While a run prints, the charges are already lowered: at 2
    // percent a rent of 1000 has become 980, and a fresh read would start the letter's figures
    // from 980.
    if (const auto kept = m_keptFields.find(m_tenantId); kept != m_keptFields.end()) {
        fields.insert(kept->second);
        return 1;
    }
    transactions::DecreaseLetterInput input;
    input.tenant = m_tenantId;
    input.property = selectedProperty();
    input.percent = m_percent->GetWindowTextNum();
    input.roundTo = m_roundTo->GetWindowTextNum();
    input.owner = this;
    return transactions::decreaseLetterFields(*m_db, input, fields);
}

// Text and ID change together or not at all. 0 from the chooser leaves both alone, -1 stores the
// explicit none, and any other ID counts only once its Notes row is found.
void CDecreaseLettersDlg::ChooseLetter(QLineEdit* edit, int& letter)
{
    if (!m_db)
        return;
    const ChooseTemplateFn chooseTemplate = ht::resolveExport(m_notesModule, ht::notes::kChooseTemplate, true);
    if (!chooseTemplate)
        return;
    // The chooser's "&Select" button and its "None" choice.
    const int chosen = chooseTemplate(m_db, this, 0, 3);
    if (chosen == 0)
        return;
    if (chosen == -1) {
        edit->setText(tr("None selected"));
        letter = -1;
        return;
    }
    CResultSet found = m_db->MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", chosen), this);
    if (const CRow row = found.GetNextRow()) {
        edit->setText(row(0).str());
        letter = chosen;
    }
}

// The templates are filled before the check for a tenant, so they change even when the property
// has nobody to preview.
void CDecreaseLettersDlg::OnPreview()
{
    if (!m_db)
        return;
    const std::optional<transactions::DecreaseTenant> tenant = transactions::previewTenant(*m_db, selectedProperty());
    // Filled for good: a later run uses the letters the preview showed.
    transactions::DecreaseLetterSet filled = letters();
    filled.fillUnset();
    m_standardLetter = filled.standard;
    m_janLetter = filled.january;
    m_febMarLetter = filled.febMarch;
    m_aprilLetter = filled.april;
    if (!tenant)
        return;
    // Set before the module is called, because OnGetData is given no tenant and reads m_tenantId
    // to know whose fields to return.
    m_tenantId = tenant->tenant;
    const NoteFromTemplateFn noteFromTemplate = ht::resolveExport(m_notesModule, ht::notes::kNoteFromTemplate, true);
    if (!noteFromTemplate)
        return;
    // The note has to outlive this call for as long as its editor is open, so m_previews holds it
    // and not this function.
    noteFromTemplate(this, m_previews.add(), m_db, 0, filled.forMonth(tenant->month));
    m_previews.dropUnopened();
}

void CDecreaseLettersDlg::OnOK()
{
    // Seeing the ledger offers the screen; lowering the rents needs the right to apply them.
    if (!m_db || !ht::hasRight(m_db, ht::Right::ApplyIncreases))
        return;
    transactions::RentDecreaseRun run(*m_db, this, m_notesModule);
    run.property = selectedProperty();
    run.percent = m_percent->GetWindowTextNum();
    run.roundTo = m_roundTo->GetWindowTextNum();
    run.reduceLmr = m_reduceLmr->isChecked();
    run.templates = letters();
    // Called before this tenant's charges are written. OnGetData finds no kept entry yet and so
    // works the fields out from the old charges; a result of 0 stores nothing.
    run.keepLetterFields = [this](int tenant) {
        m_tenantId = tenant;
        ht::FieldMap fields;
        if (OnGetData(fields, nullptr) != 0)
            m_keptFields[tenant] = fields;
    };
    // When the letters print only the tenant has to be switched: OnGetData then finds the fields
    // kept above.
    run.currentTenant = [this](int tenant) { m_tenantId = tenant; };
    const transactions::RentDecreaseRun::Outcome outcome = run.run();
    // The store is valid for this run alone. If the form stays open, as after Failed, a later
    // preview must work from the current entries and not return these fields.
    m_keptFields.clear();
    switch (outcome) {
    case transactions::RentDecreaseRun::Outcome::Done:
        closeFrame();
        break;
    case transactions::RentDecreaseRun::Outcome::Failed:
        ht::PromptService::show(tr("The rent decrease could not be applied, so nothing of it was written: no rent "
                                   "was lowered and no letter was printed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        break;
    case transactions::RentDecreaseRun::Outcome::LettersUnbatched:
        ht::PromptService::show(tr("The rent decrease was applied and its letters were printed and kept with the "
                                   "tenants, but they could not be filed in a print batch."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        // The decrease stands in this case, so the form closes as after Done; sending it again
        // would lower the reduced rents a second time.
        closeFrame();
        break;
    case transactions::RentDecreaseRun::Outcome::ModuleMissing:
        // The loader told the user which module or export is missing.
        break;
    }
}
