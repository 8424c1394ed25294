/*
 * Ends the transaction of a deletion and turns its state into the outcome the page acts on.
 */
#include "modules/accounting/posting/stored_removal.h"

#include "core/db/transaction_scope.h"

namespace accounting {

RemovalOutcome notHeld(ht::TransactionScope& scope)
{
    // Read before fail(), which would otherwise make a missing row look like a failed read.
    const bool read = scope.ok();
    scope.fail();
    scope.commit();
    return read ? RemovalOutcome::AlreadyGone : RemovalOutcome::Failed;
}

RemovalOutcome committed(ht::TransactionScope& scope) { return scope.commit() ? RemovalOutcome::Removed : RemovalOutcome::Failed; }

}  // namespace accounting
