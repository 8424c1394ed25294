/*
 * Shows and edits a tenant's lease dates, note and lease document inside the tenant page.
 * MakeFromRow fills the controls and m_document from the tenant's row; GetWriteData hands the
 * dates and note back as a piece of the page's update, and AfterSave then stores the document. One
 * NOTESINFO, m_document, stands for a stored document, a template still waiting, a new text or
 * nothing, and its ID, dataLength and changed together tell which. Database work runs in nested
 * transaction scopes, while the tab's own record of what is stored is updated in commit callbacks.
 * The commercial variant adds a details dialog that is saved after the document.
 */
#include "modules/Mirolda/tenant_file/lease_tab.h"

#include "controls/date_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/leases/lease_info_dlg.h"
#include "modules/Mirolda/tenant_file/tenant_page.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QDateEdit* leaseDateEdit(const char* name, QWidget* parent)
{
    auto* edit = new ht::DateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    return edit;
}

// A stored date, or an invalid QDate for NULL, the zero date or a text that is no date.
QDate leaseStoredDate(const CValue& value)
{
    if (value.isNull())
        return QDate();
    // Only the first ten characters count, so "2024-03-01 00:00:00" gives 1 March 2024;
    // "0000-00-00" is no valid date and comes out as an invalid QDate, like NULL.
    return QDate::fromString(value.str().left(10), Qt::ISODate);
}

COleDateTime leaseOleDate(const QDate& day) { return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0); }

CWndHyperlink* leaseLink(const char* name, const QString& text, QWidget* parent)
{
    auto* link = new CWndHyperlink(parent);
    link->setObjectName(QString::fromLatin1(name));
    link->setText(text);
    return link;
}

const QString& leaseNotesModule()
{
    static const QString name = QString::fromLatin1(ht::notes::kModule);
    return name;
}

}  // namespace

CLeaseTab::CLeaseTab(DBPERM* db, QWidget* parent) : QWidget(parent), session(db)
{
    setObjectName(QStringLiteral("leaseTab"));
    m_lease = new QCheckBox(tr("Lease"), this);
    m_lease->setObjectName(QStringLiteral("lease"));
    m_started = new QCheckBox(tr("Started"), this);
    m_started->setObjectName(QStringLiteral("started"));
    m_start = leaseDateEdit("leaseStart", this);
    m_expire = leaseDateEdit("leaseExpire", this);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("leaseNote"));
    m_description = new QLabel(tr("None"), this);
    m_description->setObjectName(QStringLiteral("leaseDescription"));
    m_description->setTextFormat(Qt::PlainText);
    m_viewLink = leaseLink("viewLease", tr("View Current Lease"), this);
    m_editLink = leaseLink("editLease", tr("Edit Current Lease"), this);
    m_changeLink = leaseLink("changeLease", tr("Change Current Lease"), this);

    // The block keeps its size at the top centre when the page widens.
    m_layout = new QGridLayout;
    m_layout->addWidget(m_lease, 0, 0, 1, 2);
    m_layout->addWidget(m_started, 1, 0);
    m_layout->addWidget(m_start, 1, 1);
    m_layout->addWidget(new QLabel(tr("Expires On"), this), 2, 0);
    m_layout->addWidget(m_expire, 2, 1);
    m_layout->addWidget(new QLabel(tr("Lease Note:"), this), 3, 0);
    m_layout->addWidget(m_note, 3, 1, 1, 2);
    m_layout->addWidget(new QLabel(tr("Current Lease Description:"), this), 4, 0);
    m_layout->addWidget(m_description, 4, 1, 1, 2);
    auto* links = new QHBoxLayout;
    links->addWidget(m_viewLink);
    links->addWidget(m_editLink);
    links->addWidget(m_changeLink);
    m_layout->addLayout(links, 5, 0, 1, 3);
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(m_layout);
    centred->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(centred);
    outer->addStretch();

    // The clicked signal comes from the user only, not from setChecked, so loading a row does not
    // run these handlers and MakeFromRow has to call EnableLeaseDates itself.
    connect(m_lease, &QCheckBox::clicked, this, &CLeaseTab::EnableLeaseDates);
    // Ticking "Started" gives the start its date: the expiry follows it as it
    // follows a date picked.
    connect(m_started, &QCheckBox::clicked, this, [this] {
        EnableLeaseDates();
        OnStartDateChange();
    });
    // Unlike clicked, dateChanged is also emitted by setDate, which is why OnStartDateChange tests
    // m_loading.
    connect(m_start, &QDateEdit::dateChanged, this, &CLeaseTab::OnStartDateChange);
    for (CWndHyperlink* link : {m_viewLink, m_editLink, m_changeLink})
        connect(link, &CWndHyperlink::notifyParent, this, [this, link](int code) {
            // A disabled link is ignored here, so "View" and "Edit" do nothing while showDocument
            // finds no document to work on.
            if (code != CWndHyperlink::kIncompleteTarget || !link->isEnabled())
                return;
            if (link == m_changeLink)
                OnChangeLease();
            else if (link == m_editLink)
                OnEditLease();
            else
                OnViewLease();
        });
    // Until a row is loaded the tab stands as for a tenant without a lease: dates and note greyed,
    // no document to view or edit.
    EnableLeaseDates();
    showDocument();
}

