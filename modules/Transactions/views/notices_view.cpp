/*
 * Lists the tenants who owe at least a given amount and makes legal forms, letters or both for the
 * ticked ones. Changes of property or threshold start a timer, whose end reloads the list.
 * Printing and previewing both begin with bindRun, which copies the choices and ticked tenants
 * into the run's fields and binds the other modules' functions. The run then goes tenant by tenant
 * through m_runPosition, which also tells FillMergeFields whose values to give. A print run walks
 * all tenants in one loop, while a preview with copies waits for a click between forms; either way
 * the bound functions are released at the end.
 */
#include "modules/Transactions/views/notices_view.h"

#include "controls/documents/print_start.h"
#include "controls/documents/send_note_as_email.h"
#include "controls/list_view_styles.h"
#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/property/batch.h"
#include "core/property/unit_order.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "modules/Transactions/views/notices_letter.h"
#include "modules/Transactions/views/tenant_merge_values.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The user's choices of the view kept in the program's profile.
QString noticesSettingsKey() { return ht::SettingsStore::rootKey() + QStringLiteral("\\Settings"); }
const QString kNoticesSendSetting = QStringLiteral("Late Payment Send");
const QString kNoticesLetterSetting = QStringLiteral("Late Payment Letter");

// A setting that was never stored reads as 0, which means the first choice of the send box and no
// stored letter. The cast to int also brings back a negative value: -1 is stored as 4294967295 and
// comes out as -1 again.
int noticesSetting(const QString& name)
{
    return int(ht::SettingsStore::readDword(noticesSettingsKey(), name).value_or(0));
}

}  // namespace

// The view is made here without a session or property; both arrive later through OnUpdate, so the
// methods that need the session check it for null first.
const ViewClass CNotPaid::kViewClass{"CNotPaid",
                                     [](QWidget* parent) -> QWidget* { return new CNotPaid(nullptr, 0, parent); }};

