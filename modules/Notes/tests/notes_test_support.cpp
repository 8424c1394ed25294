/*
 * Sets up a session with every right and an empty Notes table, and records what the word processor
 * hands back to the owner of a note. Tests build bodies with `packageOf`, store them through
 * `storeNote` and read saved ones with `packageText`. The frame gets its session only after the
 * base has set it up, and views close before the session is torn down.
 */
#include "modules/Notes/tests/notes_test_support.h"

#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "core/records/sql_statement.h"
#include "platform/view_interface.h"

#include <QVBoxLayout>

namespace notes::test {

void ScriptedOwner::OnSave(NOTESINFO* note, int)
{
    // Only the first `dataLength` bytes are the body; they are copied, so later edits of the note
    // leave the record as it was.
    saves.push_back({note, note->data.left(note->dataLength), note->Description});
}

void ScriptedOwner::editorOpened(NOTESINFO*, QWidget* editor) { editors.emplace_back(editor); }

// Requests are counted even when there is nothing to supply, which is answered with 0.
int ScriptedOwner::OnGetData(ht::FieldMap& map, QMenu*)
{
    ++fieldRequests;
    if (fields.isEmpty())
        return 0;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        map.insert(field.key(), field.value());
    return 1;
}

void NotesSessionTest::SetUp()
{
    SqlSessionTest::SetUp();
    grantEverything(session);
    frame.session = &session;
    // A suite's database is shared by its tests: each starts without notes.
    sql(QStringLiteral("DELETE FROM Notes"));
}

void NotesSessionTest::TearDown()
{
    // Views go before the session they were told.
    frame.closeAll();
    SqlSessionTest::TearDown();
}

int NotesSessionTest::storeNote(int tableId, int recordId, const QString& description, const QByteArray& body)
{
    // Not an ASSERT, which cannot be used in a function that returns a value.
    EXPECT_NE(0, session.PerformQuery(ht::sql("INSERT INTO Notes (TableID, RecordID, Description, Note) VALUES (?, "
                                              "?, ?, COMPRESS(?))",
                                              tableId, recordId, description, body),
                                      nullptr, 1));
    return session.LastInsertID();
}

QByteArray packageOf(const QString& html)
{
    ht::HtmlDocument document;
    document.setHtml(html);
    return ht::DocumentPackage::save(document, nullptr);
}

QString packageText(const QByteArray& package)
{
    ht::HtmlDocument document;
    // A package that does not load reads as a null string, so a comparison with the expected text
    // fails.
    if (!ht::DocumentPackage::load(document, package, true, nullptr))
        return QString();
    return document.toPlainText();
}

}  // namespace notes::test
