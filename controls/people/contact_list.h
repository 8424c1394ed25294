#pragma once
// The office's address book: the contacts (people and firms that are neither
// tenants nor vendors) as a report list, searched by a text, added, edited in
// CContactEdit and removed. Contacts are held in memory and written by
// WriteData, or after each change while auto-write is on (the default). A
// removed contact stays in the table with LastChange 0. Rows and the editor
// name a contact by its key, so a write that drops removed contacts moves no
// row onto another contact.

#include "controls/people/report_list.h"
#include "core/people/notes_info.h"

#include <QString>

#include <vector>

class DBPERM;
class QMenu;

struct CContactInfo {
    QString lastName;
    QString firstName;
    QString company;
    QString homePhone;
    QString workPhone2;
    QString workPhone;
    QString mobilePhone;
    QString fax;
    QString email;
    QString address;
    QString city;
    int province = 0;
    QString postal;
    int country = 0;
    QString title;
    QString secretary;
    QString category;
    QString description;
    int id = 0;
    int serial = 0;  // the list's serial while new (held_key.h)
    bool inList = true;
    bool changed = false;
    std::vector<NOTESINFO> notes;  // table id 21
};

class CContactList : public ht::ReportList {
    Q_OBJECT
public:
    static constexpr int kNotesTable = 21;
    static constexpr int kAdd = 32773;

    explicit CContactList(QWidget* parent = nullptr);

    void SetData(DBPERM* db, const QString& search);
    bool WriteData();
    void UpdateData(int save);
    void SetReadOnly(int mode) { m_readOnly = mode; }
    void SetDataAuto(int on) { m_autoWrite = on; }
    const std::vector<CContactInfo>& contacts() const { return m_contacts; }

    void buildContextMenu(QMenu& menu) override;
    bool OnCommand(int id) override;

private:
    // A new contact when `key` is null.
    void edit(const ht::HeldKey& key);
    void removeSelected();
    void writeWhenAuto();

    DBPERM* m_db = nullptr;
    std::vector<CContactInfo> m_contacts;
    int m_readOnly = 0;
    int m_autoWrite = 1;
};
