#pragma once
// One command of the report viewer, as the data server runs it: the command
// word matched on the text's first 20 characters (lower case, spaces and tabs
// trimmed), the arguments taken from the text as received.

#include <QString>

#include <functional>

class DBPERM;
class QIODevice;

namespace ht::reports {

class ReportVariables;

struct CommandContext {
    DBPERM* session = nullptr;  // null until the program hands it over
    ReportVariables* variables = nullptr;
    std::function<void(const QString&)> openLink;  // a "habitrack" command's text
    QIODevice* socket = nullptr;                   // the viewer's, where the reply goes
};

// Runs `text` and sends its reply: a query's result dataset, or for every
// other known command the parameter dataset. False, with nothing sent, for a
// command the server does not know.
bool answerCommand(const QString& text, const CommandContext& context);

// What a command does once its reply has gone out: "send" mails the report
// (the viewer is not kept waiting for the mail program or the service).
void afterReply(const QString& text, const CommandContext& context);

// The pieces of `rest` between ";": empty ones between two separators kept,
// nothing after a final one; a piece of 500 characters or more ends the list.
QStringList SplitText(const QString& rest);

}  // namespace ht::reports