// Builds the controls, lays them out and connects them last, so the starting texts set here do not
// yet start a reload.
CNotPaid::CNotPaid(DBPERM* session, int property, QWidget* parent)
    : QWidget(parent), m_pDB(session), m_nCurrentProperty(property), propertyBox(new CDBCBox<BUILDING>(this)),
      thresholdEdit(new CParsedEdit(this)), tenantList(new QTreeWidget(this)),
      logBox(new QCheckBox(tr("&Log form and information that Habitrack generates"), this)), helpText(new QLabel(this)),
      copiesEdit(new CParsedEdit(this)), logTargetBox(new QComboBox(this)), sendBox(new QComboBox(this)),
      letterEdit(new QLineEdit(this)), changeButton(new QPushButton(tr("Change"), this)),
      selectAllLink(new CWndHyperlink(this)), selectNoneLink(new CWndHyperlink(this)),
      advanceLink(new CWndHyperlink(this)), emailBox(new QCheckBox(tr("Send Letter as Email"), this)),
      previewButton(new QPushButton(tr("P&review"), this)),
      printButton(new QPushButton(tr("&Print Notices"), this)), closeButton(new QPushButton(tr("&Close"), this)),
      reloadTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CNotPaid"));
    setWindowTitle(tr("Late Payment Notices"));
    helpText->setText(
        tr("In this window, you can send eviction notices to all tenants whose balance exceeds a certain amount. Just "
           "select the property from the drop down list, type in the minimum balance for which you would like to see "
           "tenants in the appropriate place, and check off to which tenants you would like to send notices. When "
           "you are done, you can either preview each notice individually by pressing 'Preview', or you can send all "
           "the notices to the printer by pressing 'Print Notices'. To have the generated forms attached to the "
           "tenant's file, click the 'log form' checkbox."));
    helpText->setWordWrap(true);
    thresholdEdit->SetType(CParsedEdit::Amount);
    thresholdEdit->setText(QStringLiteral("0.00"));
    thresholdEdit->setMaximumWidth(90);
    copiesEdit->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    copiesEdit->setText(QStringLiteral("1"));
    copiesEdit->setMaximumWidth(50);
    // The position is what counts, not the text: bindRun puts it into the run's flags, and
    // OnLogTarget and OnUpdate take position 1 to be Pending Forms. New entries go at the end.
    logTargetBox->addItems({tr("Tenant File"), tr("Pending Forms")});
    // The positions are compared with kSendForm and kSendLetter and are kept in the user's
    // settings, so reordering the entries would change the meaning of a stored choice.
    sendBox->addItems({tr("Eviction Form"), tr("Letter"), tr("Both")});
    letterEdit->setReadOnly(true);
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));
    advanceLink->hide();
    // Each change restarts the full second, so typing a threshold digit by digit runs one query
    // after the last key and not one for each.
    reloadTimer->setSingleShot(true);
    reloadTimer->setInterval(1000);

    tenantList->setColumnCount(3);
    tenantList->setHeaderLabels({tr("Unit-Property"), tr("Last Name"), tr("Balance")});
    tenantList->setColumnWidth(kUnitColumn, 130);
    tenantList->setColumnWidth(kLastNameColumn, 95);
    tenantList->setColumnWidth(kBalanceColumn, 95);
    tenantList->setRootIsDecorated(false);
    tenantList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tenantList->header()->setSectionsMovable(true);
    ht::showGridLinesAndInfoTips(tenantList);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpText);
    auto* controls = new QGridLayout;
    controls->addWidget(new QLabel(tr("Property"), this), 0, 0);
    controls->addWidget(propertyBox, 0, 1);
    controls->addWidget(new QLabel(tr("Balance is more than $"), this), 1, 0);
    controls->addWidget(thresholdEdit, 1, 1, Qt::AlignLeft);
    controls->addWidget(new QLabel(tr("Send"), this), 2, 0);
    controls->addWidget(sendBox, 2, 1);
    controls->addWidget(new QLabel(tr("Number of Copies:"), this), 0, 2);
    controls->addWidget(copiesEdit, 0, 3, Qt::AlignLeft);
    controls->addWidget(new QLabel(tr("Put log entry in:"), this), 1, 2);
    controls->addWidget(logTargetBox, 1, 3);
    controls->addWidget(logBox, 2, 2, 1, 2);
    controls->addWidget(emailBox, 3, 2, 1, 2);
    controls->addWidget(new QLabel(tr("Letter to Send:"), this), 0, 4);
    controls->addWidget(letterEdit, 0, 5);
    controls->addWidget(changeButton, 0, 6);
    controls->setColumnStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(previewButton);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    controls->addLayout(buttons, 1, 4, 1, 3);
    controls->addWidget(advanceLink, 3, 4, 1, 3);
    layout->addLayout(controls);
    layout->addWidget(tenantList, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(selectAllLink);
    bottom->addWidget(selectNoneLink);
    bottom->addStretch();
    layout->addLayout(bottom);

    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            restartReload();
    });
    connect(thresholdEdit, &QLineEdit::textChanged, this, [this] { restartReload(); });
    connect(reloadTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    connect(sendBox, &QComboBox::activated, this, [this] { OnSendChanged(); });
    connect(logTargetBox, &QComboBox::activated, this, [this] { OnLogTarget(); });
    connect(changeButton, &QPushButton::clicked, this, [this] { OnChangeLetter(); });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(true); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(false); });
    connect(advanceLink, &CWndHyperlink::notifyParent, this, [this] { NextForm(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(printButton, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
}

// The threshold box still changes its text while the window goes (its
// editing ends): the view no longer answers by then.
CNotPaid::~CNotPaid() { disconnect(thresholdEdit, nullptr, this, nullptr); }

// The opening hint has to come before the session hint: it only notes the property, and the
// session hint then selects it in the box. In the other order the box would keep the earlier
// property, and OnTimer would copy that one back over m_nCurrentProperty.
void CNotPaid::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // An entry that names no property of its own falls back to the one of its context.
        m_nCurrentProperty = entry->building_id > 0 ? entry->building_id : entry->context_building_id;
        m_viewLock = entry->view_lock;
    } else if (hint == SessionHint) {
        m_pDB = session;
        if (!m_pDB)
            return;
        propertyBox->SetData(m_pDB, false);
        propertyBox->InsertAllRow();
        propertyBox->SetCurSelData(m_nCurrentProperty, 0);
        // Setting the index from code does not emit the activated signal, so OnSendChanged is
        // called by hand to enable the controls that fit the restored choice.
        sendBox->setCurrentIndex(noticesSetting(kNoticesSendSetting));
        OnSendChanged();
        restartReload();
        // Both are set afresh with each session and are not remembered: Pending Forms, with
        // logging on. The tick is set here because OnLogTarget answers only the user's own choice.
        logTargetBox->setCurrentIndex(1);
        logBox->setChecked(true);
        SetLetterTemplate(noticesSetting(kNoticesLetterSetting));
        if (ht::HostFrame* frame = ht::hostFrame())
            frame->fillListPane(this, 0);
    } else if (hint == PropertyHint && entry && entry->context_building_id != m_nCurrentProperty) {
        // Reached only when the property really differs, so a repeated hint neither reloads the
        // list nor drops the user's ticks.
        m_nCurrentProperty = entry->context_building_id;
        propertyBox->SetCurSelData(m_nCurrentProperty, 0);
        restartReload();
    }
}

void CNotPaid::restartReload() { reloadTimer->start(); }

// Rebuilds the list from the property and threshold as they stand now. The new rows start
// unticked, so a reload drops the ticks made before it.
void CNotPaid::OnTimer()
{
    reloadTimer->stop();
    if (!m_pDB || propertyBox->currentIndex() < 0)
        return;
    m_nCurrentProperty = propertyBox->GetData();
    // The user may still be typing when the timer fires. Setting the text moves the cursor to the
    // end, so the cursor and selection are noted first and put back below.
    const int selectionStart = thresholdEdit->selectionStart();
    const int selectionLength = int(thresholdEdit->selectedText().size());
    const int cursor = thresholdEdit->cursorPosition();
    // This change of text starts the timer once more; the second pass finds the box filled, so it
    // ends there.
    if (thresholdEdit->text().trimmed().isEmpty())
        thresholdEdit->setText(QStringLiteral("0.00"));

    // Conditions are added only where they narrow the list: a property of 0 or less adds none and
    // so covers all properties the user may see.
    ht::SqlConditions more;
    if (m_nCurrentProperty > 0)
        more.add(ht::sql("Apts.BuildingID = ?", m_nCurrentProperty));
    if (m_pDB->listPerms[ht::kPropertiesList].all == 0)
        more.add(ht::permittedUnitsCondition(*m_pDB));
    // In the doubled placeholder the first mark takes the threshold, to two decimals, and the
    // second the conditions gathered above. The threshold is inclusive, so 100.00 lists a balance
    // of exactly 100.00, but the separate test for more than 0 keeps settled tenants out even at
    // 0.00. The inner joins leave out a tenancy that has no primary occupant or no unit.
    CResultSet result = m_pDB->MakeResultSet(
        ht::sql("SELECT TenantInfo.ID, Apts.Name as UnitName, Balance, People.LastName, Buildings.Name as "
                "BuildingName,people.email FROM TenantInfo INNER JOIN People ON TenantInfo.ID = "
                "People.TenantID INNER JOIN Apts ON (Apts.TenantID = TenantInfo.ID) INNER JOIN Buildings ON "
                "Buildings.ID = Apts.BuildingID WHERE People.Type = 'Primary' AND TenantInfo.Balance > 0 AND "
                "Buildings.Indatabase>=0 AND apts.indatabase>=0 AND TenantInfo.Balance >= ??"
                " ORDER BY Buildings.Name, ?",
                ht::decimals(thresholdEdit->GetWindowTextNum(), 2), more.andEach(), ht::unitOrder(m_pDB)));
    // A failed query keeps the list as it was.
    if (result) {
        tenantList->clear();
        m_emails.clear();
        const QBrush evenRows(QColor(230, 255, 230));
        for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
            auto* item = new QTreeWidgetItem(tenantList);
            // The values are read by their place in the SELECT: 0 tenant, 1 unit, 2 balance, 3
            // last name, 4 property, 5 e-mail. A column added there belongs at the end, or these
            // numbers shift.
            const int tenant = row(0).intVal();
            item->setText(kUnitColumn, row(1).str() + QLatin1Char('-') + row(4).str());
            item->setText(kLastNameColumn, row(3).str());
            item->setText(kBalanceColumn, row(2).str());
            // The tenant's id travels with the row; tenantAt reads it back from this same column
            // and role.
            item->setData(kUnitColumn, Qt::UserRole, tenant);
            item->setCheckState(kUnitColumn, Qt::Unchecked);
            // The item is already in the tree, so the first one gives (1 - 1) % 2 = 0 and is
            // shaded, the second gives 1 and stays plain.
            if ((tenantList->topLevelItemCount() - 1) % 2 == 0)
                for (int column = 0; column < tenantList->columnCount(); ++column)
                    item->setBackground(column, evenRows);
            m_emails[tenant] = row(5).str();
        }
    }
    // With no selection only the cursor goes back. In a box that was empty it stood at 0 and
    // returns there, in front of the new 0.00; the minimum keeps it within the text.
    if (selectionLength > 0)
        thresholdEdit->setSelection(selectionStart, selectionLength);
    else
        thresholdEdit->setCursorPosition(std::min(cursor, int(thresholdEdit->text().size())));
}

