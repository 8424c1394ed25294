/*
 * Turns the id lists of the session's list permissions into sets, which then answer whether a
 * property or unit is within the editor's reach.
 */
#include "modules/Permissions/rights/editor_reach.h"

#include "core/db/dbperm.h"

#include <QStringList>

namespace ht::permissions {

namespace {

// The record ids of a list permission ("3, 7", "-1" for none).
QSet<int> idsOf(const LISTACCESS& list)
{
    QSet<int> ids;
    for (const QString& part : list.ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        // The "-1" for none fails the test for a positive id, as "0" does, and text that is no
        // number fails `ok`.
        if (ok && id > 0)
            ids.insert(id);
    }
    return ids;
}

}  // namespace

EditorReach EditorReach::of(const DBPERM& session)
{
    EditorReach reach;
    reach.allUnits = session.listPerms[0].all != 0;
    reach.buildings = idsOf(session.listPerms[0]);
    reach.units = idsOf(session.listPerms[1]);
    return reach;
}

}  // namespace ht::permissions
