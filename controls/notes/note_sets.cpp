/*
 * Keeps two lists in step: the tabs, which mix note tabs and host pages, and the sets, one per
 * note tab. indexOfTab is the bridge between them, so loading and writing walk the tabs and look
 * up each set through it. The record id last given by load, forget or setRecordId is the one a
 * later write stores under.
 */
#include "controls/notes/note_sets.h"

#include "controls/notes/notes_query.h"

namespace ht {

int NoteSets::orderOf(int tableId)
{
    switch (tableId) {
    case 10:
    case 15:
    case 16:
    case 17:
    case 24: return 1;
    default: return 0;
    }
}

int NoteSets::addTab(int index, const QString& caption, int tableId)
{
    if (index < 0 || index > int(m_tabs.size()))
        index = int(m_tabs.size());
    m_tabs.insert(m_tabs.begin() + index, Tab{caption, tableId});
    // The tab is already in m_tabs here, since indexOfTab below has to count up to its place.
    if (tableId > 0) {
        std::vector<NOTESINFO> notes;
        if (m_recordId != 0 && m_db) {
            NotesQuery query;
            query.tableId = tableId;
            query.recordId = m_recordId;
            query.order = orderOf(tableId);
            notes = loadNotes(query, m_db, nullptr);
        }
        // Sets follow the note tabs' order: a tab inserted before others takes its place among them.
        m_sets.insert(m_sets.begin() + indexOfTab(index), std::move(notes));
    }
    return index;
}

bool NoteSets::isNoteTab(int tab) const
{
    return tab >= 0 && tab < int(m_tabs.size()) && m_tabs[size_t(tab)].tableId > 0;
}

// Counts the tabs of the same kind before it: with note, page, note, tab 2 gives set 1 and tab 1
// gives page 0; -1 when out of range.
int NoteSets::indexOfTab(int tab) const
{
    if (tab < 0 || tab >= int(m_tabs.size()))
        return -1;
    const bool notes = isNoteTab(tab);
    int index = 0;
    for (int i = 0; i < tab; ++i)
        index += isNoteTab(i) == notes ? 1 : 0;
    return index;
}

void NoteSets::load(int recordId, DBPERM* db)
{
    m_recordId = recordId;
    m_db = db;
    for (int tab = 0; tab < int(m_tabs.size()); ++tab) {
        if (!isNoteTab(tab))
            continue;
        NotesQuery query;
        query.tableId = m_tabs[size_t(tab)].tableId;
        query.recordId = recordId;
        query.order = orderOf(query.tableId);
        m_sets[size_t(indexOfTab(tab))] = loadNotes(query, db, nullptr);
    }
}

void NoteSets::forget(DBPERM* db)
{
    m_db = db;
    m_recordId = -1;
    for (std::vector<NOTESINFO>& notes : m_sets)
        notes.clear();
}

bool NoteSets::write()
{
    bool written = true;
    // WriteNoteData stands before `&& written`, so one failed set does not stop the others from
    // being written.
    for (int tab = 0; tab < int(m_tabs.size()); ++tab)
        if (isNoteTab(tab))
            written = NOTESINFO::WriteNoteData(&m_sets[size_t(indexOfTab(tab))], m_recordId,
                                               m_tabs[size_t(tab)].tableId, m_db)
                && written;
    return written;
}

}  // namespace ht
