#pragma once
// The record contract: the base of every database record. A record states
// its class and table (HT_RECORD, record_factory.h), binds its members to the
// table's columns with their defaults (Columns) and overrides the hooks it
// needs; the base resets, reads rows, builds the INSERT or UPDATE, saves,
// deletes and copies.
//
//   class UNIT_STYLE : public CUnitStyle {
//       HT_RECORD(UNIT_STYLE, "unit_style")
//   public:
//       const ht::RecordColumns& Columns() const override;   // record_columns.h
//   protected:
//       void initDefaults() { allow_empty_name = false; }
//       ht::SqlFragment GetRestrictionsString() override
//       {
//           ht::SqlFragment where;
//           AppendCondition(where, ID > 0, whereId());
//           AppendCondition(where, hasRestriction("building"),
//                           ht::sql("Building = ?", restrictionNumber("building")));
//           return where;
//       }
//   };
//   HT_IMPLEMENT_RECORD(UNIT_STYLE, CDBItem)   // in the source file
//
// IDs: -1 a record to be inserted, 0 a record that holds no row, above 0 a row.

#include "core/records/colorref.h"
#include "core/records/db_write_item.h"
#include "core/records/record_columns.h"
#include "core/records/record_factory.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <QLatin1String>
#include <QString>
#include <map>
#include <memory>

// The column text after a record's last list column.
inline constexpr QLatin1String INVALID_COLUMN_TEXT("INVALID_COLUMN_TEXT");

class CDBItem : public CDBWriteItem {
    // Loads its records through their select and row reading.
    template <class T>
    friend class CDBItemList;

public:
    CDBItem();
    CDBItem(const CDBItem& other);
    explicit CDBItem(std::map<QString, QString>& restrictionMap);
    ~CDBItem() override;

    static const ht::RecordClass* GetThisClass();
    virtual const ht::RecordClass* GetRuntimeClass() const;
    static CDBItem* CreateObject();

    // ID 0, an empty name, and every bound column at its default. A record
    // overrides it only for members that no column binds.
    void reset() override;

    virtual QString& GetName();
    virtual QString& PutName(const QString& newName);
    // Through Copy, so a record assigned through the base copies its own
    // fields. Not virtual: Copy is, and every class derived from the record
    // base would hide a virtual one with its own assignment.
    CDBItem& operator=(const CDBItem& other);
    // Copies the bound columns, then table, ID, name, flag1, flag2, db and
    // restrictions; not allow_empty_name, column_widths or the extra fields.
    virtual void Copy(const CDBItem* other);
    virtual void SetDB(DBPERM* session);
    // False when the record has no session, DeleteItem refuses, or the
    // statement failed; DeleteItem's statements and the DELETE are one
    // transaction.
    virtual bool Delete();
    // INSERT when the ID is -1 (the record then has its new ID), UPDATE of its
    // row otherwise; false when a hook refuses, the name is empty where it must
    // not be, or a statement failed (a duplicate key is left to the caller:
    // the session's LastError is then 1062). One transaction with the hooks:
    // on failure nothing is written and a new record keeps ID -1.
    virtual bool WriteData();
    // A rename: the stored row takes `newName` and nothing else of this copy
    // (what other users changed since it was read stays), in one transaction
    // with the descendants of a name path; no save hook runs. Refused when
    // the row is gone; a duplicate name leaves the session's LastError 1062.
    // The record takes the name only when it is written.
    enum class Renamed { Done, Duplicate, Gone, Failed };
    Renamed WriteName(const QString& newName);
    virtual void EditItem(DBPERM* session, QWidget* parent);
    virtual QString GetDescriptor();
    virtual COLORREF GetColor();
    // Same ID.
    virtual bool operator==(const CDBItem& other);
    // Column 0 the name, then INVALID_COLUMN_TEXT.
    virtual QString GetColumnText(int column);

    int GetID() const { return ID; }
    int PutID(int id) { return ID = id; }

    // Loads `item` with the first row of its select (its own row, for records
    // that restrict the select to their ID). True whenever it could ask: a
    // missing row leaves the record as it was. False without item or session.
    static bool GetItem(CDBItem* item);

    // The record's table columns; none by default.
    virtual const ht::RecordColumns& Columns() const;

    bool flag1 = false;
    bool flag2 = false;  // set by editors after a change
    bool allow_empty_name = true;
    // The record's table as a fixed piece of SQL (HT_RECORD's literal, or one
    // of the record's own fixed names): statements name it as it stands.
    ht::SqlFragment table;
    int ID = 0;
    QString name;
    int extra_number = 0;
    QString extra_text;
    std::map<int, int> column_widths;  // list column -> width in pixels
    DBPERM* db = nullptr;              // not owned

protected:
    // Defaults built from Columns(): the SET part of every written column; a
    // SELECT of the ID and every read column, with " WHERE " and
    // GetRestrictionsString() when that is not empty; reading those columns.
    // Without columns they give nothing (no SQL, false).
    ht::SqlFragment GetWriteData() override;
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;

    // False stops a Delete before anything is deleted.
    virtual bool DeleteItem();

    // Tables whose names form paths ("Fee Income::Laundry") return their name
    // column: renaming a record then renames its descendants with it.
    virtual QString NamePathColumn() const;
    // What a rename writes once the new name is put: every written column
    // whose value follows the name (`before`: those assignments as read).
    virtual std::vector<ht::SqlFragment> NameAssignments(const std::vector<ht::SqlFragment>& before);

    bool operator<(const CDBItem& other) const { return name < other.name; }

    // Appends `condition` when `test` holds, after " AND " when `where` already
    // holds a condition.
    static void AppendCondition(ht::SqlFragment& where, bool test, const ht::SqlFragment& condition);

    // "ID = <ID>": the condition that selects the record's own row.
    ht::SqlFragment whereId() const;
    // Whether the restrictions hold `key`, and its value as a text literal or
    // as an integer (an absent key gives '' and 0, a value that is no number 0).
    bool hasRestriction(const QString& key) const;
    ht::SqlFragment restrictionText(const QString& key) const;
    ht::SqlFragment restrictionNumber(const QString& key) const;

    // What a record's constructors set besides reset() and the table
    // (allow_empty_name, flag1, column widths...): a record declares its own
    // initDefaults(), which every HT_RECORD constructor runs first.
    void initDefaults() {}

private:
    bool writeRow();
    QString StoredName();
    void RenameSubRecords(const QString& oldName);

    // Lives as long as this record, never copied: a rollback hook queued by a
    // save reaches the record only while it lives.
    std::shared_ptr<char> m_lifeToken;
};
