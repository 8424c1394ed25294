#pragma once
// The application looks (commands 205 to 219) as Qt styles and palettes: the
// look kept in the user's profile ("ApplicationLook", default 219), applied to
// the whole program, and the Style menu that offers them.

#include <QList>
#include <QString>

class QMenu;
class QWidget;

namespace ht::shell {

constexpr int kFirstLook = 205;
constexpr int kLastLook = 219;
constexpr int kDefaultLook = 219;

// The profile key that holds the frame's look.
QString workspaceKey();
// The stored look; the default when none is stored.
int storedLook();
// The Qt style that shows the look.
QString styleOfLook(int look);
// Sets the look on the whole program; `store` also writes it to the profile.
void applyApplicationLook(int look, bool store);

// The Style menu: its entries carry their look id as data and are checkable;
// the entry of `current` is checked.
QMenu* makeStyleMenu(QWidget* parent, int current);
// Checks the entry of `look` (none when the look has no entry).
void checkLookEntry(QMenu* menu, int look);
QList<int> lookEntries(const QMenu* menu);

}  // namespace ht::shell
