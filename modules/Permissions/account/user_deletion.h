#pragma once
// Removing a program user: the database account first, then the user's rows
// in one transaction.

#include <QString>

class DBPERM;
class QWidget;

namespace ht::permissions {

// The user with `ID` 1, who can never be removed.
inline constexpr int kAdministratorId = 1;

// Drops every account of `name` and deletes its Users, Permissions and
// ListPerms rows. False, with what the user is told in `refusal`, when the
// server refused the drop (nothing is deleted then) or the rows could not be
// deleted.
bool deleteUser(DBPERM& session, const QString& name, QString* refusal);

// Asks whether the chosen users go (No the default); true on Yes.
bool confirmUserDeletion(QWidget* parent);
// Says that the Administrator stays.
void tellAdministratorStays(QWidget* parent);

}  // namespace ht::permissions
