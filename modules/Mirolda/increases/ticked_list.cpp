/*
 * Sets up and reads the tick list of the run views, where the tick is the check state of column 0
 * and the rows are the tree's top-level items.
 */
#include "modules/Mirolda/increases/ticked_list.h"

#include "controls/list_view_styles.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace mirolda {

void setUpTickedList(QTreeWidget* list, const QStringList& headings, std::initializer_list<int> widths)
{
    list->setObjectName(QStringLiteral("tenantList"));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(headings);
    ht::showGridLinesAndInfoTips(list);
    // Widths apply from column 0 on; columns beyond the given widths keep the width they have.
    int column = 0;
    for (const int width : widths)
        list->setColumnWidth(column++, width);
}

bool isRowTicked(const QTreeWidget* list, int row)
{
    // topLevelItem gives null for a row outside the list, which reads as unticked.
    const QTreeWidgetItem* item = list->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void tickEveryRow(QTreeWidget* list, bool ticked)
{
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        list->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace mirolda
