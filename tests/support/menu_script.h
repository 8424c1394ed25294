#pragma once
// Reading and choosing in a popup menu the way a user sees it, for the tests
// of drop-down buttons (FooButton::setPopupHandler).

#include <QStringList>

class QAction;
class QMenu;

namespace ht::test {

// Every item as its path of texts without "&": "Deposits/K/B".
QStringList menuOutline(const QMenu& menu);

// The item (not a submenu) at a path of texts without "&" ("Primary Tenant
// Data/First Name"); null when there is none.
QAction* menuItemAt(const QMenu& menu, const QString& path);

// The command id (the action's data) of the item at that path, or 0 when no
// such item exists, as if the user dismissed the menu.
int chooseMenuPath(const QMenu& menu, const QString& path);

}  // namespace ht::test