// Logging concerns the forms alone and the template the letters alone, so each group is disabled
// when the choice leaves it out. Preview needs a form to open and is off for letters only.
void CNotPaid::OnSendChanged()
{
    const int send = sendBox->currentIndex();
    logTargetBox->setEnabled(send != kSendLetter);
    logBox->setEnabled(send != kSendLetter);
    letterEdit->setEnabled(send != kSendForm);
    changeButton->setEnabled(send != kSendForm);
    previewButton->setEnabled(send != kSendLetter);
    // A stored position outside the box leaves it with no entry, index -1; the maximum saves that
    // as 0.
    ht::SettingsStore::writeDword(noticesSettingsKey(), kNoticesSendSetting, quint32(std::max(send, 0)));
}

// Choosing Pending Forms turns logging on; going back to Tenant File leaves the tick as it is.
void CNotPaid::OnLogTarget()
{
    if (logTargetBox->currentIndex() == 1)
        logBox->setChecked(true);
}

void CNotPaid::OnChangeLetter()
{
    // No answer from the notes module keeps the present letter, and an answer of 0 is ignored by
    // SetLetterTemplate.
    const std::optional<int> chosen = ht::BoundExport(QString::fromLatin1(ht::notes::kModule),
                                                      ht::notes::kChooseTemplate)
                                          .callIfBound(m_pDB, this, 0, 3);
    if (chosen)
        SetLetterTemplate(*chosen);
}

