#include "modules/Transactions/posting/retrying_save.h"

#include "core/db/conflict_retry.h"
#include "core/db/connection_turn.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "platform/prompt_service.h"

#include <chrono>
#include <random>
#include <thread>

namespace {

// A pause of a few milliseconds outside any transaction, longer after each
// loss and different for every client: two clients that keep posting to the
// same tenant would otherwise start again in step and meet again every time.
void pauseBeforeAttempt(int attempt)
{
    thread_local std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> milliseconds(1, 10 * attempt);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
}

}  // namespace

bool retryingSave(DBPERM& session, const std::function<bool(ht::TransactionScope&)>& body)
{
    bool joined = false;
    {
        ht::ConnectionTurn turn;
        joined = ht::TransactionScope::isOpen(session);
    }
    for (int attempt = 1;; ++attempt) {
        if (ht::retryingConflicts(session, body, 1))
            return true;
        if (joined || session.LastError() != ht::kDeadlockError)
            return false;
        if (attempt >= kSaveAttempts)
            break;
        pauseBeforeAttempt(attempt);
    }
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
