// Stands in for the notes module: records each call with the note it was
// given, changes the note as the script says, and can keep an editor window
// open on it that saves through its owner later, as the word processor does.

#include "core/tests/plugins/ht_test_notes.h"
#include "controls/documents/merge_data_source.h"
#include "core/db/dbperm.h"
#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "core/records/sql_values.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/tests/plugins/stand_in_print.h"

#include <QWidget>

#include <map>
#include <vector>

namespace {

std::vector<RecordedCall> g_notesCalls;
NotesStandInScript g_notesScript;

struct NotesStandInEditor {
    ht::NoteEditorOwner* owner = nullptr;
    NOTESINFO* note = nullptr;
};
std::map<QWidget*, NotesStandInEditor> g_notesEditors;

void notesRecord(const char* function, DBPERM* session, NOTESINFO* note, int recordId, int mode)
{
    RecordedCall call;
    call.function = QString::fromLatin1(function);
    call.session = session;
    call.pointer = note;
    call.recordId = recordId;
    call.mode = mode;
    if (note)
        call.texts << note->Description << QString::number(note->dataLength) << QString::number(note->ID);
    g_notesCalls.push_back(call);
}

int notesApply(ht::NoteEditorOwner* owner, NOTESINFO* note)
{
    if (!g_notesScript.description.isEmpty())
        note->Description = g_notesScript.description;
    if (!g_notesScript.body.isEmpty()) {
        note->data = g_notesScript.body;
        note->dataLength = int(note->data.size());
        note->changed = 1;
    }
    if (g_notesScript.emptyBody)
        note->dataLength = 0;
    if (g_notesScript.openEditor) {
        auto* editor = new QWidget;
        g_notesEditors[editor] = NotesStandInEditor{owner, note};
        QObject::connect(editor, &QObject::destroyed, [editor] { g_notesEditors.erase(editor); });
        owner->editorOpened(note, editor);
        g_notesCalls.back().frame = editor;
    }
    return g_notesScript.result;
}

}  // namespace

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_notesCalls; }
HT_MODULE_EXPORT NotesStandInScript* HtTestNotesScript() { return &g_notesScript; }

HT_MODULE_EXPORT void HtTestNotesSave(QWidget* editor, const QString& description, const QByteArray& body)
{
    const auto found = g_notesEditors.find(editor);
    if (found == g_notesEditors.end())
        return;
    NOTESINFO* note = found->second.note;
    note->Description = description;
    note->data = body;
    note->dataLength = int(body.size());
    note->changed = 1;
    found->second.owner->OnSave(note, note->position);
}

HT_MODULE_EXPORT int NotesData(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session, int recordId)
{
    notesRecord("NotesData", session, note, recordId, 0);
    return notesApply(owner, note);
}

HT_MODULE_EXPORT int NoteFromTemplate(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session, int recordId,
                                      int templateId)
{
    notesRecord("NoteFromTemplate", session, note, recordId, templateId);
    return notesApply(owner, note);
}

HT_MODULE_EXPORT void SendUserMessage(DBPERM* session, QWidget* parent)
{
    notesRecord("SendUserMessage", session, nullptr, 0, 0);
    g_notesCalls.back().frame = parent;
    if (session)
        session->options[QStringLiteral("last_message_sent_id")] = QString::number(g_notesScript.lastMessageId);
}

// Recorded with the parent as its frame, the first tab as its mode and the flags as its record id.
HT_MODULE_EXPORT int ChooseTemplate(DBPERM* session, QWidget* parent, int firstTab, int flags)
{
    notesRecord("ChooseTemplate", session, nullptr, flags, firstTab);
    g_notesCalls.back().frame = parent;
    return g_notesScript.chosenTemplate;
}

// Recorded with the owner as its frame, the template as its mode, the record, and the count and table id as
// texts. A found template is merged with the owner's fields (each <<[key]>> replaced by its value) and, for a
// count other than 0, stored as the letter.
HT_MODULE_EXPORT bool PrintNote(DBPERM* session, QWidget* owner, int templateId, int recordId, int count, int tableId)
{
    // A count of -1 stores the merged letter without printing it.
    const bool mayPrint = count == -1 || standInPrints(QStringLiteral("PrintNote"));
    notesRecord("PrintNote", session, nullptr, recordId, templateId);
    g_notesCalls.back().frame = owner;
    g_notesCalls.back().texts << QString::number(count) << QString::number(tableId);
    if (!session || templateId <= 0)
        return false;
    CResultSet found = session->MakeResultSet(
        ht::trustedSql("SELECT UNCOMPRESS(Note), Description FROM Notes WHERE ID = ") + ht::sqlNumber(templateId));
    const CRow row = found.GetNextRow();
    if (!row)
        return false;
    ht::FieldMap fields;
    for (QWidget* window = owner; window; window = window->parentWidget())
        if (auto* source = dynamic_cast<ht::MergeDataSource*>(window)) {
            source->OnGetData(fields, nullptr);
            break;
        }
    g_notesScript.mergedFields.push_back(fields);
    if (count == 0)
        return true;
    // A letter to print is filed only once its print started, as the notes module files it.
    if (count != -1 && (!mayPrint || standInPrintPage(row(1).str(), owner, false) == ht::PrintStarted::No))
        return false;
    QString letter = row(0).str();
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        letter.replace(QStringLiteral("<<[") + field.key() + QStringLiteral("]>>"), field.value());
    if (tableId < 0 || tableId > 10000)
        tableId = 12;
    session->PerformQuery(ht::trustedSql("INSERT INTO Notes SET TableID = ") + ht::sqlNumber(tableId)
                              + ht::trustedSql(", RecordID = ") + ht::sqlNumber(recordId)
                              + ht::trustedSql(", Description = ") + ht::sqlText(row(1).str())
                              + ht::trustedSql(", Note = COMPRESS(") + ht::sqlText(letter) + ht::trustedSql(")"),
                          owner, 1);
    if (!g_notesScript.afterLetter.isEmpty())
        session->PerformQuery(g_notesScript.afterLetter, owner, 1);
    return true;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::test::kHtTestNotesScript, HtTestNotesScript);
HT_CHECK_EXPORT(ht::test::kHtTestNotesSave, HtTestNotesSave);
HT_CHECK_EXPORT(ht::notes::kNotesData, NotesData);
HT_CHECK_EXPORT(ht::notes::kNoteFromTemplate, NoteFromTemplate);
HT_CHECK_EXPORT(ht::notes::kSendUserMessage, SendUserMessage);
HT_CHECK_EXPORT(ht::notes::kChooseTemplate, ChooseTemplate);
HT_CHECK_EXPORT(ht::notes::kPrintNote, PrintNote);
