/*
 * Deletes a user in an order that keeps login and rows in step: lock the accounts, delete the rows
 * in a transaction, drop the accounts. A failed commit leads to an unlock, while a refused drop
 * puts the name on a list kept between calls. Each call of deleteUser first works through that
 * list. The two prompts at the end are separate from this and leave the decision to the caller.
 */
#include "modules/Permissions/account/user_deletion.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/Permissions/account/user_account.h"
#include "platform/prompt_service.h"

#include <QStringList>

namespace ht::permissions {

namespace {

// Accounts whose rows are gone but whose drop the server refused: locked, so
// no one logs in with them, and dropped on the next deletion.
QStringList& pendingDrops()
{
    // One list for the whole process, whichever session deleteUser is given.
    static QStringList names;
    return names;
}

bool dropAccounts(DBPERM& session, const QString& name)
{
    // IF EXISTS lets the statement name every candidate host, though the user may have an account
    // at just one of them.
    return session.PerformQuickQuery(sql("DROP USER IF EXISTS ?", accountList(name, candidateHosts())));
}

}  // namespace

bool deleteUser(DBPERM& session, const QString& name, QString* refusal)
{
    QStringList& pending = pendingDrops();
    // An entry leaves the list only when its drop succeeds. The name being deleted now is passed
    // over, since its own drop follows below.
    pending.removeIf([&](const QString& earlier) { return earlier != name && dropAccounts(session, earlier); });
    const SqlFragment accounts = accountList(name, candidateHosts());
    // Locked first: while the rows go the user stays listed but cannot log
    // in, and a failure unlocks the account again.
    if (!session.PerformQuickQuery(sql("ALTER USER IF EXISTS ? ACCOUNT LOCK", accounts))) {
        if (refusal)
            *refusal = session.LastErrorMessage();
        return false;
    }
    // Opened after the lock and committed before the drop, because account statements commit an
    // open transaction implicitly and would split the row deletions.
    TransactionScope scope(session);
    for (const SqlFragment& statement :
         {sql("DELETE FROM Users WHERE UserName = ?", name), sql("DELETE FROM Permissions WHERE UserName = ?", name),
          sql("DELETE FROM ListPerms WHERE UserName = ?", name)})
        scope.run(statement);
    // The results of the single deletions are not looked at here; commit alone decides the
    // outcome.
    if (!scope.commit()) {
        session.PerformQuickQuery(sql("ALTER USER IF EXISTS ? ACCOUNT UNLOCK", accounts));
        if (refusal)
            *refusal = QStringLiteral("The user's rows could not be deleted.");
        return false;
    }
    // Taken off before the drop is tried, so a second refusal does not list the name twice.
    pending.removeAll(name);
    if (!dropAccounts(session, name)) {
        pending << name;
        if (refusal)
            *refusal = QStringLiteral("The user is deleted and can no longer log in, but the database account "
                                      "could not be dropped (%1); it is dropped with the next deletion.")
                           .arg(session.LastErrorMessage());
    }
    return true;
}

bool confirmUserDeletion(QWidget* parent)
{
    PromptRequest question;
    question.text = QStringLiteral("Are you sure you would like to delete the selected users? ");
    question.caption = QStringLiteral("Question!");
    question.buttons = PromptButtons::YesNo;
    question.icon = PromptIcon::Question;
    question.parent = parent;
    question.defaultAnswer = IDNO;
    return PromptService::show(question) == IDYES;
}

void tellAdministratorStays(QWidget* parent)
{
    PromptService::show(QStringLiteral("You cannot remove the Administrator."), PromptButtons::Ok, PromptIcon::None,
                        parent);
}

}  // namespace ht::permissions
