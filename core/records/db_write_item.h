#pragma once
// The write half of the record contract: what a record says about its own
// statements and the hooks around its save. CDBItem builds on it.

#include "core/records/sql_fragment.h"

#include <QString>
#include <map>

class CRow;
class DBPERM;
class QWidget;

class CDBWriteItem {
public:
    CDBWriteItem() = default;
    CDBWriteItem(const CDBWriteItem&) = default;
    CDBWriteItem& operator=(const CDBWriteItem&) = default;
    virtual ~CDBWriteItem() = default;

    virtual void reset() {}
    virtual void SetData(DBPERM* db, int value, QWidget* parent);
    // Records that filter by the map keep a copy of it in `restrictions`.
    virtual void SetRestrictions(std::map<QString, QString>& restrictionMap);

    // Selection criteria by key, for records whose SetRestrictions keeps them.
    std::map<QString, QString> restrictions;

protected:
    // The SET part of the record's INSERT or UPDATE ("SET a = 1, b = 'x'").
    virtual ht::SqlFragment GetWriteData();
    // The complete SELECT that loads the record (or its list).
    virtual ht::SqlFragment GetSelectString();
    // Fills the record from a row; false, and the record unchanged, for an empty row.
    virtual bool MakeFromRow(CRow& row);
    // The WHERE conditions built from the record's fields and restrictions.
    virtual ht::SqlFragment GetRestrictionsString();
    // A query kept for records that still name one; nothing runs it.
    virtual ht::SqlFragment GetNewLocation();
    // False stops the save before anything is written.
    virtual bool BeforeSave();
    // Runs after a successful save; its result is the save's result.
    virtual bool AfterSave(bool isNew);
};
