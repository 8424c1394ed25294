/*
 * Checks an edited user, brings his database account in line and replaces his stored rows.
 * saveUser first turns away input it cannot accept, before anything is changed. It then applies
 * the account change, and only after that opens the transaction in which writeRows deletes the old
 * rights and inserts the new. If the commit fails, the account change is undone, so the account
 * step and the rows depend on each other's order.
 */
#include "modules/Permissions/rights/user_save.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Permissions/account/native_password.h"
#include "modules/Permissions/account/user_account.h"
#include "modules/Permissions/rights/user_rights.h"

namespace ht::permissions {

namespace {

// Every user holds it: the transaction windows consult "Add Transaction" for those who do.
constexpr int kLimitedPosting = int(Right::LimitedPosting);

SaveOutcome refused(SaveOutcome::Problem problem, const QString& message)
{
    SaveOutcome outcome;
    outcome.problem = problem;
    outcome.message = message;
    return outcome;
}

// Gives 0 when no row comes back, which saveUser takes as a free name. The last query is forgotten
// first so that the name is looked up afresh.
int userIdOf(DBPERM& session, const QString& name)
{
    session.ForgetLastQuery();
    CResultSet found = session.MakeResultSet(sql("SELECT ID FROM Users WHERE UserName = ?", name));
    const CRow row = found.GetNextRow();
    return row ? row(0).intVal() : 0;
}

// The user's rows; the new user's id in `userId`.
void writeRows(TransactionScope& scope, const UserRights& user, const QString& password, int& userId)
{
    DBPERM& session = scope.session();
    const QString& name = user.userName;
    const bool renamed = user.userId != 0 && user.loadedUserName != name;
    if (user.userId == 0) {
        // The new id is read right after this INSERT, before the later inserts on the same session
        // can replace the last id.
        if (scope.run(sql("INSERT INTO Users (UserName, LastName, FirstName) VALUES (?, ?, ?)", name, user.lastName,
                          user.firstName)))
            userId = session.LastInsertID();
    } else {
        const QString& old = user.loadedUserName;
        // The old rows are still stored under the loaded name, so they are deleted by that name
        // and before the new ones go in. These five tables are the ones recordRows can return;
        // rows of other tables stay and are only renamed below.
        scope.run(sql("DELETE FROM ListPerms WHERE TableID IN (0, 1, 2, 4, 5) AND UserName = ?", old));
        scope.run(sql("DELETE FROM Permissions WHERE UserName = ?", old));
        scope.run(sql("UPDATE Users SET UserName = ?, LastName = ?, FirstName = ? WHERE ID = ?", name, user.lastName,
                      user.firstName, user.userId));
        // The record rights this editor does not write follow the new name.
        if (renamed)
            scope.run(sql("UPDATE ListPerms SET UserName = ? WHERE UserName = ?", name, old));
        userId = user.userId;
    }
    // The hosted service's copy of the password, where the database has its table.
    CResultSet service = scope.select(sql("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                          "DATABASE() AND table_name = 'global_options'"));
    const CRow serviceRow = service.GetNextRow();
    if (serviceRow && serviceRow(0).intVal() > 0) {
        if (renamed)
            scope.run(sql("UPDATE global_options SET username = ? WHERE username = ?", name, user.loadedUserName));
        // An empty password leaves the stored copy alone. Otherwise the old row is deleted before
        // the insert, so only one password row remains for the name.
        if (!password.isEmpty()) {
            scope.run(sql("DELETE FROM global_options WHERE username = ? AND name = 'password'", name));
            scope.run(sql("INSERT INTO global_options (username, name, value) VALUES (?, 'password', ?)", name,
                          servicePasswordDigest(password)));
        }
    }
    // Starting with the flag everyone holds keeps the VALUES list from being empty, and the loop
    // skips that flag so it is not inserted twice.
    std::vector<SqlFragment> rights{sql("(?, ?)", name, kLimitedPosting)};
    for (int f = 0; f < kRightsFlags; ++f)
        if (user.rights[size_t(f)] && f != kLimitedPosting)
            rights.push_back(sql("(?, ?)", name, f));
    scope.run(sql("INSERT INTO Permissions (UserName, FunctionID) VALUES ?", joined(rights, ", ")));
    std::vector<SqlFragment> records;
    for (const auto& [table, record] : user.recordRows())
        records.push_back(sql("(?, ?, ?)", name, table, record));
    scope.run(sql("INSERT INTO ListPerms (UserName, TableID, RecordID) VALUES ?", joined(records, ", ")));
}

}  // namespace

SaveOutcome saveUser(DBPERM& session, UserRights user, const QString& password, const QString& repeated)
{
    if (password != repeated)
        return refused(SaveOutcome::PasswordsDiffer, QStringLiteral("The passwords do not match. Please try again."));
    user.userName = user.userName.trimmed();
    if (user.userName.isEmpty())
        return refused(SaveOutcome::NoName, QStringLiteral("You must type in a user name."));
    const int found = userIdOf(session, user.userName);
    // The user's own row is no clash: user 4 saved again as "ann" finds 4 and passes, while a new
    // user with that name has id 0 and is refused.
    if (found != 0 && found != user.userId)
        return refused(SaveOutcome::NameTaken, QStringLiteral("That username already exists. Please use another one."));
    if (user.userId == 0 && password.isEmpty())
        return refused(SaveOutcome::NoPassword, QStringLiteral("A new user needs a password. Please type one in."));
    // Rights that could not be read would be written back as none.
    if (!user.readWhole)
        return refused(SaveOutcome::NotWritten,
                       QStringLiteral("The user's rights could not be read, so nothing was saved. Please open the user "
                                      "again."));

    // Statements such as CREATE USER and GRANT commit an open transaction on MySQL and MariaDB, so
    // the account is changed before the scope opens.
    UserAccount account(session);
    AccountChange change;
    change.oldName = user.userId == 0 ? QString() : user.loadedUserName;
    change.newName = user.userName;
    change.password = password;
    // Both the edited and the loaded flag are passed, so the account step can tell a right newly
    // given or taken away from one that stays.
    change.editPermissions = user.rights[size_t(Right::EditPermissions)] != 0;
    change.hadEditPermissions = user.loadedRights[size_t(Right::EditPermissions)] != 0;
    if (!account.apply(change))
        return refused(SaveOutcome::Refused, account.refusal());

    SaveOutcome outcome;
    {
        // The inner block ends the scope before account.undo() runs, so the undo happens outside
        // the failed transaction. The outcome with the new id is returned only after a commit; the
        // refusal below carries id 0.
        TransactionScope scope(session);
        writeRows(scope, user, password, outcome.userId);
        if (scope.commit())
            return outcome;
    }
    account.undo();
    return refused(SaveOutcome::NotWritten, QStringLiteral("The user could not be saved."));
}

}  // namespace ht::permissions
