#pragma once
// The word processor: a hosted view in which letters, notes and templates are
// written. It edits a note someone else owns (a notes list, or PrintNote for
// the letters it prints) and never writes the Notes table: on Save it puts the
// new package into the note and hands it to the note's owner. Its commands
// come from the frame's Editor context on the ribbon.

#include "platform/view_interface.h"

#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <functional>

class CHtmlEditCtrlEx;
class NOTESINFO;
class QComboBox;
class QLabel;
class QMenu;
class QTextCharFormat;

namespace ht {
class NoteEditorOwner;
}

class CNotesFormView : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    // The frame's ribbon commands this view answers.
    enum Command {
        kSave = 57603,
        kPrint = 57607,
        kPrintDirect = 57608,
        kPrintPreview = 57609,
        kPageSetup = 57606,
        kRename = 35028,
        kFontName = 32790,
        kFontSize = 32791,
        kBold = 32786,
        kItalic = 32793,
        kUnderline = 32799,
        kLeft = 32915,
        kCenter = 32919,
        kRight = 32916,
        kBullets = 32918,
        kNumbers = 32939,
        kLink = 35015,
        kField = 35018,
        kPicture = 35017,
        kDate = 32943,
        kTable = 32769,
        kSendToUser = 35030,
        kEmail = 57612,
        kCut = 57635,
        kCopy = 57634,
        kPaste = 57637,
        kSelectAll = 57642,
        kFirstField = 30000,  // field items carry ids from here up to the highest the menu holds
    };
    static constexpr int kEditorContext = 32824;

    explicit CNotesFormView(QWidget* parent = nullptr);
    ~CNotesFormView() override;

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    bool OnCommand(int id) override;
    bool isCommandEnabled(int id) const override;
    // Bold, Italic and Underline are on while the whole selection (without
    // one, the text typed next) has that style.
    bool isCommandChecked(int id) const override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }
    int queryClose() override;
    // Asked when the view becomes the frame's active one: the Editor context shows.
    int FillList(QTreeWidget* list) override;

    // Puts the document into the note and hands it to the owner.
    void Save();
    // A print run's view: it stays open after each print, for the run's next letter.
    void keepOpenForRun() { m_runView = true; }
    // The run is over: the view is laid out for the screen again and closes after its next print.
    void endRun();
    // Takes the run's next letter as a view opened on it would: loaded,
    // merged with the owner's fields of the recipient now current, handed back
    // and printed. The description given for the run's first letter stays for
    // letters that have none.
    void printNext(NOTESINFO* note);
    // Asks for a new description; true when one was given.
    bool Rename();
    // Inserts the field a menu key or a field name stands for.
    void InsertField(const QString& key);
    // Puts the picture at the selection, no larger than 200 x 150.
    void InsertPictureFile(const QString& path);

    CHtmlEditCtrlEx* editor() const { return m_editor; }
    QLabel* descriptionLabel() const { return m_description; }
    QMenu* fieldMenu() const { return m_menu; }
    NOTESINFO* note() const { return m_note; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // What the size box shows for the selection: empty for mixed sizes.
    QString fontSizeText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mergeHandshake();
    // The keyboard goes back to the document after a ribbon command that works on it.
    void backToDocument();
    void print(bool showDialog);
    void pageSetup();
    void insertDate();
    void insertPicture();
    void sendToUser();
    void email();
    bool refuseUnsaved();
    void refreshFormatBoxes();
    // Whether every character of the selection has the format `has` looks
    // for; without a selection, whether the text typed next would have it.
    bool selectionHas(const std::function<bool(const QTextCharFormat&)>& has) const;
    QComboBox* ribbonBox(int id) const;
    void loadNote();

    DBPERM* m_db = nullptr;
    NOTESINFO* m_note = nullptr;
    ht::NoteEditorOwner* m_owner = nullptr;
    CHtmlEditCtrlEx* m_editor = nullptr;
    QLabel* m_description = nullptr;
    QMenu* m_menu = nullptr;
    QTimer m_formatTimer;
    bool m_printJob = false;
    bool m_printDirect = false;
    bool m_runView = false;
    bool m_offScreen = false;  // a run keeps its letters from being laid out for the screen
    QSizeF m_screenPage;       // the editor's page meanwhile
    bool m_viewLock = false;
    bool m_modified = false;
    bool m_loading = false;
};