// Takes a template id, -1 for none, or 0 for no change. The 0 also covers a first start, when
// OnUpdate passes on a setting that was never stored.
void CNotPaid::SetLetterTemplate(int noteId)
{
    if (noteId == 0)
        return;
    if (noteId == -1) {
        letterEdit->setText(tr("None Selected"));
    } else if (m_pDB) {
        CResultSet found = m_pDB->MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", noteId));
        const CRow row = found.GetNextRow();
        letterEdit->setText(row ? row(0).str() : QString());
    }
    m_nLetter = noteId;
    ht::SettingsStore::writeDword(noticesSettingsKey(), kNoticesLetterSetting, quint32(noteId));
}

// Gives 0 for a row outside the list.
int CNotPaid::tenantAt(int row) const
{
    const QTreeWidgetItem* item = tenantList->topLevelItem(row);
    return item ? item->data(kUnitColumn, Qt::UserRole).toInt() : 0;
}

bool CNotPaid::isTicked(int row) const
{
    const QTreeWidgetItem* item = tenantList->topLevelItem(row);
    return item && item->checkState(kUnitColumn) == Qt::Checked;
}

void CNotPaid::selectRows(bool ticked)
{
    for (int row = 0; row < tenantList->topLevelItemCount(); ++row)
        tenantList->topLevelItem(row)->setCheckState(kUnitColumn, ticked ? Qt::Checked : Qt::Unchecked);
}

