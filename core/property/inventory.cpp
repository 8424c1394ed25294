/*
 * Lists stocked items, works out their stock from other tables and books stock adjustments when an
 * item is saved. SetRestrictions turns the map into company_id and ID, from which
 * GetRestrictionsString builds the condition of the select. The same map carries the "add_"
 * entries that AfterSave reads, so it has to be set before the save. A booked adjustment is an
 * expense entry of type 3: CheckInventory counts it under bought, and from then on DeleteItem
 * refuses the item.
 */
#include "core/property/inventory.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/property/appliances_exports.h"
#include "core/records/property_sql.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_statement.h"

#include "platform/ole_date_time.h"

HT_IMPLEMENT_RECORD(INVENTORIES, CDBItem)

const ht::RecordColumns& INVENTORIES::Columns() const
{
    static const ht::RecordColumns columns = [] {
        using P = INVENTORIES;
        ht::PropertyColumns<P> c;
        c.literal("name", &P::name);
        c.number("chartid", &P::chartid)
            .number("company_id", &P::company_id)
            .decimal("quantity", &P::quantity, 2, 1.0)
            .decimal("unit_price", &P::unit_price, 2)
            .number("taxable", &P::taxable);
        return c;
    }();
    return columns;
}

INVENTORIES::INVENTORIES(std::map<QString, QString>& restrictionMap) : INVENTORIES()
{
    if (!restrictionMap.empty())
        SetRestrictions(restrictionMap);
    const INVENTORIES fresh;
    Copy(&fresh);
}

void INVENTORIES::reset()
{
    CDBItem::reset();
    flag2 = false;
}

// {"id": "12"} gains an empty "companyid", reaches two entries and gives company 0 and ID 12.
// {"companyid": "5"} stays at one entry and leaves ID as it was. Any second key counts, not just
// "id": {"companyid": "5", "add_num": "3"} sets ID to 0, so a map for an adjustment must name the
// item too.
void INVENTORIES::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    // An empty map changes nothing: the earlier restrictions, company and ID stay in force.
    if (restrictionMap.empty())
        return;
    // A missing key reads as 0 and joins the map empty, so "companyid"
    // always counts towards the two entries that make "id" count.
    company_id = ht::restrictionInt(restrictionMap, QStringLiteral("companyid"));
    restrictionMap.try_emplace(QStringLiteral("companyid"));
    if (restrictionMap.size() >= 2) {
        ID = ht::restrictionInt(restrictionMap, QStringLiteral("id"));
        restrictionMap.try_emplace(QStringLiteral("id"));
    }
    restrictions = restrictionMap;
}

void INVENTORIES::EditItem(DBPERM* session, QWidget* parent)
{
    ht::BoundExport(QString::fromLatin1(ht::appliances::kModule), ht::appliances::kEditInventory)
        .callIfBound(session, parent, this);
}

ht::SqlFragment INVENTORIES::GetRestrictionsString()
{
    // Never empty: a company sees its own items and the shared ones.
    ht::SqlConditions where;
    where.add(ID >= 1 ? ht::sql("ID = ?", ID) : ht::trustedSql("1=1"));
    // With company 0 no company condition is added, and the items of all companies are listed.
    if (company_id >= 1)
        where.add(ht::sql("company_id in (0,?)", company_id));
    return where.all();
}

ht::SqlFragment INVENTORIES::GetSelectString()
{
    return ht::sql("SELECT DISTINCT i.id, i.name, i.chartid,i.company_id,i.quantity,i.unit_price,i.taxable "
                   "FROM inventories i  WHERE ?",
                   GetRestrictionsString());
}

// Only answers whether the item may go; nothing is deleted here. The test "itemid > 0" keeps an
// item without an ID from matching entries that name no item.
bool INVENTORIES::DeleteItem()
{
    if (!db)
        return false;
    CResultSet result =
        db->MakeResultSet(ht::sql("SELECT count(*) as count from expenseentry where itemid = ? and itemid > 0", ID));
    const CRow row = result.GetNextRow();
    // A count that could not be read keeps the item: it may be in use.
    if (!result || row.IsEmpty())
        return false;
    const int count = int(row(QStringLiteral("count")).longVal());
    result.Reset();
    return count < 1;
}

