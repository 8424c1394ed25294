/*
 * Checks how notes and their attachments are written to the Notes table, against a real database
 * session. WriteNoteData walks a vector of notes, inserts, updates, deletes or skips each one by
 * its ID, changed mark and data length, and puts new IDs back into the structures. An attachment
 * is a row of the same table, with TableID 10006 and its note's ID as RecordID, so a note must
 * have its ID before its attachments can be stored. The tests read the rows back with SQL instead
 * of relying on the structures alone.
 */
#include "core/db/dbperm.h"
#include "core/people/notes_info.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Covers each byte value once after the text, including zero, quote and backslash, which would
// break a body that was cut at a zero or badly escaped.
QByteArray notesEveryByte()
{
    QByteArray bytes("quote ' backslash \\ zero:");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

NOTESINFO notesNew(const QString& description, const QByteArray& body)
{
    // The ID is left at its default of 0, which makes the note a new one, and dataLength must be
    // set by hand because it, not the size of data, decides how much is written.
    NOTESINFO note;
    note.Description = description;
    note.data = body;
    note.dataLength = int(body.size());
    note.changed = 1;
    return note;
}

class NotesInfoTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Emptied before each test, after the base class has set up the session, so that count()
        // and the row lists can be compared exactly.
        db().exec(QStringLiteral("DELETE FROM Notes"));
    }

    // "TableID RecordID Description" and the body as the program reads it back.
    QString row(int id)
    {
        return db().value(
            QStringLiteral("SELECT CONCAT_WS(' ', TableID, RecordID, Description) FROM Notes WHERE ID = %1").arg(id));
    }
    // The caller must say how the body was stored, as the table does not tell; the alias gives
    // both forms the same column name.
    QByteArray body(int id, bool compressed)
    {
        CResultSet result =
            session.MakeResultSet(QStringLiteral("SELECT %1 AS body FROM Notes WHERE ID = %2")
                                      .arg(compressed ? QStringLiteral("UNCOMPRESS(Note)") : QStringLiteral("Note"))
                                      .arg(id));
        return result.GetNextRow().GetMBS(QStringLiteral("body"));
    }
    int count() { return db().value(QStringLiteral("SELECT COUNT(*) FROM Notes")).toInt(); }
};

TEST_F(NotesInfoTest, StatementsCompressBelowTableId5000AndUpdateByIdOnly)
{
    const struct {
        int id;
        int tableId;
        QString statement;
    } cases[] = {
        {0, 13,
         QStringLiteral("INSERT INTO Notes SET Description = 'it\\'s', Note = COMPRESS(X'00ff27'), RecordID = 8, "
                        "TableID = 13")},
        {0, 5000,
         QStringLiteral(
             "INSERT INTO Notes SET Description = 'it\\'s', Note = X'00ff27', RecordID = 8, TableID = 5000")},
        {31, 13, QStringLiteral("UPDATE Notes SET Description = 'it\\'s', Note = COMPRESS(X'00ff27') WHERE ID = 31")},
        {31, 10006, QStringLiteral("UPDATE Notes SET Description = 'it\\'s', Note = X'00ff27' WHERE ID = 31")},
    };
    for (const auto& c : cases) {
        // The length is passed because the literal starts with a zero byte. Of the four bytes 00
        // ff 27 01, dataLength 3 leaves 00ff27 in the statement.
        NOTESINFO note = notesNew(QStringLiteral("it's"), QByteArray("\x00\xff'\x01", 4));
        note.dataLength = 3;  // only what dataLength counts
        // An ID of 0 gives an INSERT, any other here an UPDATE, which leaves out RecordID and
        // TableID.
        note.ID = c.id;
        EXPECT_EQ(c.statement, note.GetWriteString(8, c.tableId));
    }
}

