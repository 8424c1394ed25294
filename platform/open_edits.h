#pragma once
// Edits the user has typed into a control but not committed yet: a grid cell's
// in-place editor. A command of the window acts on what the user sees, so
// while such an edit is open, whatever starts a command in its window first
// commits it: a click on a control that takes no focus (a toolbar or ribbon
// button, a link), a menu item, a shortcut, or a command sent to the window.
// Controls that take the focus on a click end the edit by the focus change
// itself; this covers the roads that leave the focus where it is.

#include <functional>

class QObject;
class QWidget;

namespace ht {

// `holder` (the grid) has an open edit that `commit` commits and closes.
// Opening another edit in the same holder replaces it.
void openEdit(QWidget* holder, std::function<void()> commit);
// The holder's edit ended (committed or dropped).
void closeEdit(QWidget* holder);
// Commits every open edit of `window` (of every window when null) except in
// the control that `source` lies in: a command from inside a grid is the
// grid's own business.
void commitOpenEdits(QWidget* window, const QObject* source = nullptr);

}  // namespace ht
