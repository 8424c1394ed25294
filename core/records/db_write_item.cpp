#include "core/records/db_write_item.h"

void CDBWriteItem::SetData(DBPERM*, int, QWidget*) {}

void CDBWriteItem::SetRestrictions(std::map<QString, QString>&) {}

QString CDBWriteItem::GetWriteData() { return QString(); }

QString CDBWriteItem::GetSelectString() { return QString(); }

bool CDBWriteItem::MakeFromRow(CRow&) { return false; }

QString CDBWriteItem::GetRestrictionsString() { return QString(); }

QString CDBWriteItem::GetNewLocation() { return QStringLiteral("SELECT 1"); }

bool CDBWriteItem::BeforeSave() { return true; }

bool CDBWriteItem::AfterSave(bool) { return true; }
