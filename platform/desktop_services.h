#pragma once
// Handing a file to the desktop: opening it in the user's program for its
// kind, or printing it on the default printer. Tests install a handler that
// records the requests, so nothing is ever opened or printed under test.

#include <QString>
#include <functional>

namespace ht {

class DesktopServices {
public:
    enum class Action { Open, Print };
    using Handler = std::function<bool(Action, const QString& path)>;

    // Opens the file with the desktop's handler for its kind.
    static bool open(const QString& path);
    // Prints the file through the print system ("lp").
    static bool print(const QString& path);
    static bool perform(Action action, const QString& path);

    // Replaces the desktop; an empty handler restores it.
    static void setHandler(Handler handler);
};

}  // namespace ht
