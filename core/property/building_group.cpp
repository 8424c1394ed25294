#include "core/property/building_group.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/db_item_list.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

HT_IMPLEMENT_RECORD(BUILDING_GROUP, CDBItem)

namespace {

// A property read from a group's membership rows. Not the property list
// narrowed to the group: that one shows a user limited to some properties
// those instead, and leaves out deactivated ones, and a save of the group
// writes back what was read. Deleted properties are no members any more.
class GroupMember : public BUILDING {
public:
    int group = 0;

protected:
    ht::SqlFragment GetSelectString() override
    {
        return ht::sql("SELECT DISTINCT ? FROM building_building_group bbg JOIN buildings ON buildings.ID = "
                       "bbg.buildingid WHERE bbg.groupid = ? AND buildings.InDatabase <> -1 "
                       "ORDER BY buildings.Name, buildings.ID",
                       ht::qualifiedSelectList(Columns(), ht::trustedSql("buildings")), group);
    }
};

}  // namespace

const ht::RecordColumns& BUILDING_GROUP::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<BUILDING_GROUP>().text("Name", &BUILDING_GROUP::name);
    return columns;
}

void BUILDING_GROUP::reset()
{
    CDBItem::reset();
    memberBuildings.clear();
}

void BUILDING_GROUP::SetRestrictions(std::map<QString, QString>& restrictionMap) { restrictions = restrictionMap; }

void BUILDING_GROUP::Copy(const CDBItem* other)
{
    if (const auto* source = dynamic_cast<const BUILDING_GROUP*>(other); source && source != this)
        memberBuildings = source->memberBuildings;
    CDBItem::Copy(other);
}

ht::SqlFragment BUILDING_GROUP::GetSelectString()
{
    return ht::sql("SELECT DISTINCT building_group.Name, building_group.ID FROM building_group");
}

bool BUILDING_GROUP::BeforeSave()
{
    if (!db)
        return false;
    // Joins the save's transaction. l_b is private to the connection.
    ht::TransactionScope scope(*db);
    return scope.run(ht::sql("CREATE TEMPORARY TABLE IF NOT EXISTS l_b (buildingid int, username varchar(255))"))
        && scope.run(ht::sql("DELETE FROM l_b"))
        // The property permissions of the users who hold this group, for the
        // properties the group has before this save.
        && scope.run(ht::sql("INSERT INTO l_b (buildingid, username) SELECT DISTINCT l.RecordID, l.UserName "
                             "FROM listperms l JOIN listperms g ON g.UserName = l.UserName AND g.TableID = 6 "
                             "JOIN building_building_group bbg ON bbg.buildingid = l.RecordID AND "
                             "bbg.groupid = g.RecordID WHERE l.TableID = 0 AND g.RecordID = ?",
                             ID))
        && scope.run(ht::sql("DELETE l.* FROM listperms l, l_b WHERE l.TableID = 0 AND "
                                    "l.UserName = l_b.username AND l.RecordID = l_b.buildingid"))
        && scope.run(ht::sql("DELETE FROM l_b")) && scope.commit();
}

bool BUILDING_GROUP::AfterSave(bool)
{
    if (!db || ID <= 0)
        return false;
    ht::TransactionScope scope(*db);
    if (!scope.run(ht::sql("DELETE FROM building_building_group WHERE groupid = ?", ID)))
        return false;
    // One (property, group) row for each member.
    std::vector<ht::SqlFragment> members;
    for (const BUILDING& member : memberBuildings)
        members.push_back(ht::sql("(?, ?)", member.ID, ID));
    if (!members.empty()
        && !scope.run(
            ht::sql("REPLACE INTO building_building_group (buildingid, groupid) VALUES ?", ht::joined(members, ", "))))
        return false;
    // Every (property, user) pair that a group held by a user implies, less
    // those the user has already or covers by the permission for every property.
    if (!scope.run(ht::sql("REPLACE INTO l_b SELECT DISTINCT bbg.buildingid, l.UserName FROM "
                                  "building_building_group bbg, listperms l WHERE l.TableID = 6 AND "
                                  "l.RecordID = bbg.groupid"))
        || !scope.run(ht::sql("DELETE l_b FROM l_b, listperms l WHERE l.TableID = 0 AND (l.RecordID = 0 OR "
                                     "l.RecordID = l_b.buildingid) AND l.UserName = l_b.username"))
        || !scope.run(ht::sql("REPLACE INTO listperms (UserName, TableID, RecordID) SELECT DISTINCT "
                                     "l_b.username, 0, l_b.buildingid FROM l_b")))
        return false;
    // The session's own list rights follow the save only once it is committed.
    scope.onCommit([session = db] { session->RecreateListperms(); });
    return scope.commit();
}

bool BUILDING_GROUP::Delete()
{
    if (!db || ID <= 0)
        return false;
    // The list permissions naming the group go with it: every later save of
    // any group would grant its properties again.
    ht::TransactionScope scope(*db);
    return scope.run(ht::sql("DELETE FROM building_group WHERE ID = ?", ID))
        && scope.run(ht::sql("DELETE FROM listperms WHERE TableID = 6 AND RecordID = ?", ID)) && scope.commit();
}

std::vector<BUILDING> BUILDING_GROUP::GetBuildings()
{
    if (!db)
        return memberBuildings;
    CDBItemList<GroupMember> list(db);
    list.m_Item.group = ID;
    const std::vector<GroupMember> members = list.GetAll();
    memberBuildings.assign(members.begin(), members.end());
    return memberBuildings;
}
