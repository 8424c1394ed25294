#pragma once
// The rows a view puts in the frame's list pane. Each row carries its record's id in column 0's Qt::UserRole, which
// the frame hands back to the view's OnListPane; "<Add New...>" comes first with the id -1.

#include "core/records/db_item.h"
#include "core/records/db_item_list.h"

#include <QStringList>
#include <QTreeWidget>
#include <map>

namespace ht {

QTreeWidgetItem* addListPaneRow(QTreeWidget* list, const QStringList& texts, int id);
// The "<Add New...>" row, put first.
QTreeWidgetItem* insertAddNewRow(QTreeWidget* list);
// Makes the row of `id` current; nothing changes when no row has it.
void selectListPaneRow(QTreeWidget* list, int id);

// A one-column pane of the records `restrictions` select, by name as the list reads them, "<Add New...>" first.
// The row of `held` is made current, or the add-new row when `addNewHeld`. `listed`, when given, takes a copy of
// every record listed under its id.
template <class Record>
void fillNamePane(QTreeWidget* list, DBPERM* db, std::map<QString, QString> restrictions, const CDBItem* held,
                  bool addNewHeld, std::map<int, Record>* listed = nullptr)
{
    CDBItemList<Record> records(db);
    records.m_Item.SetRestrictions(restrictions);
    for (Record& record : records.GetAll()) {
        QTreeWidgetItem* item = addListPaneRow(list, {record.GetName()}, record.GetID());
        if (listed)
            listed->insert_or_assign(record.GetID(), record);
        if (held && held->GetID() == record.GetID())
            list->setCurrentItem(item);
    }
    QTreeWidgetItem* addNew = insertAddNewRow(list);
    if (addNewHeld)
        list->setCurrentItem(addNew);
}

}  // namespace ht
