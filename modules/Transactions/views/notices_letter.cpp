#include "modules/Transactions/views/notices_letter.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

namespace transactions {

int printTenantLetter(DBPERM& session, int tenant, const std::function<bool()>& printNote)
{
    const int before = session.LastInsertID();
    if (!printNote())
        return 0;
    const int stored = session.LastInsertID();
    if (stored <= 0 || stored == before)
        return 0;
    // Only a letter of this tenant counts: an insert of something else is no letter.
    CResultSet letter = session.MakeResultSet(
        ht::sql("SELECT ID FROM Notes WHERE ID = ? AND TableID = 12 AND RecordID = ?", stored, tenant));
    return letter.GetNextRow() ? stored : 0;
}

}  // namespace transactions
