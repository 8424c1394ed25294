/*
 * Turns a command record into a ribbon button. The category and the panel are found by name or
 * appended, the order key gives the place in the panel, and the button goes there or under a
 * drop-down parent that is found or made first. The record is then filed in the command map under
 * its id. No state is kept here: the ribbon is searched on each call, so records naming the same
 * category and panel meet there.
 */
#include "core/menu/ribbon_building.h"

#include "core/menu/module_icon.h"
#include "core/menu/small_icon_button.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"

namespace {

// The index of the first element whose key is greater than `key`, else the
// element count.
int firstGreater(const ht::RibbonPanel* panel, int key)
{
    // Equal keys are passed over, so buttons sharing a key keep the order they were added in: with
    // keys 5, 10, 10, 20 a new 10 goes in at index 3.
    for (int i = 0; i < panel->count(); ++i)
        if (panel->element(i)->data() > quint32(key))
            return i;
    return panel->count();
}

}  // namespace

extern "C" int FindMenuItem(ht::RibbonBar* ribbon, QString text) { return ribbon ? ribbon->findCategory(text) : -1; }

extern "C" int AddFindCategory(ht::RibbonBar* ribbon, EXPORTMENU entry)
{
    if (!ribbon)
        return -1;
    const int index = ribbon->findCategory(entry.category);
    if (index >= 0)
        return index;
    ribbon->addCategory(entry.category);
    return ribbon->categoryCount() - 1;
}

extern "C" int AddFindPanel(ht::RibbonCategory* category, EXPORTMENU entry)
{
    if (!category)
        return -1;
    const int index = category->findPanel(entry.panel);
    if (index >= 0)
        return index;
    category->addPanel(entry.panel);
    return category->panelCount() - 1;
}

ht::RibbonButton* AddFindParentButton(ht::RibbonPanel* panel, const EXPORTMENU& entry)
{
    // Serves both as the end of the search and as the insert place, so a new parent keeps the
    // panel in key order.
    const int stop = firstGreater(panel, entry.int_arg);
    for (int i = 0; i < stop; ++i)
        if (panel->element(i)->text() == entry.parent_button)
            return panel->element(i);
    const QIcon icon = entry.parent_icon_id != 0 ? ht::LoadModuleIcon(entry.module_handle, entry.parent_icon_id)
                                                 : QIcon();
    // The parent gets id 0; the entry's command id belongs to the button placed under it.
    auto* parent = new CSmallIconButton(0, entry.parent_button, icon);
    parent->setData(quint32(entry.int_arg));
    panel->insert(parent, stop);
    return parent;
}

extern "C" int AddFindMenuItem(ht::RibbonBar* ribbon, EXPORTMENU entry, CommandMap* commands)
{
    if (!ribbon)
        return -1;
    // A command labelled like a tab would shadow it: it is left out.
    const int existing = FindMenuItem(ribbon, entry.label);
    if (existing >= 0)
        return existing;

    ht::RibbonCategory* category = ribbon->category(AddFindCategory(ribbon, entry));
    ht::RibbonPanel* panel = category->panel(AddFindPanel(category, entry));
    // Taken before a parent may be inserted. The panel insert below can still rely on it, because
    // it runs only when there is no parent.
    const int position = firstGreater(panel, entry.order);

    const QIcon icon = entry.icon_id != 0 ? ht::LoadModuleIcon(entry.module_handle, entry.icon_id) : QIcon();
    ht::RibbonButton* parent = entry.parent_button.isEmpty() ? nullptr : AddFindParentButton(panel, entry);

    ht::RibbonButton* button;
    if (entry.icon_id != 0 && !entry.large_button) {
        button = new CSmallIconButton(entry.command_id, entry.label, icon);
    } else {
        button = new ht::RibbonButton(entry.command_id, entry.label, icon, icon);
        button->setAlwaysShowDescription(entry.large_button);
    }
    button->setData(quint32(entry.order));
    button->setAlwaysLargeImage(entry.icon_id != 0 && entry.large_button);

    if (parent)
        parent->addSubItem(button);
    else
        panel->insert(button, position);

    // An entry already filed under the same id is replaced.
    if (commands)
        (*commands)[entry.command_id] = entry;
    return position;
}
