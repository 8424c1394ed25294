/*
 * Stores the charge types and carries a change of one through to what depends on it. After the row
 * is written, AfterSave copies its settings to the tenants' charges, recomputes those that are
 * taxes, replaces the building links and creates or renames the ledger codes, all in one
 * transaction. The building list is loaded on demand by GetBuildings, and buildings_loaded decides
 * whether a save may touch the stored links. DeleteItem folds the tenants' amounts into their
 * extra charge before removing the rows.
 */
#include "core/accounting/charge_type.h"

#include "core/accounting/code.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <vector>

HT_IMPLEMENT_RECORD(charge_list, CDBItem)

namespace {

// The rate of a tenant's tax charge: its own, or for a provincial tax the
// default tax of the province of the tenant's unit with its group's sub-taxes.
// `taxAmount` and `tenant` name the columns of the charge's own rate and of its tenant.
ht::SqlFragment chargeRate(const ht::SqlFragment& taxAmount, const ht::SqlFragment& tenant)
{
    // A provincial tax of 5 percent with one sub-tax of 9.975 gives 14.975; without sub-taxes it
    // stays 5. The inner select is used as a single value, so it must yield at most one row for a
    // tenant. prov_tax is unqualified and resolves to a table of the statement the fragment is put
    // into.
    return ht::sql("IF(prov_tax=0,?,(SELECT tt.percent+IFNULL((SELECT sum(tt2.percent) from tax_types tt2, "
                   "tax_types_group ttg WHERE tt.id=ttg.tax_id and tt2.id=ttg.tax_sub_id),0) FROM tax_types tt,apts a "
                   "WHERE a.tenantid=? and tt.province=a.province and default_type=1))",
                   taxAmount, tenant);
}

}  // namespace

const ht::RecordColumns& charge_list::Columns() const
{
    static const ht::RecordColumns columns =
        ht::ColumnsOf<charge_list>()
            .text("Name", &charge_list::name)
            .number("InLMR", &charge_list::inlmr, true)
            .number("Increase", &charge_list::increase, true)
            .number("OnIncrease", &charge_list::onincrease, true)
            .number("separate", &charge_list::separate)
            .number("debit_id", &charge_list::debit_id, 1)
            .number("credit_id", &charge_list::credit_id)
            // A rate such as 9.975 %: the column holds four places.
            .decimal("tax_amount", &charge_list::tax_amount, 4)
            .number("include_other", &charge_list::include_other)
            .number("active", &charge_list::active, true)
            .number("priority", &charge_list::priority)
            .number("prov_tax", &charge_list::prov_tax)
            .number("exclude_from_prov", &charge_list::exclude_from_prov)
            .number("show_all_buildings", &charge_list::show_all_buildings, true)
            .number("include_discount", &charge_list::include_discount)
            // The column is unique: an ordinary charge type holds NULL.
            .custom(
                "special_type",
                [](const charge_list& c) {
                    return c.special_type > 0 ? ht::sqlNumber(c.special_type) : ht::trustedSql("NULL");
                },
                [](charge_list& c, const CRow& row) { c.special_type = row("special_type").longVal(); });
    return columns;
}

void charge_list::reset()
{
    CDBItem::reset();
    special_type = 0;
    buildings.clear();
    // Without the flag cleared, the next save would take the emptied list as the user's choice and
    // delete the stored links.
    buildings_loaded = false;
}

void charge_list::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    if (&restrictionMap != &restrictions)
        restrictions = restrictionMap;
}

void charge_list::Copy(const CDBItem* other)
{
    if (const auto* c = dynamic_cast<const charge_list*>(other)) {
        special_type = c->special_type;
        buildings = c->buildings;
        // The flag travels with the list. A copy saved under another ID thus writes the same
        // buildings instead of reading those of its own ID.
        buildings_loaded = c->buildings_loaded;
    }
    CDBItem::Copy(other);
}

