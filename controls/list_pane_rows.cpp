/*
 * Builds and searches a pane's top-level rows, which are matched to records by the id stored with
 * each row.
 */
#include "controls/list_pane_rows.h"

#include "controls/db_list.h"

namespace ht {

QTreeWidgetItem* addListPaneRow(QTreeWidget* list, const QStringList& texts, int id)
{
    auto* item = new QTreeWidgetItem(list, texts);
    item->setData(0, Qt::UserRole, id);
    return item;
}

QTreeWidgetItem* insertAddNewRow(QTreeWidget* list)
{
    // Made without a parent, since constructing it on the list would append it; insertTopLevelItem
    // then gives the list ownership.
    auto* addNew = new QTreeWidgetItem({CDBList::AddNewText()});
    addNew->setData(0, Qt::UserRole, -1);
    list->insertTopLevelItem(0, addNew);
    return addNew;
}

void selectListPaneRow(QTreeWidget* list, int id)
{
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item->data(0, Qt::UserRole).toInt() == id) {
            list->setCurrentItem(item);
            return;
        }
    }
}

}  // namespace ht
