#pragma once
// The reading pane of the inbox: one message's sender, time, subject and
// text, and the stored notes sent with it, each opened by a double click.
// Notes opened here are for reading: a Save in their view stores nothing.

#include "core/people/notes_exports.h"
#include "core/people/opened_notes.h"

#include <QWidget>

class DBPERM;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class message;

class CViewMessageDlg : public QWidget, public ht::NoteEditorOwner {
    Q_OBJECT

public:
    explicit CViewMessageDlg(QWidget* parent = nullptr);
    ~CViewMessageDlg() override;

    void SetDB(DBPERM* session) { m_db = session; }
    // Shows the message and lists the notes sent with it.
    void ShowMessage(const message& shown);
    // Lists the notes of the message shown.
    void ListNotes();
    // Opens the attached note of `item` (its data is the note's id).
    void OpenNote(QListWidgetItem* item);

    QPlainTextEdit* textEdit() const { return m_text; }
    QLineEdit* fromEdit() const { return m_from; }
    QLineEdit* sentEdit() const { return m_sent; }
    QLineEdit* subjectEdit() const { return m_subject; }
    QListWidget* notesList() const { return m_notes; }
    int messageId() const { return m_id; }

    QWidget* ownerWindow() override { return this; }
    void OnSave(NOTESINFO*, int) override {}
    void editorOpened(NOTESINFO* note, QWidget* editor) override;

private:
    DBPERM* m_db = nullptr;
    int m_id = 0;
    QPlainTextEdit* m_text;
    QLineEdit* m_from;
    QLineEdit* m_sent;
    QLineEdit* m_subject;
    QListWidget* m_notes;
    // The notes opened from the pane, each living as long as its view.
    ht::OpenedNotes m_open;
};
