#include "controls/people/report_list.h"

#include "controls/list_view_styles.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace ht {

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent) { showGridLinesAndInfoTips(this); }

int ReportList::GetSelectedItem() const
{
    int first = -1;
    for (QTreeWidgetItem* item : selectedItems()) {
        const int row = indexOfTopLevelItem(item);
        first = first < 0 || row < first ? row : first;
    }
    return first;
}

HeldKey ReportList::GetItemKey(int row) const { return rowKey(topLevelItem(row)); }

int ReportList::shownWidth(int column) const { return isColumnHidden(column) ? 0 : columnWidth(column); }

void ReportList::setShownWidth(int column, int width)
{
    // A width of 0 hides the column: the header keeps a minimum size of its own.
    setColumnHidden(column, width == 0);
    if (width != 0)
        setColumnWidth(column, width);
}

void ReportList::addColumnsMenu(QMenu& menu, int count)
{
    QMenu* columns = menu.addMenu(QStringLiteral("&Columns"));
    for (int c = 0; c < count; ++c) {
        QAction* action = columns->addAction(headerItem()->text(c));
        action->setCheckable(true);
        action->setChecked(shownWidth(c) != 0);
        action->setData(kColumnToggle + c);
    }
}

bool ReportList::toggleColumn(int id, int count, int width)
{
    if (id < kColumnToggle || id >= kColumnToggle + count)
        return false;
    const int column = id - kColumnToggle;
    setShownWidth(column, shownWidth(column) == 0 ? width : 0);
    return true;
}

void ReportList::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    buildContextMenu(menu);
    if (QAction* chosen = menu.exec(event->globalPos()))
        OnCommand(chosen->data().toInt());
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        OnCommand(kEdit);
}

}  // namespace ht