// Each sum over no rows is NULL, which IFNULL turns into 0. Entries of 10 units with type 3 and 4
// units with type 2 give bought = 6; work orders that took 1 give used = 1. The three figures are
// returned side by side, with none subtracted from another.
INVENTORIES::items INVENTORIES::CheckInventory()
{
    items stock;
    if (!db || ID < 1)
        return stock;
    // Expense entries of record types 1, 3 and 9 bring units in, every other type takes them out.
    CResultSet result = db->MakeResultSet(
        ht::sql("SELECT IFNULL((SELECT sum(IF(recordtype in (1,3,9),quantity,quantity*-1)) FROM expenseentry "
                "where itemid=i.id),0) AS bought, IFNULL((SELECT sum(quantity) from work_order_inventories "
                "woi where woi.inventory_id=i.id),0) AS used, IFNULL((select sum(quantity) FROM "
                "extraexpenseentry ee,purchaseorders po where ee.recordtype=3 and po.id=ee.recordid AND "
                "isclosed=0 and ee.itemid=i.id),0) as onorder from inventories i WHERE i.id=?",
                ID));
    for (CRow row = result.GetNextRow(); !row.IsEmpty(); row = result.GetNextRow()) {
        stock.bought = row(QStringLiteral("bought")).doubleVal();
        stock.used = row(QStringLiteral("used")).doubleVal();
        stock.onorder = row(QStringLiteral("onorder")).doubleVal();
    }
    result.Reset();
    return stock;
}

bool INVENTORIES::AfterSave(bool)
{
    if (ID == 0 || !db)
        return false;
    // Looks up with find, so the map does not grow; a missing key gives an empty string, which
    // reads as 0 units, no date or no company.
    const auto entry = [this](const char* key) {
        const auto found = restrictions.find(QString::fromLatin1(key));
        return found == restrictions.end() ? QString() : found->second;
    };
    const int units = ht::restrictionInt(entry("add_num"));
    COleDateTime date;
    const bool dated = date.ParseDateTime(entry("add_date"));
    const int company = ht::restrictionInt(entry("add_company"));
    // An ordinary save ends here, successfully. Nothing in this method removes the "add_" entries,
    // so a further save with the same restrictions books the adjustment again.
    if (units == 0 || !dated || company == 0)
        return true;

    // An "add_date" of 2024-03-17 gives the day 2024-03-17 and the period 2024-03-01, both at
    // midnight.
    const COleDateTime day(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
    const COleDateTime period(date.GetYear(), date.GetMonth(), 1, 0, 0, 0);
    const QString description = QStringLiteral("Inventory Adjustment: ") + name;
    const QString user = db->GetUser();
    // The invoice and its entry stand or fall with the item.
    ht::TransactionScope scope(*db);
    // Selecting from companies supplies the account apid and makes the row depend on the company:
    // one match inserts one invoice, no match inserts none without an error.
    if (!scope.run(ht::sql("INSERT INTO invoices (vendorid, address, date, buildingid, unitid, apchartid, "
                           "itemnumber, companyid, name, paid, period, changedby) SELECT 0,'',?, 0,0,apid,NULL,id,?, "
                           "1,?,? FROM companies where id=?",
                           ht::date(day), description, ht::date(period), user, company)))
        return false;
    // No such company: nothing was booked, and the adjustment is not made.
    if (db->GetAffectedRows() != 1) {
        // The statement itself succeeded, so the scope has to be told of the failure.
        scope.fail();
        return false;
    }
    // Read before the next insert, which would replace it; the entry below points to the invoice
    // through recordid.
    const int invoice = db->LastInsertID();
    // Type 3 is one that CheckInventory adds, so the sign of units carries through: 5 raises
    // bought by five, -2 lowers it by two. The amount is 0, so only the quantity moves.
    if (!scope.run(ht::sql("INSERT INTO expenseentry (quantity, itemid, description, chartid, amount, "
                           "recordid, recordtype, recordid2, date, companyid, period, changedby) SELECT ?, ?, ?, "
                           "apid, 0, ?, 3, 0, ?, ID, ?, ? FROM companies WHERE id=?",
                           units, ID, description, invoice, ht::date(day), ht::date(period), user, company))
        || db->GetAffectedRows() != 1) {
        scope.fail();
        return false;
    }
    return scope.commit();
}
