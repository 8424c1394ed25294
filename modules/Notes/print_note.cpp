#include "modules/Notes/print_note.h"

#include "core/db/dbperm.h"
#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "core/records/sql_statement.h"
#include "modules/Notes/notes_opening.h"
#include "platform/prompt_service.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace notes {

namespace {

// Owns one copy of the letter while its word processor merges and prints it.
// A letter left open for the user (count -1) stays with its view: a later
// Save there updates the letter that was filed.
class PrintJob : public QObject, public ht::NoteEditorOwner {
public:
    PrintJob(DBPERM* session, QWidget* window) : m_session(session), m_window(window) {}

    QWidget* ownerWindow() override { return m_window; }
    void OnSave(NOTESINFO* note, int) override
    {
        if (m_filedId <= 0 || note != &copy)
            return;
        m_session->PerformQuery(ht::sql("UPDATE Notes SET Description = ?, Note = COMPRESS(?) WHERE ID = ?",
                                        copy.Description, copy.data.left(copy.dataLength), m_filedId),
                                m_window, 1);
    }
    void editorOpened(NOTESINFO*, QWidget* view) override { editor = view; }
    bool isPrintJob() const override { return true; }

    void filed(int id) { m_filedId = id; }

    NOTESINFO copy;
    QPointer<QWidget> editor;

private:
    DBPERM* m_session;
    QPointer<QWidget> m_window;
    int m_filedId = 0;
};

// Delivers the close a finished view queued on its window (its document
// window in the frame, else its own) and the window's deletion.
void closeNow(QWidget* view)
{
    QPointer<QWidget> holder = view->window();
    for (QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        if (auto* document = qobject_cast<QMdiSubWindow*>(up)) {
            holder = document;
            break;
        }
    QCoreApplication::sendPostedEvents(holder, QEvent::MetaCall);
    if (holder)
        QCoreApplication::sendPostedEvents(holder, QEvent::DeferredDelete);
}

}  // namespace

bool loadLetterTemplate(DBPERM* session, QWidget* owner, int templateId, NOTESINFO& letter)
{
    if (templateId == 0 || !session)
        return false;
    CResultSet found = session->MakeResultSet(
        ht::sql("SELECT UNCOMPRESS(Note), Description FROM Notes WHERE ID = ?", templateId), owner);
    const CRow row = found.GetNextRow();
    if (!row)
        return false;
    letter.data = row.GetMBS(0);
    letter.dataLength = int(letter.data.size());
    letter.Description = row(1).str();
    return true;
}

bool printNote(DBPERM* session, QWidget* owner, int templateId, int recordId, int count, int tableId,
               std::vector<int>* filed)
{
    NOTESINFO letter;
    return loadLetterTemplate(session, owner, templateId, letter)
           && printLetter(session, owner, letter, recordId, count, tableId, filed);
}

bool printLetter(DBPERM* session, QWidget* owner, const NOTESINFO& templateLetter, int recordId, int count,
                 int tableId, std::vector<int>* filed)
{
    if (tableId > 10000 || tableId < 0)
        tableId = 12;
    if (!session)
        return false;
    NOTESINFO letter = templateLetter;
    if (count > 0 || count == -2)
        letter.TableID = -1;  // printed without the print dialog

    // One repaint of the frame at the end, not one per letter.
    QPointer<QWidget> frame = owner ? owner->window() : nullptr;
    if (frame)
        frame->setUpdatesEnabled(false);
    bool allFiled = true;
    const int copies = count == -1 || count == -2 ? 1 : count;
    for (int i = 0; i < copies; ++i) {
        auto* job = new PrintJob(session, owner);
        job->copy = letter;
        openWordProcessor(&job->copy, job);
        if (count != -2) {
            const NOTESINFO& merged = job->copy;
            if (session->PerformQuery(
                    ht::sql("INSERT INTO Notes SET TableID = ?, RecordID = ?, Description = ?, Note = COMPRESS(?)",
                            tableId, recordId, merged.Description, merged.data.left(merged.dataLength)),
                    nullptr, 1)
                == 0) {
                allFiled = false;
            } else {
                const int id = session->LastInsertID();
                job->filed(id);
                if (filed)
                    filed->push_back(id);
            }
        }
        // A printed letter's view has asked to close: it goes now, so that a
        // long run keeps one view open, not one per letter.
        const QPointer<QWidget> printed = count != -1 ? job->editor : nullptr;
        // A view still open keeps its letter; the others are done with it.
        if (job->editor)
            job->setParent(job->editor);
        else
            delete job;
        if (printed)
            closeNow(printed);
        if (!allFiled)
            break;
    }
    if (frame) {
        frame->setUpdatesEnabled(true);
        frame->update();
    }
    if (!allFiled)
        ht::PromptService::show(QStringLiteral("A letter could not be filed; the letters after it were not printed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, owner);
    return allFiled;
}

}  // namespace notes
