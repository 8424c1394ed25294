/*
 * Finds a menu item by its exact text or inserts a new submenu at the place its key calls for. The
 * key is stored in the new item's data, where later calls compare against it.
 */
#include "core/menu/classic_menu.h"

#include <QAction>
#include <QMenu>

namespace {
constexpr int kMiimFtype = 0x100;
}

extern "C" int AddFindMenu(QMenu* menu, QString name, int order)
{
    if (!menu)
        return -1;
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->text() == name)
            return int(i);

    int stop = int(items.size());
    // Counts the separators directly before the current item. With keys 1, separator, 5 and a new
    // key 3, stop is 2 and the position 1, ahead of the separator.
    int separators = 0;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isSeparator()) {
            ++separators;
            continue;
        }
        // Equal keys do not stop the search, so a new item goes after them. An item without data
        // counts as 0 and is passed over.
        if (items[i]->data().toUInt() > quint32(order)) {
            stop = int(i);
            break;
        }
        separators = 0;
    }
    const int position = stop - separators;

    auto* popup = new QMenu(name, menu);
    // A null `before` makes insertMenu append.
    QAction* before = position < items.size() ? items[position] : nullptr;
    QAction* item = menu->insertMenu(before, popup);
    item->setData(quint32(order));
    return position;
}

// Every system this runs on reads item types with MIIM_FTYPE.
extern "C" int GetMenuType() { return kMiimFtype; }
