#pragma once
// The properties and units the logged-in editor may see himself, and so may
// hand out.

#include <QSet>

#include <vector>

class DBPERM;

namespace ht::permissions {

struct EditorReach {
    bool allUnits = false;
    QSet<int> buildings;  // properties held whole
    QSet<int> units;

    static EditorReach of(const DBPERM& session);

    bool holdsBuilding(int building) const { return allUnits || buildings.contains(building); }
    bool seesUnit(int unit, int building) const { return holdsBuilding(building) || units.contains(unit); }
};

}  // namespace ht::permissions