TEST_F(NotesInfoTest, NotesAndAttachmentsRoundTripByteForByte)
{
    // One table on each side of the limit: 13 is compressed, and 5000 is the first ID stored
    // plain.
    for (const int tableId : {13, 5000}) {
        const bool compressed = tableId < 5000;
        std::vector<NOTESINFO> notes{notesNew(QStringLiteral("Lettre à M. O'Neil"), notesEveryByte()),
                                     notesNew(QStringLiteral("empty"), QByteArray())};
        notes[1].changed = 0;  // a body of 0 bytes not marked changed is not written
        NOTESINFO attachment = notesNew(QStringLiteral("scan.pdf"), QByteArray("/home/a/scan.pdf"));
        notes[0].attachments = {attachment};
        ASSERT_TRUE(NOTESINFO::WriteNoteData(&notes, 8, tableId, &session)) << tableId;
        const int id = notes[0].ID;
        ASSERT_GT(id, 0);
        EXPECT_EQ(0, notes[0].changed);
        EXPECT_EQ(QStringLiteral("%1 8 Lettre à M. O'Neil").arg(tableId), row(id));
        EXPECT_EQ(notesEveryByte(), body(id, compressed)) << tableId;
        EXPECT_EQ(0, notes[1].ID);

        const int attached = notes[0].attachments[0].ID;
        ASSERT_GT(attached, 0);
        EXPECT_EQ(0, notes[0].attachments[0].changed);
        // The attachment's owner is the note's new ID, not record 8, and its body is read plain
        // because 10006 lies above the limit.
        EXPECT_EQ(QStringLiteral("10006 %1 scan.pdf").arg(id), row(attached));
        EXPECT_EQ(QByteArray("/home/a/scan.pdf"), body(attached, false));

        // An update rewrites the body; the note keeps its owner.
        notes[0].data = "second";
        notes[0].dataLength = 6;
        notes[0].changed = 1;
        // Record 99 is passed on purpose: the row must still show 8, since an update does not
        // touch the owner.
        ASSERT_TRUE(NOTESINFO::WriteNoteData(&notes, 99, tableId, &session));
        EXPECT_EQ(id, notes[0].ID);
        EXPECT_EQ(QStringLiteral("%1 8 Lettre à M. O'Neil").arg(tableId), row(id));
        EXPECT_EQ(QByteArray("second"), body(id, compressed));
    }
    // Two passes with one note and one attachment each; a higher count would mean that an update
    // had inserted a row.
    EXPECT_EQ(4, count());
}

TEST_F(NotesInfoTest, UnchangedAndUnloadedNotesAreNotWritten)
{
    std::vector<NOTESINFO> notes{notesNew(QStringLiteral("unchanged"), "x"), notesNew(QStringLiteral("unloaded"), "y")};
    // Skipping the note skips its attachments too, even one that is itself marked changed.
    notes[0].changed = 0;
    notes[0].attachments = {notesNew(QStringLiteral("changed attachment"), "z")};
    // A length of -1 marks a body that was not loaded, and it outweighs the changed mark, which is
    // still 1.
    notes[1].dataLength = -1;
    ASSERT_TRUE(NOTESINFO::WriteNoteData(&notes, 8, 13, &session));
    EXPECT_EQ(0, count());
    EXPECT_EQ(0, notes[0].attachments[0].ID);
}

TEST_F(NotesInfoTest, DeletesMarkedNotesWithTheirAttachments)
{
    db().exec(QStringLiteral("INSERT INTO Notes (ID, TableID, RecordID, Description) VALUES (12, 13, 8, 'a'), "
                             "(15, 13, 8, 'b'), (16, 13, 8, 'kept'), (20, 10006, 12, 'of a'), (21, 10006, 15, 'of b'), "
                             "(22, 10006, 16, 'of kept'), (23, 10006, 16, 'doomed attachment')"));
    // An ID and a changed mark without a body ask for deletion.
    NOTESINFO a;
    a.ID = 12;
    a.changed = 1;
    NOTESINFO b = a;
    b.ID = 15;
    NOTESINFO kept = notesNew(QStringLiteral("kept"), "k");
    kept.ID = 16;
    NOTESINFO doomed;
    doomed.ID = 23;
    doomed.changed = 1;
    // Attachment 22 is in the table but not in this list; being absent must not delete it.
    kept.attachments = {doomed};
    std::vector<NOTESINFO> notes{a, kept, b};
    ASSERT_TRUE(NOTESINFO::WriteNoteData(&notes, 8, 13, &session));
    // Of the seven rows, 12 and 15 go with their attachments 20 and 21, and 23 goes by its own
    // mark, which leaves 16 and 22.
    EXPECT_EQ((std::vector<QStringList>{{"16"}, {"22"}}),
              db().rows(QStringLiteral("SELECT ID FROM Notes ORDER BY ID")));
}

