/*
 * Finds a report's id by its name with one query, where 0 stands for no result.
 */
#include "modules/Reports/request/report_lookup.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

namespace ht::reports {

int lookUpReport(DBPERM* session, QWidget* parent, const QString& name)
{
    if (!session)
        return 0;
    // The IN test yields 1 or 0, so DESC puts the listed types first; only the first row is read.
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT ID FROM Reports WHERE Name = ? ORDER BY individualrecord IN (3,4,5,6,7,8,9,10,11) DESC", name),
        parent);
    if (!result)
        return 0;
    const CRow row = result.GetNextRow();
    return row ? row("ID").str().toInt() : 0;
}

}  // namespace ht::reports
