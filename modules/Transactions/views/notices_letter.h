#pragma once
// A tenant's letter made by the notes module's PrintNote, and the id of the
// note that call stored. The session's last insert id alone does not tell it:
// when the call stored nothing (its template gone, its row refused) that id is
// still the one of whatever the session inserted before, another note perhaps,
// which would then be mailed to the tenant and filed with the run.

#include <functional>

class DBPERM;

namespace transactions {

// Runs `printNote` (the notes module's PrintNote for a letter to `tenant`,
// its answer) and returns the id of the letter that call stored as the
// tenant's (table 12), or 0 when it stored none.
int printTenantLetter(DBPERM& session, int tenant, const std::function<bool()>& printNote);

}  // namespace transactions
