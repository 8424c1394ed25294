#include "modules/Mirolda/increases/listed_units.h"

#include "core/db/dbperm.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"

namespace mirolda {

QString listedUnitsCondition(const DBPERM& session)
{
    if (session.listPerms[ht::kPropertiesList].all != 0)
        return QString();
    return QStringLiteral(" AND (Apts.ID IN (") + ht::permittedIds(session.listPerms[ht::kUnitsList])
        + QStringLiteral(") OR Apts.BuildingID IN (") + ht::permittedIds(session.listPerms[ht::kPropertiesList])
        + QStringLiteral(")) ");
}

}  // namespace mirolda
