#pragma once
// Saving a user from the rights editor: checked, then the database account
// brought to the user's rights, then the user's rows in one transaction. A
// refused account statement writes nothing; a failed transaction drops the
// account it made.

#include <QString>

class DBPERM;

namespace ht::permissions {

struct UserRights;

struct SaveOutcome {
    enum Problem { None, PasswordsDiffer, NoName, NameTaken, NoPassword, Refused, NotWritten };
    Problem problem = None;
    QString message;  // what the user is told; empty when saved
    int userId = 0;   // the saved user's id
    bool saved() const { return problem == None; }
};

// Saves `user` (its name trimmed here) with `password` (empty keeps the
// account's).
SaveOutcome saveUser(DBPERM& session, UserRights user, const QString& password, const QString& repeated);

}  // namespace ht::permissions