// Fixes what a run works on, so a preview that goes on click by click keeps its send choice,
// copies, flags and tenants while the user changes the controls. The e-mail box and the template
// are not among them: MakeLetter reads those at each letter. On false the functions are released
// again and the caller must not start.
bool CNotPaid::bindRun()
{
    releaseRun();
    m_runSend = sendBox->currentIndex();
    m_runCopiesText = copiesEdit->text();
    m_runCopies = CNumber::parseInt(m_runCopiesText);
    // Logging adds 1 and the log target adds 2 times its position: a form logged to Pending Forms
    // gives 1 + 2 * 1 = 3, one logged to the tenant's file gives 1.
    m_runFlags = (logBox->isChecked() ? 1 : 0) + 2 * logTargetBox->currentIndex();
    // The run walks the tenants ticked now, by id: a reload of the list meanwhile changes nothing of it.
    m_runTenants.clear();
    for (int row = 0; row < tenantList->topLevelItemCount(); ++row)
        if (isTicked(row))
            m_runTenants.push_back(tenantAt(row));
    m_runPosition = 0;
    // Every module the run calls is bound before anything is made.
    m_legalForm = std::make_unique<ht::BoundExport<LegalFormFn>>(QStringLiteral("Pelmira"), ht::pelmira::kLegalForm);
    if (!*m_legalForm) {
        releaseRun();
        return false;
    }
    // Only a run with letters needs the notes module; without it a run of forms alone still goes
    // ahead.
    if (m_runSend != kSendForm) {
        m_printNote = std::make_unique<ht::BoundExport<PrintNoteFn>>(QString::fromLatin1(ht::notes::kModule),
                                                                     ht::notes::kPrintNote);
        if (!*m_printNote) {
            releaseRun();
            return false;
        }
    }
    return true;
}

// Only the bound functions go. The tenants and the position stay, but without the functions
// MakeLetter returns 0 and NextForm opens no form.
void CNotPaid::releaseRun()
{
    m_legalForm.reset();
    m_printNote.reset();
}

// Returns the id of the stored letter, or 0 when the run has no letters or none was stored.
// m_runPosition must already stand at this tenant, since the merge values are taken from there.
int CNotPaid::MakeLetter(int tenant)
{
    if (m_runSend == kSendForm || !m_printNote || !m_pDB)
        return 0;
    // With 2 copies asked for, a tenant without an address gets 2 printed even when e-mail is
    // ticked; one with an address gets -1, stored only.
    int copies = m_runCopies;
    const QString address = m_emails.count(tenant) ? m_emails.at(tenant) : QString();
    const bool asEmail = emailBox->isChecked() && !address.isEmpty();
    // A mailed letter, or one of no copies, is stored without printing.
    if (copies == 0 || asEmail)
        copies = -1;
    // The 12 passed along is the table under which printTenantLetter then looks for the stored
    // note; the two have to agree, or each letter would count as not stored.
    const int letter = transactions::printTenantLetter(*m_pDB, tenant, [&] {
        return (*m_printNote)(m_pDB, static_cast<QWidget*>(this), m_nLetter, tenant, copies, 12);
    });
    // No transaction is open here: the letter is stored for the service to read.
    if (asEmail && letter > 0) {
        SendNoteAsEmail(m_pDB, letter, address);
        m_runEmails << address;
    }
    return letter;
}

// Kept apart from the LMR view's run, which it resembles: that one writes each
// ticked tenancy's credit through its applier; this one writes nothing but letters.
void CNotPaid::OnPrint()
{
    if (!m_pDB || !bindRun())
        return;
    // Cleared here because tellEmails reports whatever the list holds, and an earlier run leaves
    // its addresses in it.
    m_runEmails.clear();
    {
        // The notices go one way: to the printer, or into the PDF files chosen
        // once in its place. A notice whose print did not start is not filed;
        // its print told why, and the later prints start nothing. Every ticked
        // tenant is still walked: a letter that goes by e-mail still goes.
        const ht::PrintRun printing;
        // The loop counts in the member and not in a local, because FillMergeFields reads it while
        // the letter is being made.
        for (m_runPosition = 0; m_runPosition < int(m_runTenants.size()); ++m_runPosition) {
            const int tenant = m_runTenants[size_t(m_runPosition)];
            MakeLetter(tenant);
            if (m_runSend != kSendLetter)
                (*m_legalForm)(-1, tenant, m_pDB, window(), m_runFlags, QStringLiteral("print"), m_runCopies, 1);
        }
    }
    releaseRun();
    tellEmails();
}

