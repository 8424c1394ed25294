#pragma once
// Opening a note by its kind (its table id): documents in the word processor,
// saved forms in the PDF view, attachments in their dialog; an id of 20000
// and above is no kind at all.

class DBPERM;
class EXPORTMENU;
class NOTESINFO;
class QString;
struct ViewClass;

namespace ht {
class NoteEditorOwner;
}

namespace notes {

// Asks the frame to open one of the module's views (call form 6) under `panel`.
void openModuleView(EXPORTMENU& request, const ViewClass& view, const QString& panel);

// Asks the frame to open the word processor on `note`, which `owner` stores.
void openWordProcessor(NOTESINFO* note, ht::NoteEditorOwner* owner);

// Loads the note's body and attachments when not loaded yet (length -1) and
// opens it; 1 when the attachments dialog changed the note in place, else 0.
int openNote(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session);

// The template's body and description as a new note, opened; 0 when there is
// no such template.
int openFromTemplate(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session, int templateId);

}  // namespace notes
