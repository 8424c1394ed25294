#pragma once
// What the tests' stand-in notes module does with its next calls.

#include "core/modules/module_export.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <vector>

class QWidget;

struct NotesStandInScript {
    int result = 1;           // what NotesData and NoteFromTemplate return
    QString description;      // written into the note when not empty
    QByteArray body;          // written into the note with its length when not empty
    bool emptyBody = false;   // the note comes back with length 0
    bool openEditor = false;  // a word-processor window stays open on the note
    int lastMessageId = 0;    // SendUserMessage's message id ("last_message_sent_id")
    int chosenTemplate = 0;   // what ChooseTemplate returns
    // Run by PrintNote after it stored a letter, as a module that logs its printing would.
    QString afterLetter;
    // The fields each PrintNote that found its template got from its owner window.
    std::vector<QMap<QString, QString>> mergedFields;
};

using NotesStandInScriptFn = NotesStandInScript* (*)();
// The editor saves its note with this description and body.
using NotesStandInSaveFn = void (*)(QWidget* editor, const QString& description, const QByteArray& body);

namespace ht::test {
inline constexpr ModuleExport<NotesStandInScriptFn> kHtTestNotesScript{"HtTestNotesScript"};
inline constexpr ModuleExport<NotesStandInSaveFn> kHtTestNotesSave{"HtTestNotesSave"};
}  // namespace ht::test