// Opens the forms in place of printing them. Unlike OnPrint it collects the letters' ids, which
// FinishRun turns into a batch.
void CNotPaid::OnPreview()
{
    if (!m_pDB || !bindRun())
        return;
    m_runLetters.clear();
    m_runEmails.clear();
    m_runCount = 0;
    advanceLink->hide();
    // With copies the notices open one at a time, the advance link going on; without, all at once.
    while (m_runPosition < int(m_runTenants.size())) {
        const int at = m_runPosition;
        NextForm();
        if (m_runCopies > 0)
            break;
        // Without copies NextForm leaves the position alone, so the step to the next tenant is
        // made here.
        m_runPosition = at + 1;
    }
    // With copies, a hidden link means that nothing was ticked or that the only form is already
    // done; no click will follow, so the functions are released now. A visible link keeps them for
    // NextForm.
    if (m_runCopies <= 0)
        FinishRun();
    else if (advanceLink->isHidden())
        releaseRun();
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->showNotification(tr("Successfully created %1 late payment/eviction notices.").arg(m_runCount));
}

// Makes the letter and opens the form of the tenant at m_runPosition, called by OnPreview and by
// each click on the link. For three tenants with copies, OnPreview opens the first and the link
// shows 1/3; the first click gives 2/3, and the second opens the last form, hides the link and
// finishes the run.
void CNotPaid::NextForm()
{
    const int count = int(m_runTenants.size());
    if (!m_pDB || m_runPosition < 0 || m_runPosition >= count)
        return;
    const int tenant = m_runTenants[size_t(m_runPosition)];
    if (const int letter = MakeLetter(tenant); letter > 0)
        m_runLetters.push_back(letter);
    if (m_runSend == kSendLetter || !m_legalForm)
        return;
    (*m_legalForm)(-1, tenant, m_pDB, window(), m_runFlags, QStringLiteral("open"), m_runCopies > 0 ? 1 : 0, 1);
    ++m_runCount;
    // Without copies OnPreview moves the position and ends the run itself.
    if (m_runCopies <= 0)
        return;
    ++m_runPosition;
    advanceLink->setText(tr("Click to advance to next form. Processed: %1/%2").arg(m_runCount).arg(count));
    advanceLink->PositionWindow();
    if (m_runPosition < count) {
        advanceLink->show();
    } else {
        // The link goes before the run is finished, so OnPreview finds it hidden when a single
        // tenant was ticked.
        advanceLink->hide();
        FinishRun();
    }
}

void CNotPaid::FinishRun()
{
    // The letters become one print batch that the notes module can reprint.
    if (!m_runLetters.empty())
        batch::CreateBatches(m_pDB, m_runLetters, 4);
    releaseRun();
    tellEmails();
}

// Stays silent when nothing was mailed. Tenants who share an address make it appear once for each
// of them.
void CNotPaid::tellEmails()
{
    if (m_runEmails.isEmpty())
        return;
    ht::PromptService::show(tr("Emails were sent to the following email addresses:\n")
                                + m_runEmails.join(QStringLiteral(", ")),
                            ht::PromptButtons::Ok, ht::PromptIcon::Information, this);
}

int CNotPaid::OnGetData(ht::FieldMap& fields, QMenu*) { return FillMergeFields(fields); }

// Answers 0 when no tenant is current: before the first run the list is empty, and after a
// finished one the position stands past its end.
int CNotPaid::FillMergeFields(ht::FieldMap& fields)
{
    if (!m_pDB || m_runPosition < 0 || m_runPosition >= int(m_runTenants.size()))
        return 0;
    return transactions::tenantMergeValues(*m_pDB, m_runTenants[size_t(m_runPosition)], fields) ? 1 : 0;
}