// The editor was given a pointer to m_document, a member of this tab, so it must not outlive the
// tab.
CLeaseTab::~CLeaseTab()
{
    // An editor still open on the document goes with it.
    delete m_editor.data();
}

// A valid LeaseExpire is what makes a lease; LeaseStart alone does not tick "Lease". Missing dates
// show today merely as a starting value, and GetWriteData writes NULL for them as long as their
// box stays unticked. An empty row clears everything.
bool CLeaseTab::MakeFromRow(const CRow& row)
{
    const bool empty = row.IsEmpty();
    const QDate expire = empty ? QDate() : leaseStoredDate(row("LeaseExpire"));
    const QDate start = empty ? QDate() : leaseStoredDate(row("LeaseStart"));
    // Setting the start date would otherwise run OnStartDateChange and replace the expiry just
    // loaded with one year after the start.
    m_loading = true;
    m_lease->setChecked(expire.isValid());
    m_expire->setDate(expire.isValid() ? expire : QDate::currentDate());
    m_started->setChecked(start.isValid());
    m_start->setDate(start.isValid() ? start : QDate::currentDate());
    // The tenant's own note, with or without a lease: another tenant's never stays behind.
    m_note->setText(empty ? QString() : row("Notes").str());
    m_loading = false;

    // Loading discards a template still waiting or an edit not yet saved, since m_document is
    // built anew from the row.
    m_document = NOTESINFO();
    m_document.ID = empty ? 0 : row("leaseid").intVal();
    m_document.changed = 0;
    m_document.dataLength = -1;
    m_document.TableID = 0;
    m_document.Description = empty ? QString() : row("leasedesc").str();
    // These copies remember what the database holds while m_document moves on to a template or a
    // new text; keepStoredDocument goes back to them.
    m_storedId = m_document.ID;
    m_storedDescription = m_document.Description;
    const bool described = !empty && !row("leasedesc").isNull();
    m_description->setText(described ? m_document.Description : tr("None"));
    EnableLeaseDates();
    showDocument();
    return true;
}

// The fragment begins with a comma because it continues a list of assignments begun by the caller.
// Without a lease both dates become NULL whatever the date fields show, but the note is still
// written.
ht::SqlFragment CLeaseTab::GetWriteData() const
{
    if (!m_lease->isChecked())
        return ht::sql(", LeaseExpire = NULL, LeaseStart = NULL, TenantInfo.Notes = ?", m_note->text());
    // A lease not yet started keeps no start date.
    const ht::SqlFragment start = m_started->isChecked() ? ht::sqlDate(leaseOleDate(m_start->date()))
                                                         : ht::trustedSql("NULL");
    return ht::sql(", LeaseExpire = ?, LeaseStart = ?, TenantInfo.Notes = ?", ht::date(leaseOleDate(m_expire->date())),
                   start, m_note->text());
}