std::vector<BUILDING> charge_list::GetBuildings()
{
    if (buildings_loaded || !db)
        return buildings;
    buildings.clear();
    CResultSet result = db->MakeResultSet(ht::sql(
        "SELECT b.name,b.id FROM chargelist_building cb, buildings b WHERE b.id=cb.buildingid AND cb.chargeid=?", ID));
    // A read that failed is not an empty list: left unloaded, a save keeps the stored one.
    if (result.IsEmptyResult())
        return buildings;
    while (const CRow row = result.GetNextRow()) {
        BUILDING building;
        building.ID = row(QStringLiteral("id")).longVal();
        building.PutName(row(QStringLiteral("name")).str());
        buildings.push_back(building);
    }
    result.Reset();
    buildings_loaded = true;
    return buildings;
}

ht::SqlFragment charge_list::GetRestrictionsString()
{
    ht::SqlFragment where;
    // An ID of 0 adds no condition and selects all charge types.
    AppendCondition(where, ID > 0, whereId());
    return where;
}

ht::SqlFragment charge_list::GetNewLocation() { return ht::sql("SELECT 1"); }

bool charge_list::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    // The object may have held another charge type before; its old list must neither be shown for
    // this row nor be saved under the new ID.
    buildings_loaded = false;
    return true;
}

