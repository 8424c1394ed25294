#pragma once
// What the logged-in editor holds himself, and so may hand out: his function
// rights, and the properties, units, transaction codes and reports he may see.

#include <QSet>

#include <vector>

class DBPERM;

namespace ht::permissions {

struct EditorReach {
    std::vector<int> rights;
    bool allUnits = false;
    QSet<int> buildings;  // properties held whole
    QSet<int> units;
    bool allCodes = false;
    QSet<int> codes;
    bool allReports = false;
    QSet<int> reports;

    static EditorReach of(const DBPERM& session);

    bool holds(int functionId) const;
    bool holdsBuilding(int building) const { return allUnits || buildings.contains(building); }
    bool seesUnit(int unit, int building) const { return holdsBuilding(building) || units.contains(unit); }
    bool seesCode(int code) const { return allCodes || codes.contains(code); }
    bool seesReport(int report) const { return allReports || reports.contains(report); }
};

}  // namespace ht::permissions