// The start date needs both boxes ticked; the expiry, "Started" and the note need only "Lease".
// Fields are greyed and not cleared, so ticking a box again brings back what was there.
void CLeaseTab::EnableLeaseDates()
{
    const bool lease = m_lease->isChecked();
    m_expire->setEnabled(lease);
    m_started->setEnabled(lease);
    m_start->setEnabled(lease && m_started->isChecked());
    m_note->setEnabled(lease);
}

// Sets the expiry to the last day of a one-year term: a start on 1 March 2024 gives 1 March 2025
// less one day, 28 February 2025. A start on 29 February has no such day a year later, so the
// expiry is left as it was.
void CLeaseTab::OnStartDateChange()
{
    if (m_loading || !m_started->isChecked())
        return;
    const QDate start = m_start->date();
    const QDate yearOn(start.year() + 1, start.month(), start.day());
    if (yearOn.isValid())
        m_expire->setDate(yearOn.addDays(-1));
}

QString CLeaseTab::leaseDescription() const { return m_description->text(); }

// 0 means no document and -1 that "None" was chosen. A waiting template has its own positive ID,
// so it enables both links too.
void CLeaseTab::showDocument()
{
    const bool document = m_document.ID != 0 && m_document.ID != -1;
    m_viewLink->setEnabled(document);
    m_editLink->setEnabled(document);
}

void CLeaseTab::AddMenuItems(CRow /*row*/, MergeMenuContext* context) const
{
    if (!context || !context->values)
        return;
    const QString format = GetShortDateFormat(QLatin1Char('/'));
    const bool lease = m_lease->isChecked();
    // Without a lease, or a start, the fields are still added with empty text, so a letter that
    // uses them finds the name and prints nothing.
    const QString start = lease && m_started->isChecked() ? leaseOleDate(m_start->date()).Format(format) : QString();
    const QString expire = lease ? leaseOleDate(m_expire->date()).Format(format) : QString();
    QMenu* unitMenu = context->popups[QStringLiteral("unit")];
    AddMenuItem(*context->values, unitMenu, context->nextId++, QStringLiteral("Lease Start"), tr("&Lease Start"),
                start);
    AddMenuItem(*context->values, unitMenu, context->nextId++, QStringLiteral("Lease Expire"), tr("Lease &Expire"),
                expire);
    (*context->values)[QStringLiteral("Lease Start Date")] = start;
    (*context->values)[QStringLiteral("Lease End Date")] = expire;
}

void CLeaseTab::OnChangeLease()
{
    if (!session)
        return;
    // The question is asked for a waiting template as well, because its ID is positive too; after
    // 0 or -1 there is nothing to lose and the chooser opens at once.
    if (m_document.ID > 0
        && ht::PromptService::show(tr("Are you sure you would like to change the lease? Any modifications made to the "
                                      "current lease will be lost!"),
                                   ht::PromptButtons::YesNo, ht::PromptIcon::Question, this, tr("Are you sure?"))
            != ht::IDYES)
        return;
    // The chooser opens on its "Leases" tab with "&Select" and "None".
    const auto chosen = ht::BoundExport(leaseNotesModule(), ht::notes::kChooseTemplate)
                            .callIfBound(session, static_cast<QWidget*>(this), 4, 3);
    // No result or 0 leaves the current document as it is; -1 stands for "None", and other values
    // are the ID of the chosen template.
    if (!chosen || *chosen == 0)
        return;
    if (*chosen == -1) {
        // "None" drops a template still waiting too: the save deletes the tenant's lease documents.
        m_document.ID = -1;
        m_document.dataLength = -1;
        m_description->setText(tr("None"));
        showDocument();
        return;
    }
    CResultSet found = session->MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", *chosen), this);
    const CRow row = found.GetNextRow();
    if (!row)
        return;
    // From here ID names the template and not a document of the tenant. Only kTemplatePending in
    // dataLength tells the two apart, so both must be set together.
    m_document.ID = *chosen;
    m_document.dataLength = kTemplatePending;
    m_document.TableID = 0;
    m_description->setText(row(0).str());
    showDocument();
}

