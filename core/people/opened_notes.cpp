/*
 * Keeps a list of notes, each paired with a guarded pointer to the editor showing it. A note
 * enters through add() without an editor, opened() ties one to it, and from then on the editor's
 * destruction removes the entry and frees the note. Entries that never got an editor go through
 * dropUnopened().
 */
#include "core/people/opened_notes.h"

#include "core/people/notes_info.h"

#include <QWidget>

namespace ht {

OpenedNotes::~OpenedNotes() { closeAll(); }

void OpenedNotes::closeAll()
{
    for (Opened& open : m_open) {
        if (open.editor) {
            // Without this, deleting the editor would run the destroyed handler, which removes
            // entries from the list this loop is walking.
            disconnect(open.editor, nullptr, this, nullptr);
            open.editor->close();
            delete open.editor.data();
        }
    }
    m_open.clear();
}

NOTESINFO* OpenedNotes::add() { return add(std::make_unique<NOTESINFO>()); }

NOTESINFO* OpenedNotes::add(std::unique_ptr<NOTESINFO> note)
{
    m_open.push_back(Opened{std::move(note), nullptr});
    return m_open.back().note.get();
}

NOTESINFO* OpenedNotes::find(const NOTESINFO* note) const
{
    for (const Opened& open : m_open)
        if (open.note.get() == note)
            return open.note.get();
    return nullptr;
}

void OpenedNotes::opened(NOTESINFO* note, QWidget* editor)
{
    for (Opened& open : m_open) {
        if (open.note.get() != note)
            continue;
        open.editor = editor;
        // The handler uses the note's address only to find the entry, so it does nothing when the
        // entry is already gone.
        connect(editor, &QObject::destroyed, this,
                [this, note] { m_open.remove_if([note](const Opened& o) { return o.note.get() == note; }); });
        return;
    }
}

void OpenedNotes::dropUnopened()
{
    m_open.remove_if([](const Opened& o) { return !o.editor; });
}

void OpenedNotes::dropUnopened(const NOTESINFO* note)
{
    m_open.remove_if([note](const Opened& o) { return o.note.get() == note && !o.editor; });
}

int OpenedNotes::openCount() const
{
    int count = 0;
    for (const Opened& open : m_open)
        count += open.editor ? 1 : 0;
    return count;
}

}  // namespace ht
