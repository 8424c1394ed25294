/*
 * Routes a note to the view or dialog that fits its TableID, after fetching its body and
 * attachments if the caller has not done so. A note built from a template takes the same route,
 * with its body already filled in. Word processor notes end in a request to the host frame; saved
 * forms and attachments are handled directly. The caller's note is filled and changed in place
 * along the way.
 */
#include "modules/Notes/notes_opening.h"

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "core/records/sql_statement.h"
#include "modules/Notes/attachments/new_attachment.h"
#include "modules/Notes/notes_views.h"
#include "modules/Notes/saved_form.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QWidget>

namespace notes {

namespace {

// Table ids from here to 19999 are files attached to notes.
constexpr int kAttachmentsFrom = 10000;

QWidget* windowOf(ht::NoteEditorOwner* owner) { return owner ? owner->ownerWindow() : nullptr; }

bool loadNote(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session)
{
    ht::SqlFragment select;
    // The kind tells how the body is stored, so the query follows it. Below 1 the kind is not
    // known yet: UNCOMPRESS gives NULL for bytes that are not compressed, and IFNULL then falls
    // back to the stored bytes.
    if (note->TableID >= 1 && note->TableID < NOTESINFO::kUncompressedFrom)
        select = ht::sql("SELECT UNCOMPRESS(note) AS note,tableid,description FROM Notes WHERE ID = ?", note->ID);
    else if (note->TableID >= NOTESINFO::kUncompressedFrom)
        select = ht::sql("SELECT Note,tableid,description FROM Notes WHERE ID = ?", note->ID);
    else
        select = ht::sql("SELECT IFNULL(UNCOMPRESS(note),note) as note, tableid,description FROM Notes WHERE ID = ?",
                         note->ID);
    CResultSet found = session->MakeResultSet(select, windowOf(owner));
    const CRow row = found.GetNextRow();
    if (!row)
        return false;
    note->data = row.GetMBS(0);
    // Replaces the -1 that marks an unloaded note, so a second openNote does not load it again and
    // append the attachments twice.
    note->dataLength = int(note->data.size());
    QString description = row("description").str();
    // Every occurrence goes, not just one at either end: "Form Lease (saved)" becomes "Lease".
    for (const char* noise : {"Form ", " sent.", " (saved)"})
        description.remove(QLatin1String(noise));
    note->Description = description;
    // A kind the caller has set stands; otherwise the row's own kind decides where openNote sends
    // the note.
    if (note->TableID < 1)
        note->TableID = row("tableid").intVal();

    // Attachments are rows of the same table that carry this note's ID as their RecordID.
    CResultSet attached = session->MakeResultSet(
        ht::sql("SELECT Note, Description, ID FROM Notes WHERE TableID = ? and RecordID = ?",
                NOTESINFO::kAttachmentTable, note->ID),
        windowOf(owner));
    for (CRow attachment = attached.GetNextRow(); attachment; attachment = attached.GetNextRow()) {
        NOTESINFO file;
        file.data = attachment.GetMBS(0);
        file.dataLength = int(file.data.size());
        file.ID = attachment("ID").intVal();
        file.Description = attachment("Description").str();
        file.TableID = NOTESINFO::kAttachmentTable;
        note->attachments.push_back(file);
    }
    return true;
}

}  // namespace

void openModuleView(EXPORTMENU& request, const ViewClass& view, const QString& panel)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame)
        return;
    request.module = QStringLiteral("Notes");
    request.call_type = 6;
    request.view_class = &view;
    request.panel = panel;
    frame->runExportMenu(request);
}

void openWordProcessor(NOTESINFO* note, ht::NoteEditorOwner* owner)
{
    // The request ends with this call and holds pointers, not copies, to the note and its owner.
    EXPORTMENU request;
    request.label = note->Description;
    request.note = note;
    request.note_owner = owner;
    request.view_lock = true;
    openModuleView(request, kNotesFormView, QStringLiteral("Word Processor"));
}

int openNote(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session)
{
    if (!note)
        return 0;
    // An ID of 0 is a note with no row yet, so there is nothing to load and no session is needed
    // here.
    if (note->ID != 0 && note->dataLength == -1 && (!session || !loadNote(owner, note, session)))
        return 0;
    // Kinds below 1 land here too, so a new note with TableID 0 opens in the word processor.
    if (note->TableID < NOTESINFO::kUncompressedFrom) {
        // The view works on the caller's note and hands it back through the owner.
        openWordProcessor(note, owner);
        return 0;
    }
    if (note->TableID < kAttachmentsFrom)
        return openSavedForm(note, session, windowOf(owner));
    if (note->TableID < 20000) {
        CNewAttachment dialog(windowOf(owner));
        dialog.m_pNote = note;
        dialog.DoModal();
        return note->changed ? 1 : 0;
    }
    ht::PromptService::show(
        QStringLiteral("There was an error loading the data. Please contact Habitrack Support. Error Notes.292"),
        ht::PromptButtons::Ok, ht::PromptIcon::Error, windowOf(owner));
    return 0;
}

int openFromTemplate(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session, int templateId)
{
    if (!note || !session)
        return 0;
    CResultSet found = session->MakeResultSet(
        ht::sql("SELECT UNCOMPRESS(Note) as Note, Description FROM Notes WHERE ID = ?", templateId), windowOf(owner));
    const CRow row = found.GetNextRow();
    if (!row)
        return 0;
    note->data = row.GetMBS(0);
    note->dataLength = int(note->data.size());
    note->Description = row("Description").str();
    // With ID 0 openNote skips loading and keeps the body just read. TableID stays as the caller
    // set it and picks the view.
    note->ID = 0;
    note->changed = 1;
    return openNote(owner, note, session);
}

}  // namespace notes