bool charge_list::AfterSave(bool)
{
    if (!db || ID <= 0)
        return false;
    ht::TransactionScope scope(*db);
    // Goes first because the amounts below are computed from the rate and the prov_tax mark on the
    // tenants' rows, not from the charge type.
    scope.run(ht::sql("UPDATE chargetenant t,chargelist l set t.tax_amount=l.tax_amount, "
                      "t.include_other=l.include_other,t.credit_id=l.credit_id,t.debit_id=l.debit_id,"
                      "t.prov_tax=l.prov_tax,t.exclude_from_prov=l.exclude_from_prov,t.name=l.name where "
                      "t.chargeid = ? and l.id=t.chargeid",
                      ID));
    // Tax charges start again from the rent, so saving twice gives the same amounts.
    scope.run(ht::sql("UPDATE chargetenant, tenantinfo SET chargetenant.amount=(rentcharge+parkingcharge+extracharge)*"
                      "?/100 where chargeid=? and chargetenant.tenantid=tenantinfo.id and (tax_amount != 0 or "
                      "prov_tax=1)",
                      chargeRate(ht::trustedSql("tax_amount"), ht::trustedSql("tenantinfo.id")), ID));
    // Adds the tax on the tenant's other charges to the amount just set from the rent. Example:
    // rent 1000 and parking 50 at 5 percent give 52.50; other charges of 40 add 2, which makes
    // 54.50.
    if (include_other) {
        // The sums need a table of their own, as MySQL does not let an UPDATE read its target in a
        // plain subquery. The table lives as long as the connection, so a later save finds it
        // there and has to empty it. Creating a temporary table does not end the transaction.
        scope.run(ht::sql("CREATE TEMPORARY TABLE IF NOT EXISTS chargetenant_sum (TenantID int, amount double)"));
        scope.run(ht::sql("DELETE FROM  chargetenant_sum"));
        // The charge itself is left out of the sum, or it would be taxed on its own amount. For
        // special type 1, charges marked exclude_from_prov are left out too; other types count
        // them.
        scope.run(ht::sql("INSERT INTO chargetenant_sum SELECT tenantid, sum(amount) as amount from chargetenant "
                          "WHERE tenantid IN (SELECT tenantid from chargetenant WHERE chargeid=? ) AND chargeid != ? "
                          "and IF(?=1,exclude_from_prov=0,1) GROUP BY tenantid",
                          ID, ID, special_type));
        scope.run(
            ht::sql("UPDATE chargetenant, chargetenant_sum SET "
                    "chargetenant.amount=chargetenant.amount+chargetenant_sum.amount*?/100  WHERE "
                    "chargetenant.tenantid=chargetenant_sum.tenantid AND chargetenant.chargeid=?",
                    chargeRate(ht::trustedSql("chargetenant.tax_amount"), ht::trustedSql("chargetenant.tenantid")),
                    ID));
    }
    if (buildings_loaded) {
        scope.run(ht::sql("DELETE FROM chargelist_building where chargeid=?", ID));
        // A loaded but empty list ends with no links at all; the insert is skipped, since VALUES
        // needs at least one row.
        if (!buildings.empty()) {
            std::vector<ht::SqlFragment> values;
            for (const BUILDING& building : buildings)
                values.push_back(ht::sql("(?, ?)", building.ID, ID));
            scope.run(
                ht::sql("INSERT INTO chargelist_building (buildingid,chargeid) VALUES ?", ht::joined(values, ", ")));
        }
    }
    if (separate && scope.ok()) {
        CDBItemList<CODE> list(db);
        list.m_Item.ledger_id = ID;
        std::vector<CODE> codes = list.GetAll();
        // A failed read also gives an empty list. Taken for a charge type without codes, it would
        // lead to a second set of codes being created.
        if (db->LastError() != 0)
            scope.fail();
        if (codes.empty()) {
            // With debit_id 1 and credit_id 40, a type named Cable gets Cable Charge, which
            // credits 40 and debits 1, and Cable Paid and Cable Credit, which credit 1 and debit 7
            // and 6. The last two thus take back what the first put on account 1.
            const struct {
                const char* suffix;
                int plusminus;
                int credit;
                int debit;
            } made[] = {{" Charge", 1, credit_id, debit_id}, {" Paid", -1, debit_id, 7}, {" Credit", -1, debit_id, 6}};
            for (const auto& m : made) {
                CODE code;
                code.SetDB(db);
                code.PutID(-1);
                code.PutName(name + QLatin1String(m.suffix));
                code.ledger_id = ID;
                code.deposit = 0;
                // Set only when the code is created; on later saves the existing codes keep their
                // own value.
                code.include_late = increase ? 1 : 0;
                code.plusminus = m.plusminus;
                code.credit_type = m.credit;
                code.debit_type = m.debit;
                if (scope.ok() && !code.WriteData())
                    scope.fail();
            }
        } else {
            for (CODE& code : codes) {
                // The last word of the old name stays: Cable Paid becomes TV Paid.
                const QString old = code.GetName();
                // A name without a space is kept whole, because lastIndexOf gives -1 and mid then
                // starts at 0: Cable becomes TV Cable.
                code.PutName(name + QLatin1Char(' ') + old.mid(old.lastIndexOf(QLatin1Char(' ')) + 1));
                // On a code that reduces the balance only the credit account follows the charge
                // type, so a debit account changed by hand survives. A code with another sign than
                // 1 or -1 is just renamed.
                if (code.plusminus == -1) {
                    code.credit_type = debit_id;
                } else if (code.plusminus == 1) {
                    code.credit_type = credit_id;
                    code.debit_type = debit_id;
                }
                code.SetDB(db);
                if (scope.ok() && !code.WriteData())
                    scope.fail();
            }
        }
    }
    return scope.commit();
}

bool charge_list::DeleteItem()
{
    if (!db || ID <= 0)
        return true;
    ht::TransactionScope scope(*db);
    // Keeps the tenant's total unchanged: an extra charge of 20 and an amount of 35 become 55. It
    // must run before the chargetenant rows that hold the amounts are deleted.
    scope.run(ht::sql("UPDATE ChargeTenant, TenantInfo Set ExtraCharge=ExtraCharge+Amount WHERE "
                      "ChargeTenant.ChargeID=? AND TenantInfo.ID = ChargeTenant.TenantID",
                      ID));
    // The codes stay, detached from the charge type.
    scope.run(ht::sql("UPDATE codes SET ledger_id=0 where ledger_id=?", ID));
    scope.run(ht::sql("DELETE FROM chargetenant WHERE chargeid=?", ID));
    return scope.commit();
}
