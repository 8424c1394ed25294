#pragma once
// What deleting a stored entry came to. An entry another user deleted
// meanwhile is no failure: what the user asked for is done, and the page
// lets it go as after its own delete.

namespace ht {
class TransactionScope;
}

namespace accounting {

enum class RemovalOutcome { Removed, AlreadyGone, Failed };

// Ends the scope whose entry's row was not found locked: AlreadyGone when the
// read found none, Failed when the read failed.
RemovalOutcome notHeld(ht::TransactionScope& scope);
// Commits the removal.
RemovalOutcome committed(ht::TransactionScope& scope);

}  // namespace accounting
