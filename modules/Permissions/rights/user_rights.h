#pragma once
// One program user as the rights editor holds him: names, function rights and
// record rights, loaded as the editor may see them. Rows the editor cannot
// see are kept aside and written back as they were.

#include <QString>

#include <array>
#include <map>
#include <utility>
#include <vector>

class DBPERM;
class QWidget;

namespace ht::permissions {

struct EditorReach;

inline constexpr int kRightsFlags = 200;
using RightsFlags = std::array<int, kRightsFlags>;
using NamedIds = std::map<int, QString>;

// The record-right kinds of ListPerms (TableID).
enum RecordTable { BuildingsTable = 0, UnitsTable = 1, CodesTable = 2, ReportsTable = 4, FixedTable = 5 };

struct BuildingRights {
    int id = 0;
    QString name;
    bool allUnits = false;
    NamedIds allowedUnits;
    NamedIds otherUnits;
};

// Transaction codes or reports: all of them, or the allowed ones.
struct RecordRights {
    bool all = false;
    NamedIds allowed;
    NamedIds other;
};

struct UserRights {
    int userId = 0;  // 0: a new user
    QString userName;
    QString loadedUserName;
    QString firstName;
    QString lastName;
    RightsFlags rights{};
    RightsFlags loadedRights{};
    bool allUnitsEverywhere = false;
    std::vector<BuildingRights> buildings;
    RecordRights codes;
    RecordRights reports;
    std::vector<std::pair<int, int>> keptRows;  // (TableID, RecordID) of rows the editor cannot see
    bool readWhole = true;  // false when a read failed: the user is then not saved from this

    BuildingRights* building(int id);
    // Whether the user holds `unit` among the rows kept aside.
    bool holdsKeptUnit(int unit) const;
    // The ListPerms rows to write, (TableID, RecordID), the fixed (5, 0) first.
    std::vector<std::pair<int, int>> recordRows() const;
};

// User `userId` (0, or an id without a row: a new user) as `reach` lets the
// editor see him; `view` owns the wait indicator of the rights' reads.
UserRights loadUserRights(DBPERM& session, int userId, const EditorReach& reach, QWidget* view = nullptr);

}  // namespace ht::permissions
