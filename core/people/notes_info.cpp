/*
 * Turns a list of edited notes into Notes rows, and holds the page defaults and the
 * member-by-member copy of a note. WriteNoteData walks the list once: marked notes go to a delete
 * list, unchanged or unloaded ones are passed over, and the rest go through store(), which runs
 * the statement from GetWriteString and hands back the row's ID for the attachments. The collected
 * deletes run last, in one statement. The fields changed, dataLength and ID steer all of this, so
 * they must be set before the call.
 */
#include "core/people/notes_info.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_values.h"

#include <QLocale>

NotePageLayout::NotePageLayout() : unitOfMeasure(QLocale().measurementSystem() == QLocale::MetricSystem ? 0 : 1) {}

void NOTESINFO::Copy(const NOTESINFO& other)
{
    if (&other == this)
        return;
    date = other.date;
    Description = other.Description;
    data = other.data;
    dataLength = other.dataLength;
    ID = other.ID;
    changed = other.changed;
    TableID = other.TableID;
    NoteTriple = other.NoteTriple;
    attachments = other.attachments;
    reserved = other.reserved;
    position = other.position;
    NoteHeader = other.NoteHeader;
    reserved2 = other.reserved2;
}

ht::SqlFragment NOTESINFO::GetWriteString(int recordId, int tableId) const
{
    // The boundary itself is uncompressed: table id 4999 is wrapped in COMPRESS, while 5000 and
    // the attachments' 10006 are not.
    const bool compressed = tableId < kUncompressedFrom;
    // dataLength decides what is stored, not the array's size: 10 bytes with dataLength 4 store
    // the first 4, and a negative length stores an empty body.
    const ht::SqlFragment body = ht::sqlBinary(data.left(qMax(dataLength, 0)));
    const ht::SqlFragment note = compressed ? ht::sql("COMPRESS(?)", body) : body;
    if (ID != 0)
        return ht::sql("UPDATE Notes SET Description = ?, Note = ? WHERE ID = ?", ht::sqlLiteral(Description), note,
                       ID);
    return ht::sql("INSERT INTO Notes SET Description = ?, Note = ?, RecordID = ?, TableID = ?",
                   ht::sqlLiteral(Description), note, recordId, tableId);
}

int NOTESINFO::store(int recordId, int tableId, DBPERM* db)
{
    // Alone, each note stands or falls by itself; inside a caller's
    // transaction, with it.
    ht::TransactionScope scope(*db);
    if (!scope.run(GetWriteString(recordId, tableId)))
        return 0;
    const int id = ID != 0 ? ID : db->LastInsertID();
    // The note reads as stored only once its transaction is: a save that
    // fails later writes it again on the next try.
    scope.onCommit([this, id] {
        changed = 0;
        ID = id;
    });
    return scope.commit() ? id : 0;
}

bool NOTESINFO::WriteNoteData(std::vector<NOTESINFO>* notes, int recordId, int tableId, DBPERM* db)
{
    if (!notes || !db)
        return false;
    bool stored = true;
    std::vector<int> doomed;
    auto markForDeletion = [&doomed](int id) { doomed.push_back(id); };
    for (NOTESINFO& note : *notes) {
        if (note.dataLength == 0 && note.changed == 1) {
            markForDeletion(note.ID);
            continue;
        }
        // The attachments of a note skipped here are not looked at either.
        if (note.changed == 0 || note.dataLength == -1)
            continue;
        // The attachments take the returned ID, because note.ID can still be 0 here while a
        // caller's transaction is open.
        const int noteId = note.store(recordId, tableId, db);
        if (noteId == 0) {
            stored = false;
            continue;
        }
        for (NOTESINFO& attachment : note.attachments) {
            if (attachment.dataLength == 0 && attachment.changed == 1)
                markForDeletion(attachment.ID);
            // An attachment whose body is not loaded has nothing to write.
            else if (attachment.changed != 0 && attachment.dataLength != -1)
                stored = attachment.store(noteId, kAttachmentTable, db) != 0 && stored;
        }
    }
    if (doomed.empty())
        return stored;
    // The closing 0 ends the list as it always has.
    doomed.push_back(0);
    const ht::SqlFragment ids = ht::idList(doomed);
    ht::TransactionScope scope(*db);
    return scope.run(ht::sql("DELETE FROM Notes WHERE ID IN (?) OR (TableID = 10006 AND RecordID IN (?))", ids, ids))
        && scope.commit() && stored;
}
