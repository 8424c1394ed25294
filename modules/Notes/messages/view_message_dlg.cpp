/*
 * Displays one message read-only and lists the notes attached to it. ShowMessage fills the fields
 * and has ListNotes query the notes by message id; a double click takes a note's id from its item
 * and opens it. Notes opened this way are held in m_open, where editorOpened pairs them with their
 * views. The session must be set through SetDB first, or the notes list stays empty.
 */
#include "modules/Notes/messages/view_message_dlg.h"

#include "core/db/dbperm.h"
#include "core/db/row.h"
#include "core/people/notes_info.h"
#include "core/people/user_message.h"
#include "core/records/sql_statement.h"
#include "core/util/month_arithmetic.h"
#include "modules/Notes/notes_opening.h"
#include "platform/dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CViewMessageDlg::CViewMessageDlg(QWidget* parent) : QWidget(parent)
{
    m_from = new QLineEdit(this);
    m_sent = new QLineEdit(this);
    m_subject = new QLineEdit(this);
    for (QLineEdit* edit : {m_from, m_sent, m_subject})
        edit->setReadOnly(true);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_notes = new QListWidget(this);
    m_notes->setMaximumHeight(90);
    connect(m_notes, &QListWidget::itemDoubleClicked, this, &CViewMessageDlg::OpenNote);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("From:"), m_from);
    fields->addRow(QStringLiteral("Sent:"), m_sent);
    fields->addRow(QStringLiteral("Subject:"), m_subject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addWidget(m_text, 1);
    layout->addWidget(new QLabel(QStringLiteral("Attached notes:"), this));
    layout->addWidget(m_notes);
    // The pane is a dialog of its own inside the inbox view, with the dialogs' colour.
    ht::Dialog::applyLook(this);
}

// The views opened from the pane hold it and their notes: the notes' holder closes them first.
CViewMessageDlg::~CViewMessageDlg() = default;

void CViewMessageDlg::ShowMessage(const message& shown)
{
    // Set before ListNotes runs, which takes the message to look up from m_id.
    m_id = shown.ID;
    m_text->setPlainText(shown.messagetext);
    m_from->setText(shown.user_from);
    m_sent->setText(shown.sent.Format(GetShortDateFormat(QLatin1Char('/')) + QStringLiteral(" %H:%M:%S")));
    m_subject->setText(shown.subject);
    setWindowTitle(shown.subject);
    ListNotes();
}

void CViewMessageDlg::ListNotes()
{
    m_notes->clear();
    // Id 0 means that no message has been shown yet. The list is cleared before this test, so no
    // notes of an earlier message remain.
    if (!m_db || m_id <= 0)
        return;
    // The messages_notes table links messages to notes; sorting by note id keeps the order the
    // same on each listing.
    CResultSet attached = m_db->MakeResultSet(
        ht::sql("SELECT n.description, n.id from notes n, messages_notes m WHERE m.message_id = ? and n.id = note_id "
                "ORDER BY n.id",
                m_id),
        this);
    for (CRow row = attached.GetNextRow(); row; row = attached.GetNextRow()) {
        auto* item = new QListWidgetItem(row(0).str(), m_notes);
        // OpenNote gets nothing but the item, so the note's id travels with it.
        item->setData(Qt::UserRole, row(1).intVal());
    }
}

void CViewMessageDlg::OpenNote(QListWidgetItem* item)
{
    if (!item || !m_db)
        return;
    // The note belongs to m_open and not to this method, because a view opened for it goes on
    // using it after the method returns.
    NOTESINFO* note = m_open.add();
    note->ID = item->data(Qt::UserRole).toInt();
    note->dataLength = -1;
    note->TableID = -1;  // the kind is read from the row
    note->Description = item->text();
    note->changed = 0;
    // The pane passes itself as the owner, the interface through which an editor is reported to
    // editorOpened. Dropping the unopened notes has to come after this call, or the new note would
    // go before it had a view.
    notes::openNote(this, note, m_db);
    // A note that opened no view of its own (a saved form) is done with.
    m_open.dropUnopened();
}

// Marks the note as having a view, which keeps dropUnopened from discarding it.
void CViewMessageDlg::editorOpened(NOTESINFO* note, QWidget* editor) { m_open.opened(note, editor); }
