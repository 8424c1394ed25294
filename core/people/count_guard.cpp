/*
 * Runs the given count query and turns a database error, a missing row and a null count alike into
 * false.
 */
#include "core/people/count_guard.h"

#include "core/db/dbperm.h"

namespace ht {

bool nothingCounted(DBPERM& db, const SqlFragment& countSelect)
{
    CResultSet result = db.MakeResultSet(countSelect);
    if (db.LastError() != 0)
        return false;
    const CRow row = result.GetNextRow();
    if (row.IsEmpty() || row("count").isNull())
        return false;
    return row("count").longVal() <= 0;
}

}  // namespace ht