void CLeaseTab::OnEditLease()
{
    if (!session)
        return;
    // A waiting template is turned into a new text for the editor. With template 12, ID goes from
    // 12 to 0 and dataLength from pending to 0, so AfterSave will insert a new document instead of
    // updating number 12. The export is bound before anything is changed, so that without the
    // module the template stays waiting.
    if (m_document.dataLength == kTemplatePending) {
        const ht::BoundExport make(leaseNotesModule(), ht::notes::kNoteFromTemplate);
        if (!make)
            return;
        const int templateId = m_document.ID;
        m_document.Description = m_description->text();
        m_document.data.clear();
        m_document.dataLength = 0;
        m_document.ID = 0;
        m_document.changed = 0;
        m_document.TableID = 0;
        if (make(static_cast<ht::NoteEditorOwner*>(this), &m_document, session, tenant, templateId) == 0) {
            // Nothing was made: the template still waits, and the stored document with it.
            m_document.ID = templateId;
            m_document.dataLength = kTemplatePending;
        }
        return;
    }
    const ht::BoundExport open(leaseNotesModule(), ht::notes::kNotesData);
    if (!open)
        return;
    m_document.TableID = 0;
    open(static_cast<ht::NoteEditorOwner*>(this), &m_document, session, tenant);
}

// Saving in the editor only marks the document; the database is written by AfterSave when the
// tenant page itself is saved.
void CLeaseTab::OnSave(NOTESINFO* note, int)
{
    if (note == &m_document)
        m_document.changed = 1;
}

void CLeaseTab::editorOpened(NOTESINFO* note, QWidget* editor)
{
    if (note == &m_document)
        m_editor = editor;
}

// The tenant must already have its saved ID, as documents are stored under it. A stored document,
// say ID 30, is written only if it was edited; a waiting template is made into a document; with ID
// 0 or -1 the tenant's lease documents are deleted and an edited new text is then inserted.
bool CLeaseTab::AfterSave()
{
    if (!session)
        return true;
    ht::TransactionScope scope(*session);
    if (m_document.ID > 0 && m_document.dataLength != kTemplatePending) {
        if (m_document.changed == 1)
            writeDocument();
    } else if (m_document.dataLength == kTemplatePending) {
        makeFromTemplate();
    } else {
        // This must come before writeDocument: the statement spares no ID and would delete the new
        // document as well.
        scope.run(ht::sql("DELETE FROM notes WHERE tableid=23 and recordid=?", tenant));
        // The callback may run after the tab is gone, hence the guarded pointer.
        QPointer<CLeaseTab> tab(this);
        scope.onCommit([tab] {
            if (tab)
                tab->m_storedId = 0;
        });
        if (m_document.changed == 1)
            writeDocument();
    }
    return scope.commit();
}

// Updates the document if it has an ID and inserts it otherwise. If the statement fails, changed
// stays 1, so the next save tries again.
void CLeaseTab::writeDocument()
{
    ht::TransactionScope scope(*session);
    if (!scope.run(m_document.GetWriteString(tenant, kLeaseDocumentTable))) {
        scope.commit();
        return;
    }
    // Read straight after the insert, before another statement on the session can change the last
    // ID.
    const int id = m_document.ID > 0 ? m_document.ID : session->LastInsertID();
    QPointer<CLeaseTab> tab(this);
    scope.onCommit([tab, id] {
        if (!tab)
            return;
        tab->m_document.ID = id;
        tab->m_document.changed = 0;
        tab->m_storedId = id;
        tab->m_storedDescription = tab->m_document.Description;
        tab->showDocument();
    });
    scope.commit();
}

