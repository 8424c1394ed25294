#pragma once
// The notes of a record editor: one tab per kind of note, all shown through
// one shared notes list, plus tabs whose page the host supplies. The notes of
// every note tab are held in note sets and swapped into the list on each tab
// change; WriteData writes them all for the record. An editor left open on a
// note of another tab saves into that tab's set. An "Add.." template
// button at the top right adds blank notes or notes from templates.

#include "controls/held_key.h"
#include "controls/notes/note_sets.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <vector>

class CNotesList;
class CTemplateButton;
class DBPERM;
class QStackedWidget;
class QTabBar;

class CNoteTabCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CNoteTabCtrl(QWidget* parent = nullptr);
    ~CNoteTabCtrl() override;

    // Adds a note tab at `index` (-1 at the end); its tab index.
    int AddTab(int index, const QString& caption, int tableId);
    // Adds a tab showing `page` (owned by the caller until the tab control takes it as its child).
    int AddOtherTab(int index, const QString& caption, QWidget* page);
    // Selects tab 0, tells the host (initialised), keeps `db` (when not null)
    // and loads the record (when not 0 and a session is set).
    void Init(DBPERM* db, int recordId);
    void SetData(int recordId, DBPERM* db);
    // A record not stored yet: every note set empty, record id -1.
    void SetData(DBPERM* db);
    bool WriteData();
    void GetData(std::vector<NOTESINFO>& notes, int set);
    void CopyData(const std::vector<NOTESINFO>& notes, int set);
    void NewNote();
    void EditNote();
    void DeleteNote();
    // Adds a file to the list's note `note` as an attachment: its bytes as they are.
    void AddAttachmentToNote(const QByteArray& content, const QString& description, int note);

    void SetAutoWrite(int on);
    // The address a note sent by e-mail goes to first; the list shown takes it at once.
    void SetEmail(const QString& email);
    QString GetEmail() const { return m_email; }
    void SetTenantID(int recordId) { m_sets.setRecordId(recordId); }
    int GetTenantID() const { return m_sets.recordId(); }
    CNotesList* GetListCtrl() const { return m_list; }
    CTemplateButton* button() const { return m_button; }
    QTabBar* tabBar() const { return m_bar; }
    void SetDB(DBPERM* db);

signals:
    // Init is done: the host fills the pages of its other tabs.
    void initialised();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void storeListNotes();
    // The list's OtherHome: a result for a note of a set the list does not show.
    bool takeOtherResult(int tableId, const ht::HeldKey& key, bool isNew, const NOTESINFO& result);
    void tabChanged(int tab);
    void placeButton();

    ht::NoteSets m_sets;
    std::vector<QWidget*> m_pages;
    QTabBar* m_bar;
    QStackedWidget* m_stack;
    CNotesList* m_list;
    CTemplateButton* m_button;
    int m_currentTab = -1;
    int m_currentSet = 0;
    int m_listSet = -1;  // the set whose notes the list holds; -1 none
    QString m_email;
};
