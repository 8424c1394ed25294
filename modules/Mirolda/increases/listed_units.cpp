/*
 * Builds a condition tail from the session's property list permissions; its leading AND needs a
 * WHERE clause with a term before it.
 */
#include "modules/Mirolda/increases/listed_units.h"

#include "core/db/dbperm.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_statement.h"

namespace mirolda {

ht::SqlFragment listedUnitsCondition(const DBPERM& session)
{
    if (session.listPerms[ht::kPropertiesList].all != 0)
        return {};
    return ht::sql(" AND ? ", ht::permittedUnitsCondition(session));
}

}  // namespace mirolda
