#pragma once
// The notes module's exports that the notes lists call by name, and what a
// list offers the module's editors in return. A word-processor editor stays
// open after the call; it hands the saved note back through OnSave and tells
// the list its window, so that the list can close it when the list goes.

#include "core/modules/module_export.h"

class DBPERM;
class NOTESINFO;
class QWidget;

namespace ht {

class NoteEditorOwner {
public:
    // The list's window: the parent of the module's dialogs.
    virtual QWidget* ownerWindow() = 0;
    // The editor of `note` (the copy the list handed out) saved it; `row` is
    // the row it was opened from, -1 for a new note. The list finds the note
    // by the copy, never by the row.
    virtual void OnSave(NOTESINFO* note, int row) = 0;
    // `editor` shows `note` and may call OnSave until it is destroyed.
    virtual void editorOpened(NOTESINFO* note, QWidget* editor) = 0;
    // A letter being printed: its editor saves the merged letter at once and,
    // once printed, closes.
    virtual bool isPrintJob() const { return false; }

protected:
    ~NoteEditorOwner() = default;
};

}  // namespace ht

// Shows the note (loading its body when its length is -1): 0 or 2 nothing to
// take, 1 the note was changed in place.
using NotesDataFn = int (*)(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session, int recordId);
// Fills the note from the template and opens it as a new note; 0 when nothing was made.
using NoteFromTemplateFn = int (*)(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session, int recordId,
                                   int templateId);
// Lets the user send the selected note to another user (records the message id
// in the setting "last_message_sent_id").
using SendUserMessageFn = void (*)(DBPERM* session, QWidget* parent);
// The letter-template chooser, modal over `parent`, opened on tab `firstTab`
// (0 the tenants' templates); `flags` 1 captions its button "&Select", 2 adds
// "None". The chosen template's Notes ID, -1 for "None", 0 when cancelled.
using ChooseTemplateFn = int (*)(DBPERM* session, QWidget* parent, int firstTab, int flags);
// Merges the template with the fields its owner window gives (the first
// ht::MergeDataSource up the owner's parents) and, for `count` -1, opens the
// letter once in the word processor or, for a count above 0, prints that many
// copies; either way it stores the letter as a Notes row of `tableId` (12 when
// outside 0..10000) and `recordId`, whose ID is then the session's last insert
// id; a copy to print is stored only once its print started. False when the
// template is not found (0 and -1 included), or when a copy did not print or
// could not be stored: the run stops there and the user is told, and the last
// insert id is then no letter of this run.
using PrintNoteFn = bool (*)(DBPERM* session, QWidget* owner, int templateId, int recordId, int count, int tableId);

// Exports the host calls by name; neither has an effect of its own: the
// templates and reprint views open from their ribbon entries.
using NotesFn = void (*)(DBPERM* session);
using ReprintBatchFn = void (*)(DBPERM* session, int);
// Asks the frame to open the inbox.
using ReadMessagesFn = void (*)(DBPERM* session);

namespace ht::notes {
inline constexpr char kModule[] = "Notes";
inline constexpr ModuleExport<NotesDataFn> kNotesData{"NotesData"};
inline constexpr ModuleExport<NoteFromTemplateFn> kNoteFromTemplate{"NoteFromTemplate"};
inline constexpr ModuleExport<SendUserMessageFn> kSendUserMessage{"SendUserMessage"};
inline constexpr ModuleExport<ChooseTemplateFn> kChooseTemplate{"ChooseTemplate"};
inline constexpr ModuleExport<PrintNoteFn> kPrintNote{"PrintNote"};
inline constexpr ModuleExport<NotesFn> kNotes{"Notes"};
inline constexpr ModuleExport<ReprintBatchFn> kReprintBatch{"ReprintBatch"};
inline constexpr ModuleExport<ReadMessagesFn> kReadMessages{"ReadMessages"};
}  // namespace ht::notes
