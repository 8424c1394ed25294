#pragma once
// The program's place on the user's desktop: a desktop entry that hands
// "habitrack:" links and report packages (*.htr) to the program, made the
// user's default for both. Written for the current user only
// ($XDG_DATA_HOME, $XDG_CONFIG_HOME) and rewritten at every start, so that a
// moved program folder is picked up at the next start.
//
// The link or the package's path reaches the program as one argument of its
// own (%u): no shell ever sees it, since any web page can make a link.

#include <QString>

namespace ht {

class DesktopEntry {
public:
    static QString schemeType() { return QStringLiteral("x-scheme-handler/habitrack"); }
    static QString reportPackageType() { return QStringLiteral("application/x-habitrack-report"); }
    static QString fileName() { return QStringLiteral("habitrack.desktop"); }

    // <data>/applications/habitrack.desktop, <data>/mime/packages/habitrack.xml, <config>/mimeapps.list.
    static QString entryPath();
    static QString mimePackagePath();
    static QString mimeAppsPath();

    // Whether `program` holds none of the characters the Exec rules reserve
    // (nor "%", "[" or "]"): it is written bare, as every launcher reads it.
    static bool plainPath(const QString& program);
    // The path the entry runs: `program` when plain, else a link to it at
    // <data>/habitrack/Habitrack when that can be made (xdg-open without a
    // desktop cannot run a quoted path), else `program`.
    static QString launchPath(const QString& program);
    // The Exec line's value for the program file `program`: the path (quoted
    // when it is not plain), then %u.
    static QString execLine(const QString& program);

    // Writes the entry, the report-package type and the defaults for the
    // program file `program`; false when one of the files cannot be written.
    static bool registerProgram(const QString& program);
    // The same for the program "Habitrack" of the program folder.
    static bool registerProgram();
};

}  // namespace ht
