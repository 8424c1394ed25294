// The prepaid-rent carries of an owner's statement: tenants' prepaid rent
// moved into rent income the day before the invoice date and back to prepaid
// rent on the invoice date.

#include "core/accounting/owner.h"
#include "core/accounting/owner_billing_dates.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <map>
#include <vector>

bool OWNER::AdjustPrepaidRents(ht::TransactionScope& scope, const COleDateTime& invoiceDate, int ownerId)
{
    // The owner's buildings that post prepaid rent to an account of their own
    // and hold prepaid rent, by company; those carried earlier in the run stay out.
    CResultSet result = scope.select(
        ht::sql("SELECT DISTINCT b.id, b.companyid FROM buildings b, owner_building ob, apts a, tenantinfo t "
                "WHERE b.id=ob.building_id AND ob.owner_id=? AND b.prepaidrentid > 0 AND b.prepaidrentid != "
                "b.rentincomeid AND b.post_prepaid=1 AND a.buildingid=b.id AND a.id=t.aptid AND t.balance<0 ORDER BY "
                "b.companyid, b.id",
                ownerId));
    if (!scope.ok())
        return false;
    std::map<int, std::vector<int>> buildingsOf;
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        const int building = row(0).longVal();
        if (carriedBuildings.insert(building).second)
            buildingsOf[row(1).longVal()].push_back(building);
    }
    if (buildingsOf.empty())
        return true;

    // One counter for the entries of both carries, after the highest number of
    // the companies that hold any of the owner's buildings; with none, after 1.
    const ht::SqlFragment ofCompanies = ht::sql(
        "companyid IN (SELECT b.companyid FROM buildings b, owner_building ob WHERE ob.owner_id=? AND "
        "ob.building_id=b.id)",
        ownerId);
    int item = ht::nextNumber(scope, ht::NumberSeries::Journal, ofCompanies);
    if (item == 0)
        return false;
    if (item == 1) {
        CResultSet any = scope.select(ht::sql("SELECT COUNT(*) FROM generalledger WHERE ?", ofCompanies));
        const CRow anyRow = any ? any.GetNextRow() : CRow();
        if (!anyRow) {
            scope.fail();
            return false;
        }
        if (anyRow(0).longVal() == 0)
            item = 2;
    }

    // Into income the day before, back to prepaid rent on the day: the balance
    // (negative) goes to rent income first, then to prepaid rent. Written by
    // the server's own user name.
    const struct {
        COleDateTime date;
        int sign;
    } carries[] = {{invoiceDate - COleDateTimeSpan(1, 0, 0, 0), 1}, {invoiceDate, -1}};
    for (const auto& carry : carries) {
        const ht::SqlFragment day = ht::billingDay(carry.date);
        const ht::SqlFragment period = ht::billingPeriod(carry.date);
        for (const auto& [company, buildings] : buildingsOf) {
            if (!scope.run(ht::sql("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, "
                                   "period, changedby) VALUES (?, ?, 0, 'Prepaid Rents', ?, ?, "
                                   "SUBSTRING_INDEX(SYSTEM_USER(),'@',1))",
                                   QString::number(item++), day, company, period)))
                return false;
            const int entry = db->LastInsertID();
            const auto rows = [&](const ht::SqlFragment& account, int sign) {
                return ht::sql("SELECT ?, 'Prepaid Rent', ?*t.balance, 4, ?, b.id, a.id, ?, b.companyid, ?, "
                               "SUBSTRING_INDEX(SYSTEM_USER(),'@',1) FROM apts a, buildings b, tenantinfo t WHERE "
                               "b.id=a.buildingid AND a.id=t.aptid AND t.balance<0 AND b.id IN (?)",
                               account, sign, entry, day, period, ht::idList(buildings));
            };
            if (!scope.run(ht::sql("INSERT INTO expenseentry (chartid, description, amount, recordtype, recordid, "
                                   "buildingid, unitid, `date`, companyid, period, changedby) ? UNION ALL ?",
                                   rows(ht::trustedSql("b.rentincomeid"), carry.sign),
                                   rows(ht::trustedSql("b.prepaidrentid"), -carry.sign))))
                return false;
        }
    }
    return true;
}
