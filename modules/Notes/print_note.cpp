#include "modules/Notes/print_note.h"

#include "controls/documents/print_start.h"
#include "core/db/dbperm.h"
#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "core/records/sql_statement.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/notes_opening.h"
#include "platform/prompt_service.h"
#include "platform/view_interface.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace notes {

// Owns one copy of the letter while its word processor merges and prints it.
// A letter left open for the user (count -1) stays with its view: a later
// Save there updates the letter that was filed. A print run's job stays with
// the run's view and takes each of the run's letters in turn.
class PrintJob : public QObject, public ht::NoteEditorOwner {
public:
    PrintJob(DBPERM* session, QWidget* window, bool forRun) : m_session(session), m_window(window), m_forRun(forRun) {}

    QWidget* ownerWindow() override { return m_window; }
    void OnSave(NOTESINFO* note, int) override
    {
        if (m_filedId <= 0 || note != &copy)
            return;
        m_session->PerformQuery(ht::sql("UPDATE Notes SET Description = ?, Note = COMPRESS(?) WHERE ID = ?",
                                        copy.Description, copy.data.left(copy.dataLength), m_filedId),
                                m_window, 1);
    }
    void editorOpened(NOTESINFO*, QWidget* view) override
    {
        editor = view;
        m_opened = true;
        // Told before the view prints its first letter, which would otherwise close it.
        if (auto* form = qobject_cast<CNotesFormView*>(view); form && m_forRun)
            form->keepOpenForRun();
    }
    bool isPrintJob() const override { return true; }

    // The next letter of the run: nothing of the last one (its filed row above all) carries over.
    void take(const NOTESINFO& letter)
    {
        copy = letter;
        m_filedId = 0;
        m_opened = false;
    }
    // Whether a view took the letter (and so merged it).
    bool opened() const { return m_opened; }
    void filed(int id) { m_filedId = id; }

    NOTESINFO copy;
    QPointer<QWidget> editor;

private:
    DBPERM* m_session;
    QPointer<QWidget> m_window;
    int m_filedId = 0;
    bool m_opened = false;
    bool m_forRun;
};

namespace {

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

PrintRun::PrintRun() = default;

PrintRun::~PrintRun() { close(); }

void PrintRun::close()
{
    const QPointer<QWidget> view = m_job ? m_job->editor : nullptr;
    m_job = nullptr;
    if (auto* form = qobject_cast<CNotesFormView*>(view))
        form->endRun();
    if (view) {
        ht::closeViewWindow(view);
        closeNow(view);
    }
    if (m_frame) {
        m_frame->setUpdatesEnabled(true);
        m_frame->update();
    }
    m_frame = nullptr;
}

void PrintRun::holdFrame(QWidget* frame)
{
    if (frame == m_frame)
        return;
    if (m_frame) {
        m_frame->setUpdatesEnabled(true);
        m_frame->update();
    }
    m_frame = frame;
    if (frame)
        frame->setUpdatesEnabled(false);
}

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

bool printLetter(DBPERM* session, QWidget* owner, const NOTESINFO& templateLetter, int recordId, int count, int tableId,
                 std::vector<int>* filed, PrintRun* run)
{
    if (tableId > 10000 || tableId < 0)
        tableId = 12;
    if (!session)
        return false;
    NOTESINFO letter = templateLetter;
    if (count > 0 || count == -2)
        letter.TableID = -1;  // printed without the print dialog

    // Letters left open for the user keep a view each, run or not.
    const bool throughRun = run && count != -1;
    // One repaint of the frame at the end of the letters (of the run), not one per letter.
    QPointer<QWidget> frame = owner ? owner->window() : nullptr;
    if (throughRun) {
        run->holdFrame(frame);
        frame = nullptr;
    }
    if (frame)
        frame->setUpdatesEnabled(false);
    bool allFiled = true;
    bool allMade = true;
    // The letter prints in its view, on the print-start road: only a letter whose print started is filed.
    const bool printing = count > 0 || count == -2;
    const int copies = count == -1 || count == -2 ? 1 : count;
    for (int i = 0; i < copies; ++i) {
        const ht::PrintWatch watch;
        PrintJob* job = throughRun && run->m_job && run->m_job->editor ? run->m_job.data() : nullptr;
        if (auto* view = job ? qobject_cast<CNotesFormView*>(job->editor) : nullptr) {
            job->take(letter);
            view->printNext(&job->copy);
        } else {
            job = new PrintJob(session, owner, throughRun);
            job->copy = letter;
            openWordProcessor(&job->copy, job);
        }
        // A printed letter counts once its print started; one left open for the user once its view took
        // it: a letter whose view could not open was never merged.
        if (printing ? !watch.allStarted() : !job->opened()) {
            allMade = false;
            // A print that did not start has told why; a letter that never reached the printer is told here.
            if (printing && watch.notStarted() == 0)
                ht::PromptService::show(QStringLiteral("The letter \"%1\" could not be printed, so it was not filed.")
                                            .arg(letter.Description),
                                        ht::PromptButtons::Ok, ht::PromptIcon::Error, owner);
            else if (!printing)
                ht::PromptService::show(QStringLiteral("The letter \"%1\" could not be opened, so it was not filed.")
                                            .arg(letter.Description),
                                        ht::PromptButtons::Ok, ht::PromptIcon::Error, owner);
        } else if (count != -2) {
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
        if (throughRun && job->editor) {
            // The run's view waits for the next letter; the job goes with it.
            job->setParent(job->editor);
            run->m_job = job;
        } else {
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
        }
        if (!allFiled || !allMade)
            break;
    }
    if (frame) {
        frame->setUpdatesEnabled(true);
        frame->update();
    }
    if ((!allFiled || !allMade) && run)
        run->close();  // the run stops here: its view goes before the user is told
    if (!allFiled)
        ht::PromptService::show(QStringLiteral("A letter could not be filed; the letters after it were not printed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, owner);
    return allFiled && allMade;
}

}  // namespace notes
