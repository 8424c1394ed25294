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

// How the step runner records a statement's progress. A data statement commits
// with its record, so it never runs twice; schema statements commit by
// themselves, so one of them may run again when the program ends between it
// and its record, which the scripts are written to allow ("ADD COLUMN" again
// fails harmlessly).
enum class StatementGroup {
    Data,    // changes rows, temporary tables or user variables only: neighbours share one transaction and record
    Schema,  // commits implicitly and changes only the schema: neighbours share one record written after them
    Alone,   // anything else (CALL, compound statements, LOCK, COMMIT, session settings): its own record
};

// The group of `statement`; Alone when in doubt.
StatementGroup statementGroup(const QString& statement);

// The one table (lower case) whose definition a schema statement changes: ALTER TABLE, CREATE TABLE,
// CREATE INDEX ... ON, CREATE TRIGGER ... ON, DROP TABLE of a single table; empty for any other statement.
QString definedTable(const QString& statement);

// The user variables (lower case) that `statement` may assign: "SET @x = ...",
// "SELECT ... INTO @x, @y" and "@x := ..." anywhere. May name more than it
// assigns, never fewer; names in quotes are not recognised.
QStringList assignedVariables(const QString& statement);

}  // namespace ht::onvarda
