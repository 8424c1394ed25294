#pragma once
// Removing a program user: the database account locked, the user's rows
// deleted in one transaction, then the account dropped. Neither half stands
// alone: never a listed user without a login, never a working login for a
// user no longer listed.

#include <QString>

class DBPERM;
class QWidget;

namespace ht::permissions {

// The user with `ID` 1, who can never be removed.
inline constexpr int kAdministratorId = 1;

// Deletes the Users, Permissions and ListPerms rows of `name` and drops
// every account of it. False, with what the user is told in `refusal`, when
// the account could not be locked or the rows could not be deleted (the
// account works as before then). True once the rows are gone; a drop the
// server refused leaves the account locked, says so in `refusal` and is done
// with the next deletion.
bool deleteUser(DBPERM& session, const QString& name, QString* refusal);

// Asks whether the chosen users go (No the default); true on Yes.
bool confirmUserDeletion(QWidget* parent);
// Says that the Administrator stays.
void tellAdministratorStays(QWidget* parent);

}  // namespace ht::permissions
