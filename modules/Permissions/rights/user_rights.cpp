/*
 * Reads one user's names, function flags and record rights into a UserRights and turns the record
 * rights back into ListPerms rows. loadUserRights works in a fixed order: the properties in the
 * editor's reach, then the user's rows sorted into them, then the units, codes and reports the
 * user does not hold. Rows without a place in the editor's view go to keptRows, which recordRows
 * appends unchanged. A failed read does not stop the load but clears readWhole, which saveUser
 * checks before it writes.
 */
#include "modules/Permissions/rights/user_rights.h"

#include "core/db/dbperm.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Permissions/rights/editor_reach.h"

#include <algorithm>

namespace ht::permissions {

// The pointer leads into the vector itself, so callers change the entry in place and must not hold
// it while `buildings` grows. Null means the property is not among those loaded.
BuildingRights* UserRights::building(int id)
{
    for (BuildingRights& entry : buildings)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool UserRights::holdsKeptUnit(int unit) const
{
    return std::find(keptRows.begin(), keptRows.end(), std::pair{int(UnitsTable), unit}) != keptRows.end();
}

std::vector<std::pair<int, int>> UserRights::recordRows() const
{
    // This row is there for every user, so the list is never empty and the INSERT built from it
    // always has a value to write.
    std::vector<std::pair<int, int>> rows{{FixedTable, 0}};
    if (allUnitsEverywhere) {
        rows.emplace_back(BuildingsTable, 0);
    } else {
        for (const BuildingRights& entry : buildings) {
            // The wider right replaces the narrower ones. Property 1 held whole gives (0, 1); held
            // by units 11 and 12 it gives (1, 11) and (1, 12); held by neither it gives no row.
            if (entry.allUnits)
                rows.emplace_back(BuildingsTable, entry.id);
            else
                for (const auto& unit : entry.allowedUnits)
                    rows.emplace_back(UnitsTable, unit.first);
        }
    }
    // Record 0 stands for the whole kind: all codes give the single row (2, 0), and the allowed
    // ones are then left out.
    const auto addKind = [&rows](int table, const RecordRights& kind) {
        if (kind.all)
            rows.emplace_back(table, 0);
        else
            for (const auto& record : kind.allowed)
                rows.emplace_back(table, record.first);
    };
    addKind(CodesTable, codes);
    addKind(ReportsTable, reports);
    rows.insert(rows.end(), keptRows.begin(), keptRows.end());
    return rows;
}

namespace {

// The ids as one SQL list after a "-1", which matches no record: never empty.
SqlFragment idsOrNone(const QSet<int>& ids)
{
    std::vector<int> list{-1};
    list.insert(list.end(), ids.begin(), ids.end());
    return ht::idList(list);
}

// Must run before loadRecordRows and loadOthers, which look up their property among these entries.
// The join yields a property once per unit, hence DISTINCT; being a LEFT JOIN, it also keeps a
// property held whole that has no units.
void loadBuildings(DBPERM& session, UserRights& user, const EditorReach& reach, QWidget* view)
{
    // Only the properties the editor sees himself, whole or by some unit.
    const SqlFragment query = reach.allUnits
        ? sql("SELECT ID, Name FROM Buildings ORDER BY Name, ID")
        : sql("SELECT DISTINCT Buildings.ID, Buildings.Name FROM Buildings LEFT JOIN Apts ON "
              "Apts.BuildingID = Buildings.ID WHERE Apts.ID IN (?) OR Buildings.ID IN (?) "
              "ORDER BY Buildings.Name, Buildings.ID",
              idsOrNone(reach.units), idsOrNone(reach.buildings));
    CResultSet rows = session.MakeResultSet(query, view);
    if (!rows)
        user.readWhole = false;
    while (const CRow row = rows.GetNextRow())
        user.buildings.push_back({row(0).intVal(), row(1).str(), false, {}, {}});
}

void loadRecordRows(DBPERM& session, UserRights& user, const EditorReach& reach, QWidget* view)
{
    // Each of the user's rows, with a unit's property and the record's name.
    CResultSet rows = session.MakeResultSet(
        sql("SELECT l.TableID, l.RecordID, IFNULL(a.BuildingID, 0), COALESCE(a.Name, c.Name, r.Name, ''), "
            "COALESCE(c.ID, r.ID) IS NOT NULL "
            "FROM ListPerms l LEFT JOIN Apts a ON l.TableID = 1 AND a.ID = l.RecordID "
            "LEFT JOIN Codes c ON l.TableID = 2 AND c.ID = l.RecordID "
            "LEFT JOIN Reports r ON l.TableID = 4 AND r.ID = l.RecordID "
            "WHERE l.UserName = ? AND l.TableID IN (0, 1, 2, 4) ORDER BY l.ID",
            user.userName),
        view);
    if (!rows)
        user.readWhole = false;
    while (const CRow row = rows.GetNextRow()) {
        const int table = row(0).intVal();
        const int record = row(1).intVal();
        const QString name = row(3).str();
        bool shown = true;
        if (table == BuildingsTable && record == 0) {
            user.allUnitsEverywhere = true;
        } else if (table == BuildingsTable) {
            BuildingRights* entry = user.building(record);
            shown = entry != nullptr;
            if (entry)
                entry->allUnits = true;
        } else if (table == UnitsTable) {
            // A unit row whose unit no longer exists reads property 0. When no listed property has
            // that id, the row is kept aside, unlike the row of a deleted code or report, which is
            // dropped.
            BuildingRights* entry = user.building(row(2).intVal());
            shown = entry && reach.seesUnit(record, entry->id);
            if (shown)
                entry->allowedUnits[record] = name;
        } else {
            // The query lets in only tables 0, 1, 2 and 4, so what is not a code here is a report.
            // Table 5 is not read because recordRows adds its row itself.
            RecordRights& kind = table == CodesTable ? user.codes : user.reports;
            if (record == 0)
                kind.all = true;
            else if (row(4).intVal() == 1)
                kind.allowed[record] = name;
            else
                continue;  // the code or report is gone: its right goes with the next save
        }
        if (!shown)
            user.keptRows.emplace_back(table, record);
    }
}

// Fills the `other` lists with what the user does not hold, so the allowed lists and keptRows must
// already be complete. For a new user those are empty.
void loadOthers(DBPERM& session, UserRights& user, QWidget* view)
{
    CResultSet units = session.MakeResultSet(sql("SELECT ID, Name, BuildingID FROM Apts"));
    CResultSet codes = session.MakeResultSet(sql("SELECT ID, Name FROM Codes ORDER BY Name"), view);
    CResultSet reports = session.MakeResultSet(sql("SELECT ID, Name FROM Reports"), view);
    if (!units || !codes || !reports)
        user.readWhole = false;
    while (const CRow row = units.GetNextRow()) {
        const int unit = row(0).intVal();
        BuildingRights* entry = user.building(row(2).intVal());
        // A unit the user holds out of the editor's sight is kept aside, not offered again.
        if (entry && !entry->allowedUnits.count(unit) && !user.holdsKeptUnit(unit))
            entry->otherUnits[unit] = row(1).str();
    }
    while (const CRow row = codes.GetNextRow())
        if (!user.codes.allowed.count(row(0).intVal()))
            user.codes.other[row(0).intVal()] = row(1).str();
    while (const CRow row = reports.GetNextRow())
        if (!user.reports.allowed.count(row(0).intVal()))
            user.reports.other[row(0).intVal()] = row(1).str();
}

}  // namespace

UserRights loadUserRights(DBPERM& session, int userId, const EditorReach& reach, QWidget* view)
{
    // What another screen or client changed is read again.
    session.ForgetLastQuery();
    UserRights user;
    CResultSet names =
        session.MakeResultSet(sql("SELECT UserName, LastName, FirstName, ID FROM Users WHERE ID = ?", userId));
    if (!names)
        user.readWhole = false;
    if (const CRow row = names.GetNextRow()) {
        // Set only when the row exists. An id without one leaves userId at 0, and the rest of the
        // load then treats the user as new and skips his rights.
        user.userId = userId;
        user.userName = user.loadedUserName = row(0).str();
        user.lastName = row(1).str();
        user.firstName = row(2).str();
    }
    loadBuildings(session, user, reach, view);
    if (user.userId != 0) {
        loadRecordRows(session, user, reach, view);
        CResultSet rights =
            session.MakeResultSet(sql("SELECT FunctionID FROM Permissions WHERE UserName = ?", user.userName), view);
        if (!rights)
            user.readWhole = false;
        while (const CRow row = rights.GetNextRow()) {
            const int f = row(0).intVal();
            // The arrays hold flags 0 to 199, so a stored number outside that range is skipped.
            // Both copies start equal; loadedRights lets a save compare the edited flags with
            // those first read.
            if (f >= 0 && f < kRightsFlags)
                user.rights[size_t(f)] = user.loadedRights[size_t(f)] = 1;
        }
    }
    loadOthers(session, user, view);
    session.ForgetLastQuery();
    return user;
}

}  // namespace ht::permissions
