#pragma once
// Reading and choosing in a popup menu the way a user sees it, for the tests
// of drop-down buttons (FooButton::setPopupHandler).

#include <QStringList>

class QMenu;

namespace ht::test {

// Every item as its path of texts without "&": "Deposits/K/B".
QStringList menuOutline(const QMenu& menu);

// The command id (the action's data) of the item at that path, or 0 when no
// such item exists, as if the user dismissed the menu.
int chooseMenuPath(const QMenu& menu, const QString& path);

}  // namespace ht::test