// Has the notes module make the tenant's document from the template in m_document.ID. If that
// fails, the older documents are not touched and the tab returns to the stored one.
void CLeaseTab::makeFromTemplate()
{
    // Bound quietly because a message here would hold the save's transaction open until the user
    // answered; keepStoredDocument reports it later.
    const ht::BoundExport print(leaseNotesModule(), ht::notes::kPrintNote, ht::MissingExport::Quiet);
    if (!print) {
        keepStoredDocument(true);
        return;
    }
    ht::TransactionScope scope(*session);
    const bool made = print(session, parentWidget(), m_document.ID, tenant, -1, kLeaseDocumentTable);
    if (!made) {
        keepStoredDocument(false);
        scope.commit();
        return;
    }
    // Only once the new document is stored do the tenant's other lease documents go.
    const int id = session->LastInsertID();
    // If the tenant had document 30 and the new one is 41, this deletes 30 and keeps 41.
    scope.run(ht::sql("DELETE FROM notes WHERE tableid=23 and recordid=? AND ID <> ?", tenant, id));
    QPointer<CLeaseTab> tab(this);
    scope.onCommit([tab, id] {
        if (!tab)
            return;
        tab->m_document.ID = id;
        tab->m_document.dataLength = -1;
        tab->m_document.changed = 0;
        tab->m_document.Description = tab->m_description->text();
        tab->m_storedId = id;
        tab->m_storedDescription = tab->m_document.Description;
        tab->showDocument();
    });
    scope.commit();
}

// Drops the waiting template and shows the stored document again, once the save has committed.
// With template 12 waiting over document 30, ID becomes 30 again; if nothing was stored it becomes
// 0 and the label reads "None".
void CLeaseTab::keepStoredDocument(bool moduleMissing)
{
    QPointer<CLeaseTab> tab(this);
    ht::TransactionScope::whenCommitted(*session, [tab, moduleMissing] {
        if (!tab)
            return;
        tab->m_document = NOTESINFO();
        tab->m_document.ID = tab->m_storedId;
        tab->m_document.dataLength = -1;
        tab->m_document.Description = tab->m_storedDescription;
        tab->m_description->setText(tab->m_storedId > 0 ? tab->m_storedDescription : tr("None"));
        tab->showDocument();
        // Told once the save is over, never inside its transaction.
        QMetaObject::invokeMethod(
            tab,
            [tab, moduleMissing] {
                // Binding once more without Quiet lets the missing module be reported. The tab is
                // tested afterwards because it may be closed while that message is up.
                if (moduleMissing)
                    ht::BoundExport(leaseNotesModule(), ht::notes::kPrintNote);
                if (tab)
                    ht::PromptService::show(tr("No lease document could be made from the chosen template. The "
                                               "tenant's current lease document was kept."),
                                            ht::PromptButtons::Ok, ht::PromptIcon::Warning, tab);
            },
            Qt::QueuedConnection);
    });
}

CCommercialLeaseTab::CCommercialLeaseTab(DBPERM* db, QWidget* parent) : CLeaseTab(db, parent)
{
    auto* details = leaseLink("leaseDetails", tr("Details"), this);
    leaseLayout()->addWidget(details, 0, 2);
    m_dialog = new CLeaseInfoDlg(this);
    connect(details, &CWndHyperlink::notifyParent, this, [this](int code) {
        if (code == CWndHyperlink::kIncompleteTarget)
            OnDetails();
    });
}

void CCommercialLeaseTab::OnDetails() { m_dialog->Show(session, tenant, unit); }

// The dialog is saved only after the lease document succeeded, and its result becomes the result
// of the whole step. It is given the session before Load, and the tenant and unit as they are now,
// since they may have changed since it was last shown.
bool CCommercialLeaseTab::AfterSave()
{
    if (!CLeaseTab::AfterSave())
        return false;
    m_dialog->session = session;
    m_dialog->Load(tenant, unit, true);
    return m_dialog->Save();
}
