#pragma once
// Letters from a stored template: each copy is opened in the word processor,
// which merges the owner window's fields into it and prints it, and is then
// filed as a Notes row of the record it was written for.

#include <QPointer>

#include <vector>

class DBPERM;
class NOTESINFO;
class QWidget;

namespace notes {

class PrintJob;
class PrintRun;

// `count` -1 opens the merged letter for the user and files it, -2 prints
// once and files nothing, n above 0 prints and files n copies. A table id
// outside 0..10000 files as 12 (a tenant's letter). False when the template
// is not found, when a copy's print did not start (it is not filed; the print
// road told why), when its view could not open (it was never merged nor
// printed: not filed, told), or when a copy could not be filed (told); the copies stop
// there, and the session's last insert id is then no letter of this run.
// `filed`, when given, gets the id of each letter filed, in order.
bool printNote(DBPERM* session, QWidget* owner, int templateId, int recordId, int count, int tableId,
               std::vector<int>* filed = nullptr);

// The two halves of printNote, for a run of letters from one template: the
// template read into `letter` (false when it is not found), and the letters
// printed and filed from it, through the view of `run` when one is given.
bool loadLetterTemplate(DBPERM* session, QWidget* owner, int templateId, NOTESINFO& letter);
bool printLetter(DBPERM* session, QWidget* owner, const NOTESINFO& letter, int recordId, int count, int tableId,
                 std::vector<int>* filed = nullptr, PrintRun* run = nullptr);

// A run of printed letters (a count of -2 or above 0) through one word
// processor view: the view opens for the run's first letter, each further
// letter is loaded into it, merged with the fields of the recipient then
// current, handed back, printed and filed, and the view closes when the run
// ends or stops; the owner's window repaints then. Letters left open for the
// user (a count of -1) still get a view each.
class PrintRun {
public:
    PrintRun();
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    // Closes the run's view now; a later letter opens a new one.
    void close();

private:
    friend bool printLetter(DBPERM*, QWidget*, const NOTESINFO&, int, int, int, std::vector<int>*, PrintRun*);
    // The window that repaints once when the run ends, not after each letter.
    void holdFrame(QWidget* frame);
    QPointer<PrintJob> m_job;
    QPointer<QWidget> m_frame;
};

}  // namespace notes
