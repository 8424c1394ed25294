#pragma once
// The query of a notes list: the notes of one table id and record, or of a
// filter, as NOTESINFO with their bodies not loaded. Shared by the notes list
// and the note sets of the tab control.

#include "core/people/notes_info.h"
#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <vector>

class DBPERM;
class QWidget;

namespace ht {

struct NotesQuery {
    int tableId = 0;
    // Positive or -5: that record's notes; any other value: every note of the table id.
    int recordId = 0;
    int buildingId = 0;
    COleDateTime from = nullDate();
    COleDateTime to = nullDate();
    // Texts a description holds, as alternatives joined by
    // "%' OR description LIKE '%"; each is matched as plain text.
    QString description;
    // 0 oldest change first, 1 by description descending, else unordered.
    int order = 0;
};

// Print batches (7) and forms sent to tenants (5000-9999): rows of tenancies.
inline bool isTenantLevelTable(int tableId) { return tableId == 7 || (tableId >= 5000 && tableId <= 9999); }

SqlFragment notesQueryText(const NotesQuery& q, DBPERM* db);
// Empty without a session or when the query failed (the session reports it).
std::vector<NOTESINFO> loadNotes(const NotesQuery& q, DBPERM* db, QWidget* parent);

}  // namespace ht
