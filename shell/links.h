#pragma once
// Links of the scheme "habitrack:" and the open and link commands that reach
// the running program: a link becomes a module call through the main frame, any
// other file is imported as a report package.
//
// A link reads "habitrack:" KEYWORD "/" key=value "/" key=value ...; the
// keyword is compared in upper case, keys keep their case, and each key and
// value is percent-decoded after the split, so an encoded "/" or "=" stays in
// its value.

#include <QString>

#include <map>

class DBPERM;
class QWidget;

namespace ht {

struct HabitrackLink {
    QString keyword;  // upper case
    std::map<QString, QString> parameters;
    // "key=value;" for each pair in link order.
    QString parameterText;

    static HabitrackLink parse(const QString& link);
};

// Follows a link (any path containing "habitrack:") or imports a report
// package. Never gives a document.
void openDocumentFile(DBPERM* session, QWidget* mainWindow, const QString& path);

// An open or link command ([open("...")] or link("...")); false for any other
// command and for one whose quoted text is not closed.
bool onDdeCommand(DBPERM* session, QWidget* mainWindow, const QString& command);

}  // namespace ht
