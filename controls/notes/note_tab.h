#pragma once
// One notes page: a single notes list for one table id, placed as a page of
// a host's tab control (the vendor editor shows one for notes and one for
// attachments). The host sets the table id after construction, loads a
// record with SetData and writes the page's notes under a record id with
// WriteData. Merge fields for letters come from the hosts above the page.
//
//   CNoteTab notes(kVendorNotesPage, &session, tabs);
//   notes.SetRecordType(28);
//   notes.SetData(vendorId);  // -5: a vendor not saved yet, -1: none
//   ...
//   notes.WriteData(vendorId);

#include <QWidget>

class CNotesList;
class DBPERM;

class CNoteTab : public QWidget {
    Q_OBJECT
public:
    // The object name of the page's list.
    static constexpr int kListId = 16022;

    CNoteTab(int dialogId, DBPERM* db, QWidget* parent = nullptr);
    ~CNoteTab() override;

    int GetDialogId() const { return m_dialogId; }
    void SetRecordType(int tableId) { m_tableId = tableId; }
    int GetRecordType() const { return m_tableId; }
    void SetDB(DBPERM* db);
    // Loads the notes of the table id and `recordId`, by description, newest text last.
    void SetData(int recordId);
    // Writes the page's notes under `recordId`.
    bool WriteData(int recordId);
    CNotesList* GetListCtrl() const { return m_list; }

protected:
    // Runs once, before the page is first shown.
    virtual bool OnInitDialog();
    void showEvent(QShowEvent* event) override;

private:
    // Sets the list up once, whichever comes first: the page's first showing or a load or write.
    void prepare();

    int m_dialogId;
    DBPERM* m_db;
    int m_tableId = 0;
    CNotesList* m_list;
    bool m_prepared = false;
    bool m_shown = false;
};