// A note whose statement failed stays changed and unnumbered, its attachments
// are not written under another note's ID, and the call says so; the other
// notes are still stored.
TEST_F(NotesInfoTest, AFailedNoteStaysChangedAndTakesNoId)
{
    // The trigger refuses a single description, so the notes before and after it go through in the
    // same call.
    db().exec(QStringLiteral("CREATE TRIGGER notes_refuse BEFORE INSERT ON Notes FOR EACH ROW BEGIN IF "
                             "NEW.Description = 'refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; "
                             "END IF; END"));
    recordProblemReports();
    std::vector<NOTESINFO> notes{notesNew(QStringLiteral("first"), "1"), notesNew(QStringLiteral("refused"), "2"),
                                 notesNew(QStringLiteral("third"), "3")};
    notes[1].attachments = {notesNew(QStringLiteral("attachment"), "a")};
    EXPECT_FALSE(NOTESINFO::WriteNoteData(&notes, 8, 13, &session));
    EXPECT_EQ(1, notes[1].changed);
    EXPECT_EQ(0, notes[1].ID);
    EXPECT_EQ(1, notes[1].attachments[0].changed);
    EXPECT_EQ(0, notes[1].attachments[0].ID);
    EXPECT_GT(notes[0].ID, 0);
    EXPECT_GT(notes[2].ID, notes[0].ID);
    EXPECT_EQ((std::vector<QStringList>{{"first"}, {"third"}}),
              db().rows(QStringLiteral("SELECT Description FROM Notes ORDER BY ID")));
    // One report, for the refused note; its attachment was not tried.
    EXPECT_EQ(1, problemReports().size());

    // Saved again once the cause is gone, the note is stored with its attachment.
    db().exec(QStringLiteral("DROP TRIGGER notes_refuse"));
    // The other two notes lost their changed mark when they were stored, so this call writes the
    // second one and its attachment.
    ASSERT_TRUE(NOTESINFO::WriteNoteData(&notes, 8, 13, &session));
    EXPECT_EQ(QStringLiteral("10006 %1 attachment").arg(notes[1].ID), row(notes[1].attachments[0].ID));
}

TEST_F(NotesInfoTest, CopiesAreDeep)
{
    NOTESINFO note = notesNew(QStringLiteral("n"), "body");
    note.TableID = 5001;
    note.NoteTriple = {QStringLiteral("Twelve"), QStringLiteral("101"), QStringLiteral("Doe"), 12.5};
    note.NoteHeader.left = 1.0f;
    note.attachments = {notesNew(QStringLiteral("a"), "x")};
    NOTESINFO copy(note);
    // Changed after copying: a copy that shared its attachments with the original would show the
    // new text.
    note.attachments[0].Description = QStringLiteral("changed");
    EXPECT_EQ(QStringLiteral("a"), copy.attachments[0].Description);
    EXPECT_EQ(QStringLiteral("Doe"), copy.NoteTriple.lastName);
    EXPECT_EQ(1.0f, copy.NoteHeader.left);
    // The top margin and orientation were not set above, so these are defaults that the copy must
    // carry over as well.
    EXPECT_EQ(0.5f, copy.NoteHeader.top);
    EXPECT_EQ(1, copy.NoteHeader.orientation);
    EXPECT_EQ(5001, copy.TableID);
    EXPECT_EQ(QByteArray("body"), copy.data);
}

}  // namespace
