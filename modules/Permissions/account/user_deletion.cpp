#include "modules/Permissions/account/user_deletion.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/Permissions/account/user_account.h"
#include "platform/prompt_service.h"

namespace ht::permissions {

bool deleteUser(DBPERM& session, const QString& name, QString* refusal)
{
    if (!session.PerformQuickQuery(sql("DROP USER IF EXISTS ?", accountList(name, candidateHosts())))) {
        if (refusal)
            *refusal = session.LastErrorMessage();
        return false;
    }
    TransactionScope scope(session);
    for (const SqlFragment& statement :
         {sql("DELETE FROM Users WHERE UserName = ?", name), sql("DELETE FROM Permissions WHERE UserName = ?", name),
          sql("DELETE FROM ListPerms WHERE UserName = ?", name)})
        scope.run(statement);
    if (scope.commit())
        return true;
    if (refusal)
        *refusal = QStringLiteral("The user's rows could not be deleted.");
    return false;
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
