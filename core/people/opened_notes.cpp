#include "core/people/opened_notes.h"

#include "core/people/notes_info.h"

#include <QWidget>

namespace ht {

OpenedNotes::~OpenedNotes() { closeAll(); }

void OpenedNotes::closeAll()
{
    for (Opened& open : m_open) {
        if (open.editor) {
            disconnect(open.editor, nullptr, this, nullptr);
            open.editor->close();
            delete open.editor.data();
        }
    }
    m_open.clear();
}

NOTESINFO* OpenedNotes::add()
{
    m_open.push_back(Opened{std::make_unique<NOTESINFO>(), nullptr});
    return m_open.back().note.get();
}

void OpenedNotes::opened(NOTESINFO* note, QWidget* editor)
{
    for (Opened& open : m_open) {
        if (open.note.get() != note)
            continue;
        open.editor = editor;
        connect(editor, &QObject::destroyed, this,
                [this, note] { m_open.remove_if([note](const Opened& o) { return o.note.get() == note; }); });
        return;
    }
}

void OpenedNotes::dropUnopened()
{
    m_open.remove_if([](const Opened& o) { return !o.editor; });
}

}  // namespace ht
