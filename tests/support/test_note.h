#pragma once
// A note as the notes list makes it when the user writes one, for the tests
// that hand a record new notes.

#include "core/people/notes_info.h"

#include <QString>

namespace ht::test {

// A new, unsaved note whose text is `text`.
inline NOTESINFO newTextNote(const QString& text)
{
    NOTESINFO note;
    note.Description = text;
    note.data = text.toUtf8();
    note.dataLength = int(note.data.size());
    note.changed = 1;
    return note;
}

}  // namespace ht::test
