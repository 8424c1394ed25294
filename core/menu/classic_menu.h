#pragma once
// Named submenus of a classic popup menu, kept in order of their keys. Each
// submenu's item carries its key in its data.

#include <QString>

class QMenu;

// The position of the submenu named `name`; when there is none, an empty one
// is inserted before the separators that precede the first item with a
// greater key (compared as unsigned), and its position is returned.
extern "C" int AddFindMenu(QMenu* menu, QString name, int order);

// The item mask with which a menu item's type is read (MIIM_FTYPE).
extern "C" int GetMenuType();
