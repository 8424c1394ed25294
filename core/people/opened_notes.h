#pragma once
// Notes an owner hands to word-processor views that outlive the call that
// opened them: each note lives as long as its view, so a later letter never
// takes the memory an open view still writes to, and the views still open
// close before their owner goes (they hold it and their notes).

#include <QObject>
#include <QPointer>

#include <list>
#include <memory>

class NOTESINFO;
class QWidget;

namespace ht {

class OpenedNotes : public QObject {
public:
    OpenedNotes() = default;
    ~OpenedNotes() override;

    // A new note to open; kept until `dropUnopened` finds no view on it or its view is destroyed.
    NOTESINFO* add();
    // The same for a note the owner made: of its own type, it carries what the owner needs back.
    NOTESINFO* add(std::unique_ptr<NOTESINFO> note);
    // `note` while it is kept here, else null.
    NOTESINFO* find(const NOTESINFO* note) const;
    // From the owner's editorOpened: `editor` shows `note`.
    void opened(NOTESINFO* note, QWidget* editor);
    // After the opening call: a note that no view took is done with.
    void dropUnopened();
    // The same for the one note of that call.
    void dropUnopened(const NOTESINFO* note);
    // The views still open.
    int openCount() const;
    // Closes the views still open and lets their notes go.
    void closeAll();

private:
    struct Opened {
        std::unique_ptr<NOTESINFO> note;
        QPointer<QWidget> editor;
    };
    std::list<Opened> m_open;
};

}  // namespace ht
