#include "modules/Transactions/posting/retrying_save.h"

#include "core/db/conflict_retry.h"
#include "core/db/connection_turn.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "platform/prompt_service.h"

bool retryingSave(DBPERM& session, const std::function<bool(ht::TransactionScope&)>& body)
{
    bool joined = false;
    {
        ht::ConnectionTurn turn;
        joined = ht::TransactionScope::isOpen(session);
    }
    if (ht::retryingConflicts(session, body))
        return true;
    if (joined || !ht::lostToOtherClients(session.LastError()))
        return false;
    // A lost commit is no failed statement the session reports: without this
    // the user would never learn that nothing was saved.
    ht::PromptService::show(concurrentSaveMessage(), ht::PromptButtons::Ok, ht::PromptIcon::Warning);
    return false;
}

QString concurrentSaveMessage()
{
    return QStringLiteral("Another user was saving changes to the same records at the same moment, and this could not "
                          "be saved. Nothing was saved; please try again.");
}
