#pragma once
// The viewer's windows tied to the launch that started it. The program hands
// the viewer a startup id holding the time of the user's click; Qt's X11
// support ends the launch's notification with the first window shown and
// puts the id on no window. So a report that first asks what it prompts for
// opened its window untied to the click, and a window manager that prevents
// focus stealing kept it behind the program's. Each window the user waits
// for carries the id (_NET_STARTUP_ID), the prompt and the report alike.

#include <QByteArray>

class QWidget;

namespace ht::reports {

// The id the viewer was started with, read before the window system takes it.
void keepStartupId(const QByteArray& id);
QByteArray keptStartupId();

// Puts the kept id on `window`'s native window, made now (X11 only).
void tieToLaunch(QWidget* window);

}  // namespace ht::reports
