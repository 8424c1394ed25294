/*
 * Neutral defaults for the record hooks: unless overridden, they give no write or select SQL, read
 * no row and let a save go ahead.
 */
#include "core/records/db_write_item.h"

#include "core/records/sql_statement.h"

void CDBWriteItem::SetData(DBPERM*, int, QWidget*) {}

void CDBWriteItem::SetRestrictions(std::map<QString, QString>&) {}

ht::SqlFragment CDBWriteItem::GetWriteData() { return {}; }

ht::SqlFragment CDBWriteItem::GetSelectString() { return {}; }

// With false, CDBItemList::GetAll leaves the row out.
bool CDBWriteItem::MakeFromRow(CRow&) { return false; }

ht::SqlFragment CDBWriteItem::GetRestrictionsString() { return {}; }

ht::SqlFragment CDBWriteItem::GetNewLocation() { return ht::sql("SELECT 1"); }

bool CDBWriteItem::BeforeSave() { return true; }

bool CDBWriteItem::AfterSave(bool) { return true; }
