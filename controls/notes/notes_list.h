#pragma once
// The notes of one record (or of a filter) as a report list: documents,
// forms sent to tenants and attachments. Notes are held in memory and written
// by WriteToDB, or at once with auto-write. Opening and creating notes is the
// notes module's work, reached by name; each command hands the module a copy
// of its own, so two open editors never share a note, and the editors the
// list opened are closed when the list goes. Rows and editors name a note by
// its key (held_key.h; a new note keeps its serial in `reserved`): an
// editor's result goes to the note it was opened on wherever the list's
// notes were swapped or written meanwhile, and is refused when that note is
// gone.

#include "controls/documents/merge_data_source.h"
#include "controls/held_key.h"
#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "core/people/opened_notes.h"
#include "platform/ole_date_time.h"

#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <vector>

class DBPERM;
class QMenu;

struct NOTESFILTER {
    int building_id = 0;
    COleDateTime date_from = ht::nullDate();
    COleDateTime date_to = ht::nullDate();
    // SQL alternatives of fixed texts only (the pending-forms list's): put in as they are.
    QString description;
    int table_id = 0;
    int record_id = 0;
    int order = 0;
};

class CNotesList : public QTreeWidget, public ht::MergeDataSource, public ht::NoteEditorOwner {
    Q_OBJECT
public:
    static constexpr int kOpen = 32771;
    static constexpr int kNew = 32773;
    static constexpr int kDelete = 38001;
    static constexpr int kSendToUser = 32776;
    static constexpr int kEmail = 32777;

    explicit CNotesList(QWidget* parent = nullptr);
    ~CNotesList() override;

    // Empties the list and sets up the two columns of a plain list.
    void Init();
    void Init(DBPERM* db);
    void SetData(int tableId, int recordId, DBPERM* db, int order);
    void SetFilter(const NOTESFILTER& filter);
    // Loads the held notes by the query and refills the rows.
    void SetData(DBPERM* db);
    void SetRecordInfo(int tableId, int recordId);
    void SetRecordInfo(int tableId, int recordId, DBPERM* db);
    bool WriteToDB(DBPERM* db);
    // 0 refills the rows from the held notes.
    void UpdateData(int save);
    void DeleteNote(int row);

    void SetEmail(const QString& email) { m_email = email; }
    QString GetEmail() const { return m_email; }
    int GetTableID() const { return m_writeTable; }
    int GetRecordID() const { return m_writeRecord; }
    void SetDB(DBPERM* db) { m_db = db; }
    DBPERM* GetDB() const { return m_db; }
    void SetAutoWrite(int on) { m_autoWrite = on; }
    int autoWrite() const { return m_autoWrite; }
    // The window asked for merge fields and saved before a new note.
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }

    // The held notes, in query order (the tab control swaps them per tab).
    const std::vector<NOTESINFO>& notes() const { return m_notes; }
    // Notes without a key get a serial.
    void setNotes(const std::vector<NOTESINFO>& notes);
    // The list now holds another record's notes: a new note of an editor
    // still open is not added any more.
    void forgetNewNotes() { ++m_load; }

    // Where an editor's result goes when the list does not show its note's
    // table: `isNew` for a new note not added yet. False when there is no
    // such note. The tab control keeps the notes of its other tabs.
    using OtherHome = std::function<bool(int tableId, const ht::HeldKey& key, bool isNew, const NOTESINFO& result)>;
    void setOtherHome(OtherHome home) { m_otherHome = std::move(home); }

    static ht::HeldKey keyOf(const NOTESINFO& note) { return ht::HeldKey{note.ID, note.reserved}; }
    // Marked for deletion by the next write.
    static bool isRemoved(const NOTESINFO& note) { return note.dataLength == 0 && note.changed != 0; }
    // An editor's result over its held note, which keeps its id and key.
    static void mergeResult(NOTESINFO& held, const NOTESINFO& result);

    int selectedRow() const;
    // The held note shown in `row`, or null.
    NOTESINFO* noteOfRow(int row);

    // The context menu's entries; each action's data is its command id.
    void buildContextMenu(QMenu& menu);
    // Runs one command; false for an id that is not the list's.
    bool OnCommand(int id);
    // A new note from the template with that id in Notes (-1: a blank note); 1 when one was added.
    int OnAddTemplate(int templateId);

    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;
    QWidget* ownerWindow() override { return this; }
    void OnSave(NOTESINFO* note, int row) override;
    void editorOpened(NOTESINFO* note, QWidget* editor) override;

    // Editors still open on notes of this list.
    int openEditorCount() const;

    static QString today();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // A note handed to the notes module (m_open keeps it while an editor
    // shows it), with the key and table of its held note. A new note is added
    // at its first result, only while the list holds the notes it was opened
    // on (`load`).
    struct OpenNote : NOTESINFO {
        explicit OpenNote(const NOTESINFO& from) : NOTESINFO(from) {}
        ht::HeldKey key;
        int tableId = 0;
        bool added = true;
        int load = 0;
    };

    void OnSubmenuEdit();
    void OnSubmenuNew();
    void OnSubmenuDelete();
    void OnSubmenuSend();
    void OnSubmenuEmail();

    NOTESINFO* newOpenNote(const NOTESINFO& from, bool added);
    OpenNote* openOf(const NOTESINFO* note);
    void dropOpenNote(NOTESINFO* note);
    // The held note of `key` that is not removed, or null.
    NOTESINFO* heldNote(const ht::HeldKey& key);
    // Puts the editor's note back on its held note; false, told, when that is gone.
    bool takeResult(OpenNote& open);
    void giveKeys();
    // Calls `run` on the notes module's export; false when the module or export is missing.
    template <class Fn, class... Args>
    bool callNotes(const ht::ModuleExport<Fn>& function, int& result, Args... args);
    void addRow(const NOTESINFO& note);
    void refillRows(const ht::HeldKey& key);
    void fillRow(QTreeWidgetItem* item);
    void tint();
    void writeWhenAuto();
    QString expires(const NOTESINFO& note) const;

    DBPERM* m_db = nullptr;
    int m_queryTable = 0;
    int m_queryRecord = 0;
    int m_buildingId = 0;
    COleDateTime m_from = ht::nullDate();
    COleDateTime m_to = ht::nullDate();
    QString m_description;
    int m_order = 0;
    int m_extraColumns = 0;
    int m_writeTable = 0;
    int m_writeRecord = 0;
    std::vector<NOTESINFO> m_notes;
    ht::OpenedNotes m_open;
    int m_load = 0;  // counts the loads of another record's notes
    OtherHome m_otherHome;
    int m_autoWrite = 0;
    QPointer<QWidget> m_owner;
    QString m_email;
};
