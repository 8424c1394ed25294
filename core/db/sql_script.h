#pragma once
// Splitting a script of SQL statements the way the mariadb command-line client
// reads one, so that the same files run in the client and in the program.

#include <QString>
#include <QStringList>

namespace ht {

// The statements of `script`, in order, each without its delimiter and trimmed.
// - Statements end at the delimiter, ";" until a "DELIMITER <text>" line (one
//   that starts a statement) changes it; the DELIMITER line itself is no statement.
// - A delimiter inside '...', "..." or `...` does not end a statement; a
//   backslash escapes the next character inside '...' and "...".
// - Comments ("-- " and "#" to the end of the line, "/* ... */") are dropped;
//   executable comments ("/*!", "/*M!") are kept as statement text.
// - Empty statements are dropped; text after the last delimiter is a statement.
// - A CR before a line feed is dropped, inside quoted text too; any other CR
//   is statement text.
QStringList splitSqlScript(const QString& script);

}  // namespace ht
