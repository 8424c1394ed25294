/*
 * Ties an owner to its row, its e-mail addresses and its buildings. Columns binds members to the
 * table, the select and its restrictions choose which owners are read, and AfterSave replaces the
 * address rows within the save. GetProperties queries owner_building at each call and keeps
 * nothing in the record. The address list is no bound column, so reset, Copy and AfterSave each
 * handle it themselves.
 */
#include "core/accounting/owner.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

HT_IMPLEMENT_RECORD(OWNER, CDBItem)

const ht::RecordColumns& OWNER::Columns() const
{
    // Built once and shared by all owners, as it holds member pointers, not values. The defaults
    // 1, 1 and true repeat the initial values in the header and must change with them.
    static const ht::RecordColumns columns = ht::ColumnsOf<OWNER>()
                                                 .text("Name", &OWNER::name)
                                                 .text("LegalName", &OWNER::legalname)
                                                 .text("address", &OWNER::address)
                                                 .text("city", &OWNER::city)
                                                 .text("postal", &OWNER::postal)
                                                 .number("province", &OWNER::province, 1)
                                                 .text("phone", &OWNER::phone)
                                                 .text("fax", &OWNER::fax)
                                                 .text("email", &OWNER::email)
                                                 .text("website", &OWNER::website)
                                                 .decimal("percent", &OWNER::percent, 4)
                                                 .decimal("fix_fee", &OWNER::fix_fee, 2)
                                                 .text("phone2", &OWNER::phone2)
                                                 .text("phone3", &OWNER::phone3)
                                                 .number("country", &OWNER::country, 1)
                                                 .decimal("fee_min", &OWNER::fee_min, 2)
                                                 .number("isActive", &OWNER::isActive, true);
    return columns;
}

void OWNER::reset()
{
    CDBItem::reset();
    // Left in place, the previous owner's addresses would be written under the next one at its
    // save.
    email_addresses.clear();
}

void OWNER::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    if (!restrictionMap.empty())
        restrictions = restrictionMap;
}

void OWNER::Copy(const CDBItem* other)
{
    // The cast gives null for another record type, and the addresses then stay as they are. Copied
    // entries may carry the source's row ids, which AfterSave discards.
    if (const auto* owner = dynamic_cast<const OWNER*>(other))
        email_addresses = owner->email_addresses;
    CDBItem::Copy(other);
}

// An owner with three buildings joins to three rows, which GROUP BY folds into one; the LEFT JOIN
// keeps owners without a building.
ht::SqlFragment OWNER::GetSelectString()
{
    // The join lets the owners of a building or unit be chosen.
    return ht::sql(
        "SELECT o.ID, o.Name, o.legalname, o.address, o.city, o.postal, o.province, o.email, o.phone, o.fax, "
        "o.website, o.percent, o.fix_fee, o.phone2, o.phone3, o.country, o.fee_min, o.isActive FROM (Owners o) "
        "LEFT JOIN owner_building ob ON ob.owner_id = o.id? GROUP BY o.id ORDER BY Name",
        ht::whereClause(GetRestrictionsString()));
}

ht::SqlFragment OWNER::GetRestrictionsString()
{
    const auto number = [this](const char* key) { return ht::restrictionInt(restrictions, QString::fromLatin1(key)); };
    ht::SqlFragment where;
    // The record's own row when it has one, as every record's select must find it.
    const int id = ID > 0 ? ID : number("id");
    AppendCondition(where, id > 0, ht::sql("o.ID = ?", id));
    // Any value but 1 lists active and inactive owners alike.
    AppendCondition(where, number("isactive") == 1, ht::trustedSql("o.isActive = 1"));
    const int building = number("buildingid");
    AppendCondition(where, building > 0, ht::sql("ob.building_id = ?", building));
    // Building and unit are tested on the same owner_building row, so giving both asks for that
    // unit in that building.
    const int unit = number("unitid");
    AppendCondition(where, unit > 0, ht::sql("ob.unit_id = ?", unit));
    return where;
}

bool OWNER::AfterSave(bool)
{
    if (ID <= 0 || !db)
        return false;
    // The e-mail field stands in only for an empty list; with both empty, the old addresses are
    // deleted and none written.
    if (email_addresses.empty() && !email.isEmpty()) {
        email_address single;
        single.address = email;
        email_addresses.push_back(single);
    }
    // Joins the save's transaction: the old addresses go only when the new ones are written.
    ht::TransactionScope scope(*db);
    // Module and id together pick the links, since another module's record may have the same
    // number.
    if (!scope.run(ht::sql("DELETE email_addresses, email_addr_bean_rel FROM email_addresses, email_addr_bean_rel "
                           "WHERE email_addr_bean_rel.email_address_id=email_addresses.ID AND "
                           "email_addr_bean_rel.bean_module='Owners' AND email_addr_bean_rel.bean_id=?",
                           QString::number(ID))))
        return false;
    for (email_address& entry : email_addresses) {
        entry.SetDB(db);
        entry.bean_module = QStringLiteral("Owners");
        entry.bean_id = QString::number(ID);
        // The rows were deleted: each address is written anew.
        entry.PutID(-1);
        // The link id must go along with the row id, as the link row was deleted too.
        entry.rel_id.clear();
        if (!entry.WriteData())
            return false;
    }
    return scope.commit();
}

std::vector<OWNER_BUILDING> OWNER::GetProperties()
{
    std::vector<OWNER_BUILDING> properties;
    if (ID == 0 || !db)
        return properties;
    // JOIN binds tighter than the comma, so owner_building must stand next to the LEFT JOIN for
    // its ON to see unit_id. A row without a unit is kept, with a NULL unit_name.
    CResultSet result = db->MakeResultSet(
        ht::sql("SELECT Buildings.Name, Buildings.ID, owner_building.percent, owner_building.fee_percent, "
                "owner_building.fee_fixed, equity, unit_id, concat(apts.name,'-') AS unit_name, "
                "owner_building.fee_min FROM buildings, owner_building LEFT JOIN apts ON "
                "apts.id=owner_building.unit_id WHERE buildings.id=owner_building.building_id AND "
                "owner_building.owner_id=?",
                ID));
    // To the caller, a failed query looks the same as an owner without properties.
    if (!result)
        return properties;
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        OWNER_BUILDING b;
        b.building_id = row("ID").longVal();
        b.unit_id = row("unit_id").longVal();
        b.owned_percent = row("percent").doubleVal();
        b.building_percent = row("fee_percent").doubleVal();
        b.building_fixed = row("fee_fixed").doubleVal();
        b.equity = row("equity").doubleVal();
        b.building_min = row("fee_min").doubleVal();
        // The dash comes with the unit name: unit 12 of Oak Court reads "12-Oak Court".
        b.name = row("unit_name").str() + row("Name").str();
        properties.push_back(b);
    }
    return properties;
}
