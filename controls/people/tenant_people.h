#pragma once
// The persons of one tenancy, or a set of pending applicants, as a report
// list. Persons are edited or added in the person editor view, which the list
// opens in the main frame on a copy of its own for each edit: two editors open
// at once never share a record, each result goes back to its own person when
// its view closes, and the editors still open are closed when the list goes.
// Rows and editors name a person by its key (held_key.h): a result whose
// person left the list (removed, or another tenancy loaded) is refused.
// Persons are held in memory and written, with their notes, by WriteData.

#include "controls/people/report_list.h"
#include "core/people/people_info.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <list>
#include <memory>
#include <vector>

class CPersonEdit;
class DBPERM;
class QMenu;

class CTenantPeople : public ht::ReportList {
    Q_OBJECT
public:
    static constexpr int kNotesTable = 13;
    static constexpr int kAddPerson = 32773;
    static constexpr int kAddCommercial = 32775;
    static constexpr int kAddPending = 32774;
    static constexpr int kColumnCount = 15;
    static const QColor kPrimaryColour;
    static const QColor kOddRowColour;

    explicit CTenantPeople(QWidget* parent = nullptr);
    ~CTenantPeople() override;

    // A non-zero mode replaces the held one; makes the columns.
    void Init(DBPERM* db, int mode);
    void SetData(int id, DBPERM* db, int mode);
    void SetTenantID(int id) { m_tenantId = id; }
    bool WriteData();
    void MakeList();

    void SetReadOnly(int mode) { m_readOnly = mode; }
    int GetPrimary(PEOPLEINFO& out) const;
    // The index in persons() of the person shown on `row`; -1 when there is no such row. Read it
    // against persons() at once: a reload or an addition changes both.
    int GetItemData(int row) const;
    void NewPerson(int kind);
    void OnSubmenuNew() { NewPerson(0); }
    void OnSubmenuNewCommercial() { NewPerson(1); }
    void AddExisting(long personId);

    int mode() const { return m_mode; }
    int unitId() const { return m_unitId; }
    // The held persons, removed ones included, in the order they came.
    std::vector<PEOPLEINFO> persons() const;
    // Editors still open on persons of this list.
    int openEditorCount() const;

    void buildContextMenu(QMenu& menu) override;
    bool OnCommand(int id) override;

    // Set: no write of its own after an edit / after a removal.
    bool holdWriteAfterEdit = true;
    bool holdWriteAfterRemoval = true;

signals:
    // The rows were refilled or a person was removed.
    void occupantsChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    // Odd rows other than the primary tenant's are tinted by where they stand when drawn, so the bands hold
    // after a row is removed.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // A person held by the list, with its serial while new.
    struct HeldPerson {
        PEOPLEINFO person;
        int serial = 0;
    };
    // A copy of a person handed to one editor and the key of its person. A
    // new person is added at its first save, only while the list still holds
    // the persons it was opened on (`load`).
    struct OpenEdit {
        std::unique_ptr<PEOPLEINFO> person;
        ht::HeldKey key;
        bool added = true;
        int load = 0;
        QPointer<CPersonEdit> editor;
    };

    bool pendingList() const { return (m_mode & 0x02) || (m_mode & 0x08); }
    bool commercialList() const { return m_mode & 0x40; }
    void edit();
    void openEditor(std::unique_ptr<PEOPLEINFO> person, const ht::HeldKey& key, bool added, const QString& label);
    HeldPerson* heldPerson(const ht::HeldKey& key);
    void editorOpened(PEOPLEINFO* person, CPersonEdit* editor);
    void takeResult(OpenEdit& open);
    void dropEdit(const PEOPLEINFO* person);
    void takeResults();
    void removeSelected();
    void addPending();
    void loadNotes(PEOPLEINFO& person);
    QString settingsKey() const;
    void loadWidths();
    void saveWidths();
    void fillRow(QTreeWidgetItem* item, const PEOPLEINFO& person);

    DBPERM* m_db = nullptr;
    int m_tenantId = 0;
    int m_mode = 1;
    int m_unitId = 0;
    int m_readOnly = 0;
    std::vector<HeldPerson> m_persons;
    int m_load = 0;  // counts the loads: persons of another tenancy
    std::list<OpenEdit> m_open;
};
