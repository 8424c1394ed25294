/*
 * Writes one chosen letter template to each ticked tenant or owner, and batches and mails the
 * letters that were filed. OnUpdate brings the session and fills the choices, ListTenants or
 * ListOwners fills the grid, and RunMerge turns the ticked rows into letters. While a letter is
 * made, its fields are fetched back through OnGetData, which relies on m_nCurrentRecipient and
 * m_nMode being set for that letter. The grid rows carry the ids in their item data, and their
 * meaning depends on the mode.
 */
#include "modules/Notes/merge/mail_merge_dlg.h"

#include "controls/documents/print_start.h"
#include "controls/documents/send_note_as_email.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/people/notes_info.h"
#include "core/property/batch.h"
#include "core/property/unit_order.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Notes/merge/merge_sources.h"
#include "modules/Notes/print_note.h"
#include "modules/Notes/template_kinds.h"
#include "modules/Notes/template_tabs.h"
#include "platform/prompt_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

namespace {

// The notes table a filed letter goes under.
constexpr int kTenantLetters = 12;
constexpr int kOwnerLetters = 29;
// The batches of filed letters.
constexpr int kLetterBatch = 4;

const QString kNoTemplate = QStringLiteral(
    "No stored letter is chosen: choose the letter to send from the templates under \"Letter to Send\".");

}  // namespace

// One ticked row: whom the letter merges (a unit or an owner), the record it
// is filed under (the tenancy or the owner), and where it may be mailed.
struct CMailMergeDlg::Recipient {
    // For a tenant row mergeId is apts.id and recordId is apts.tenantid; for an owner row both are
    // owners.id.
    int mergeId = 0;
    int recordId = 0;
    QString name;
    QString email;
};

// Builds and connects the controls only. Templates, properties and the mail option need a session
// and wait for OnUpdate.
CMailMergeDlg::CMailMergeDlg(QWidget* parent)
    : QWidget(parent), tenantsRadio(new QRadioButton(tr("Send to Tenants"), this)),
      ownersRadio(new QRadioButton(tr("Send to Owners"), this)), propertyBox(new CDBCBox<BUILDING>(this)),
      grid(new CGridCtrl(this)), selectAllLink(new CWndHyperlink(this)), selectNoneLink(new CWndHyperlink(this)),
      templateTabs(new CNoteTabCtrl(this)), sendAsEmail(new QCheckBox(tr("Send as Email"), this)),
      sendAndPrintButton(new QPushButton(tr("Send And &Print"), this)), sendButton(new QPushButton(tr("&Send"), this)),
      printButton(new QPushButton(tr("Print"), this)), closeButton(new QPushButton(tr("&Close"), this))
{
    setObjectName(QStringLiteral("CMailMergeDlg"));
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    grid->setObjectName(QStringLiteral("recipientGrid"));
    grid->Attach();
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));
    tenantsRadio->setChecked(true);
    auto* modes = new QButtonGroup(this);
    modes->addButton(tenantsRadio);
    modes->addButton(ownersRadio);
    // The tabs have to exist before the last one can be renamed.
    notes::addTemplateTabs(*templateTabs, notes::kChooserKinds);
    // Here the owners' letters are named for the one owner each is written to.
    templateTabs->tabBar()->setTabText(notes::kChooserKinds - 1, tr("Owner"));

    auto* layout = new QGridLayout(this);
    auto* recipients = new QHBoxLayout;
    recipients->addWidget(tenantsRadio);
    recipients->addWidget(ownersRadio);
    recipients->addSpacing(20);
    recipients->addWidget(new QLabel(tr("Property"), this));
    recipients->addWidget(propertyBox, 1);
    layout->addLayout(recipients, 0, 0, 1, 2);
    layout->addWidget(grid, 1, 0, 1, 2);
    auto* links = new QHBoxLayout;
    links->addWidget(selectAllLink);
    links->addWidget(selectNoneLink);
    links->addStretch();
    links->addWidget(sendAsEmail);
    layout->addLayout(links, 2, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Letter to Send"), this), 3, 0, 1, 2);
    layout->addWidget(templateTabs, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sendAndPrintButton);
    buttons->addWidget(sendButton);
    buttons->addWidget(printButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 5, 0, 1, 2);
    layout->setRowStretch(1, 3);
    layout->setRowStretch(4, 2);

    // The mode is set before listing because ListTenants returns at once while it is still
    // kOwners. The signal is clicked, not toggled, so checking the radio from code lists nothing,
    // and clicking the radio already chosen lists afresh and drops the ticks.
    connect(tenantsRadio, &QRadioButton::clicked, this, [this] {
        m_nMode = kTenants;
        ListTenants();
    });
    connect(ownersRadio, &QRadioButton::clicked, this, [this] {
        m_nMode = kOwners;
        ListOwners();
    });
    // With owners listed, a change of property leaves the grid alone, since ListTenants checks the
    // mode.
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            ListTenants();
    });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { SelectAll(true); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { SelectAll(false); });
    connect(sendAndPrintButton, &QPushButton::clicked, this, [this] { RunMerge(kSendAndPrint); });
    connect(sendButton, &QPushButton::clicked, this, [this] { RunMerge(kSend); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunMerge(kPrintOnly); });
    connect(closeButton, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
}

void CMailMergeDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_viewLock = entry->view_lock;
        return;
    }
    if (hint != SessionHint)
        return;
    // A null session is stored too: the listing methods and RunMerge test m_pDB and then do
    // nothing.
    m_pDB = session;
    if (!session)
        return;
    // A template added or changed in the merge's list is stored as in the templates view.
    notes::showTemplates(*templateTabs, session);
    setUpGrid();
    propertyBox->SetData(session, false);
    propertyBox->InsertAllRow();
    // No property is selected at first, which ListTenants takes as no filter on the property.
    propertyBox->setCurrentIndex(-1);
    // RunMerge looks at the key again when a run starts.
    sendAsEmail->setEnabled(!session->options.value(QStringLiteral("api_key")).isEmpty());
    // The grid stays empty until the user chooses tenants, owners or a property.
}

// Runs for each new session, so rows and columns are dropped first; otherwise the four headings
// would be added again. Their order must match the Column enum.
void CMailMergeDlg::setUpGrid()
{
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    for (const QString& heading : {tr("Property"), tr("Unit"), tr("Tenant"), tr("Email")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    // The heading row is fixed: DeleteNonFixedRows spares it, and the loops over recipients start
    // behind it.
    grid->SetFixedRowCount(1);
}

// The id in m_nCurrentRecipient is a unit's in tenant mode and an owner's in owner mode, so the
// mode picks the function that can read it.
int CMailMergeDlg::OnGetData(ht::FieldMap& fields, QMenu*)
{
    switch (m_nMode) {
    case kTenants:
        return notes::FillTenantMergeFields(m_pDB, fields, m_nCurrentRecipient);
    case kOwners:
        return notes::FillOwnerMergeFields(m_pDB, fields, m_nCurrentRecipient);
    default:
        return 0;
    }
}

void CMailMergeDlg::ListTenants()
{
    if (!m_pDB || m_nMode == kOwners)
        return;
    grid->DeleteNonFixedRows();
    // Nothing selected gives -1. Any value of 0 or less adds no condition, so tenants of all the
    // properties open to the user are listed.
    const int property = propertyBox->currentIndex() >= 0 ? propertyBox->GetData() : -1;
    ht::SqlConditions more;
    if (property > 0)
        more.add(ht::sql("buildingid=?", property));
    // Only the units and properties the user may see.
    if (m_pDB->listPerms[ht::kPropertiesList].all == 0)
        more.add(ht::sql("(apts.ID IN (?) OR apts.BuildingID IN (?))",
                         ht::permittedIds(m_pDB->listPerms[ht::kUnitsList]),
                         ht::permittedIds(m_pDB->listPerms[ht::kPropertiesList])));
    // The first marker takes the conditions gathered above, the second the order of units within a
    // property. The joins give one row for each primary person of a unit's tenancy, so a unit
    // without one is not listed. Columns are read by position below, so the select list and the
    // row() indexes must change together.
    const ht::SqlFragment query = ht::sql(
        "SELECT buildings.name, apts.name as unitname, concat(lastname, ', ', firstname) as tenant, "
        "apts.id,apts.tenantid,people.email FROM apts,people,buildings where apts.tenantid=people.tenantid and "
        "people.type='primary' and buildings.id=apts.buildingid and buildings.id!=-1 and apts.indatabase>=0 and "
        "buildings.indatabase != -1? ORDER BY buildings.name, ?",
        more.andEach(), ht::unitOrder(m_pDB));
    CResultSet result = m_pDB->MakeResultSet(query, this);
    while (const CRow row = result.GetNextRow()) {
        const int line = grid->InsertRow(row(0).str());
        grid->SetCellType(line, kPropertyColumn, CGridCellCheck::Class());
        grid->SetItemText(line, kUnitColumn, row(1).str());
        grid->SetItemText(line, kNameColumn, row(2).str());
        grid->SetItemText(line, kEmailColumn, row(5).str());
        // Row data for tickedRecipients: the first column holds the id to merge, the second the id
        // to file under. The visible texts play no part in finding the records.
        grid->SetItemData(line, kPropertyColumn, row(3).intVal());
        grid->SetItemData(line, kUnitColumn, row(4).intVal());
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

// The rows do not say which kind they are, so m_nMode has to be kOwners when these are run; the
// radio button's handler sets it first.
void CMailMergeDlg::ListOwners()
{
    if (!m_pDB)
        return;
    grid->DeleteNonFixedRows();
    CResultSet result = m_pDB->MakeResultSet(ht::sql("SELECT name, email, id FROM owners where isactive=1"), this);
    while (const CRow row = result.GetNextRow()) {
        // An owner has no property or unit to show, so the first column holds just the check box
        // and the unit column stays blank.
        const int line = grid->InsertRow(QString());
        grid->SetCellType(line, kPropertyColumn, CGridCellCheck::Class());
        grid->SetItemText(line, kNameColumn, row(0).str());
        grid->SetItemText(line, kEmailColumn, row(1).str());
        // An owner is both merged and filed under the same id, so both data slots get it and
        // tickedRecipients can treat the two kinds alike.
        grid->SetItemData(line, kPropertyColumn, row(2).intVal());
        grid->SetItemData(line, kUnitColumn, row(2).intVal());
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

void CMailMergeDlg::SelectAll(bool ticked)
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        grid->SetCheck(row, kPropertyColumn, ticked);
    grid->Refresh();
}

// No result means that no row is selected or the row has no note; RunMerge ends silently then, but
// warns on an id of 0 or less.
std::optional<int> CMailMergeDlg::chosenTemplate() const
{
    CNotesList* list = templateTabs->GetListCtrl();
    const int row = list ? list->selectedRow() : -1;
    const NOTESINFO* note = row >= 0 ? list->noteOfRow(row) : nullptr;
    if (!note)
        return std::nullopt;
    return note->ID;
}

// Follows the grid from top to bottom, which sets the order of the letters. Names and addresses
// are copied, so the run does not depend on the grid afterwards.
std::vector<CMailMergeDlg::Recipient> CMailMergeDlg::tickedRecipients() const
{
    std::vector<Recipient> ticked;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (grid->GetCheck(row, kPropertyColumn))
            ticked.push_back({int(grid->GetItemData(row, kPropertyColumn)), int(grid->GetItemData(row, kUnitColumn)),
                              grid->GetItemText(row, kNameColumn), grid->GetItemText(row, kEmailColumn)});
    return ticked;
}

// Works in stages: check the template, make the letters until one fails, batch what was filed,
// mail it, then report. A failure ends the making of letters, but the later stages still run for
// those already filed.
void CMailMergeDlg::RunMerge(int run)
{
    if (!m_pDB)
        return;
    // With no template chosen the buttons do nothing. Only a stored template makes
    // letters; one only listed would make none, and the run would still say they went.
    const std::optional<int> chosen = chosenTemplate();
    if (!chosen)
        return;
    const int templateId = *chosen;
    if (templateId <= 0) {
        ht::PromptService::show(kNoTemplate, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    // Mail entries and stoppedAt point into this vector, so it must not be changed before the
    // method ends; const keeps it so.
    const std::vector<Recipient> recipients = tickedRecipients();
    const bool owners = m_nMode == kOwners;
    const bool mailing = sendAsEmail->isEnabled() && sendAsEmail->isChecked()
                         && !m_pDB->options.value(QStringLiteral("api_key")).isEmpty();

    struct Mail {
        int letter;
        const Recipient* to;
    };
    std::vector<int> filed;
    std::vector<Mail> mails;
    int sent = 0;
    const Recipient* stoppedAt = nullptr;
    // The template is read once for the run; a template that is gone stops it at its first letter.
    NOTESINFO templateLetter;
    // A failed load does not return here. The loop then stops at its first recipient, so the
    // closing message can name the letter that was not made; with nobody to write to, nothing is
    // said.
    const bool found = notes::loadLetterTemplate(m_pDB, this, templateId, templateLetter);
    // A letter whose print did not start stops the run, as one that could not be filed does.
    bool notPrinted = false;
    {
        // The letters go one way: to the printer, or into the PDF files chosen once in its place.
        const ht::PrintRun printing;
        // Counts prints that did not start, which later tells a printing failure from a letter
        // that was not made. The three run objects end in reverse order: the letter view goes
        // first, while the print run still stands, and all are gone before the batch and the
        // message.
        const ht::PrintWatch watch;
        // Every printed letter goes through one view, closed when the run ends or stops.
        notes::PrintRun letterRun;
        for (const Recipient& recipient : recipients) {
            // A row without a record has nothing to file the letter under. It is passed over,
            // neither counted as sent nor treated as a failure.
            if (recipient.recordId == 0)
                continue;
            // Must be set before printLetter, because the letter asks OnGetData for its fields
            // while it is being made.
            m_nCurrentRecipient = recipient.mergeId;
            std::vector<int> letters;
            const bool made = found
                              && notes::printLetter(m_pDB, this, templateLetter, recipient.recordId, run,
                                                    owners ? kOwnerLetters : kTenantLetters, &letters, &letterRun);
            // Only the letter this call filed is this recipient's; a failed call filed none.
            if (!made) {
                // With three rows ticked and the second failing, sent stays 1, this points to the
                // second, and the third is not tried.
                stoppedAt = &recipient;
                notPrinted = watch.notStarted() > 0;
                break;
            }
            // Counts letters made, filed or not. A print-only run is counted here too, though it
            // files nothing and so leads to no batch and no mail.
            ++sent;
            for (const int letter : letters) {
                filed.push_back(letter);
                // A recipient without an address still gets a filed letter and is not reported as
                // a failed mail.
                if (mailing && !recipient.email.isEmpty())
                    mails.push_back({letter, &recipient});
            }
        }
        // Reached after a stopped run as well, so no recipient stays current once the letters are
        // done.
        m_nCurrentRecipient = 0;
    }

    // The letters filed, a stopped run's too, go into one batch so they can be printed again.
    if (!filed.empty())
        batch::CreateBatches(m_pDB, filed, kLetterBatch);
    // Mailed once the letters are on file, each named when the service did not take it.
    auto unsent = std::make_shared<QStringList>();
    // The callback takes copies and a shared list instead of the pointer into recipients, so it
    // remains valid even if it is run after this method has returned.
    for (const Mail& mail : mails)
        ht::TransactionScope::whenCommitted(*m_pDB, [session = m_pDB, letter = mail.letter, name = mail.to->name,
                                                     email = mail.to->email, unsent] {
            // An empty result counts as not sent.
            if (SendNoteAsEmail(session, letter, email).isEmpty())
                *unsent << name + QStringLiteral(" <") + email + QLatin1Char('>');
        });

    // Nothing was ticked, or no ticked row had a record, so there is nothing to report. A run that
    // stopped at its first letter still gets its message.
    if (sent == 0 && !stoppedAt)
        return;
    // Each part fills its own marker before it is joined on, so a percent sign in a name or
    // address is not taken for a marker.
    QString message = QStringLiteral("%1 letters successfully sent.").arg(sent);
    if (stoppedAt && notPrinted)
        message += QStringLiteral("\nThe run stopped at the letter to %1: it was not printed, and the letters after it "
                                  "were not made.")
                       .arg(stoppedAt->name);
    else if (stoppedAt)
        message += QStringLiteral("\nThe run stopped at the letter to %1: it and the letters after it were not made.")
                       .arg(stoppedAt->name);
    // Names the mails refused up to this point; one refusal is enough to turn the icon into a
    // warning, even when all letters were made.
    if (!unsent->isEmpty())
        message += QStringLiteral("\nThese e-mails could not be sent: %1.").arg(unsent->join(QStringLiteral(", ")));
    ht::PromptService::show(message, ht::PromptButtons::Ok,
                            stoppedAt || !unsent->isEmpty() ? ht::PromptIcon::Warning : ht::PromptIcon::Information,
                            this);
}
