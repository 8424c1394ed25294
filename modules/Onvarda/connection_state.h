#pragma once
// Which finished statements of a step must run again when the step resumes on
// a new connection: the ones that only built state of the old connection
// (temporary tables and their rows, user variables, session settings), which
// the statements still to come may read. Statements that changed stored data
// are never among them. User variables are better restored from their saved
// values than recomputed from data that may have changed since.

#include <QStringList>

namespace ht::onvarda {

enum class UserVariables {
    Replayed,  // no saved values: the statements that set them run again
    Restored,  // the saved values are set instead; those statements are left out
};

// The statements of `finished`, in order, that rebuild the connection's state.
QStringList connectionStateStatements(const QStringList& finished, UserVariables variables);

// The user variables (lower case) that `statement` may assign: "SET @x = ...",
// "SELECT ... INTO @x, @y" and "@x := ..." anywhere. May name more than it
// assigns, never fewer; names in quotes are not recognised.
QStringList assignedVariables(const QString& statement);

}  // namespace ht::onvarda
