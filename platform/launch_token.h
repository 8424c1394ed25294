#pragma once
// What ties a window another program opens to the user's action that asked
// for it: a window manager that prevents focus stealing keeps a new window
// behind the one the user works in unless it carries the time of that action.
// The program notes the time of each click and key the user makes (from the
// moment the application starts); a program it starts is handed a startup id
// holding the last one (DESKTOP_STARTUP_ID, the X11 startup notification's).

class QProcessEnvironment;
class QString;

namespace ht {

// The window system's time (ms) of the user's last click or key in this
// program; 0 before any.
unsigned long long lastUserActionTime();

// A startup id for a start of `program`: unique in this process, ending in
// "_TIME" and the last user action's time.
QString newStartupId(const QString& program);

// Puts such an id into `environment` as DESKTOP_STARTUP_ID. Nothing before
// any user action, nor on Wayland, where the time is not the X server's.
void addStartupId(QProcessEnvironment& environment, const QString& program);

}  // namespace ht
