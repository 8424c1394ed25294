#pragma once
// Which finished statements of a step must run again when the step resumes on
// a new connection: the ones that only built state of the old connection
// (temporary tables and their rows, user variables, session settings), which
// the statements still to come may read. Statements that changed stored data
// are never among them.

#include <QStringList>

namespace ht::onvarda {

// The statements of `finished`, in order, that rebuild the connection's state.
QStringList connectionStateStatements(const QStringList& finished);

}  // namespace ht::onvarda
