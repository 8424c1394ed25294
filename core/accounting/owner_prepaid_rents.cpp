// The prepaid-rent carries of an owner's statement: tenants' prepaid rent
// moved into rent income the day before the invoice date and back to prepaid
// rent on the invoice date.

#include "core/accounting/owner.h"
#include "core/accounting/owner_billing_dates.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"

#include <QStringList>
#include <map>

bool OWNER::AdjustPrepaidRents(ht::TransactionScope& scope, const COleDateTime& invoiceDate, int ownerId)
{
    // The owner's buildings that post prepaid rent to an account of their own
    // and hold prepaid rent, by company; those carried earlier in the run stay out.
    CResultSet result = scope.select(
        QStringLiteral("SELECT DISTINCT b.id, b.companyid FROM buildings b, owner_building ob, apts a, tenantinfo t "
                       "WHERE b.id=ob.building_id AND ob.owner_id=")
        + ht::sqlNumber(ownerId)
        + QStringLiteral(" AND b.prepaidrentid > 0 AND b.prepaidrentid != b.rentincomeid AND b.post_prepaid=1 AND "
                         "a.buildingid=b.id AND a.id=t.aptid AND t.balance<0 ORDER BY b.companyid, b.id"));
    if (!scope.ok())
        return false;
    std::map<int, QStringList> buildingsOf;
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        const int building = row(0).longVal();
        if (carriedBuildings.insert(building).second)
            buildingsOf[row(1).longVal()] << QString::number(building);
    }
    if (buildingsOf.empty())
        return true;

    ht::SqlFragment companies;
    for (const auto& entry : buildingsOf)
        companies += (companies.isEmpty() ? ht::SqlFragment() : ht::trustedSql(", ")) + ht::sqlNumber(entry.first);
    // One counter for the entries of both carries, after the highest number of these companies.
    int item = ht::nextNumber(scope, ht::NumberSeries::Journal,
                              ht::trustedSql("companyid IN (") + companies + ht::trustedSql(")"));
    if (item == 0)
        return false;

    const ht::SqlFragment user = ht::trustedSql("SUBSTRING_INDEX(SYSTEM_USER(),'@',1)");
    // Into income the day before, back to prepaid rent on the day: the balance
    // (negative) goes to rent income first, then to prepaid rent.
    const struct {
        COleDateTime date;
        int sign;
    } carries[] = {{invoiceDate - COleDateTimeSpan(1, 0, 0, 0), 1}, {invoiceDate, -1}};
    for (const auto& carry : carries) {
        const ht::SqlFragment day = ht::billingDay(carry.date);
        const ht::SqlFragment period = ht::billingPeriod(carry.date);
        for (const auto& [company, buildings] : buildingsOf) {
            if (!scope.run(QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, "
                                          "period, changedby) VALUES (")
                           + ht::sqlText(QString::number(item++)) + QStringLiteral(", ") + day
                           + QStringLiteral(", 0, 'Prepaid Rents', ") + ht::sqlNumber(company) + QStringLiteral(", ")
                           + period + QStringLiteral(", ") + user + QStringLiteral(")")))
                return false;
            const ht::SqlFragment entry = ht::sqlNumber(db->LastInsertID());
            const auto rows = [&](const char* account, int sign) {
                return QStringLiteral("SELECT b.") + QLatin1String(account) + QStringLiteral(", 'Prepaid Rent', ")
                    + ht::sqlNumber(sign) + QStringLiteral("*t.balance, 4, ") + entry + QStringLiteral(", b.id, a.id, ")
                    + day + QStringLiteral(", b.companyid, ") + period + QStringLiteral(", ") + user
                    + QStringLiteral(" FROM apts a, buildings b, tenantinfo t WHERE b.id=a.buildingid AND "
                                     "a.id=t.aptid AND t.balance<0 AND b.id IN (")
                    + buildings.join(QStringLiteral(", ")) + QStringLiteral(")");
            };
            if (!scope.run(
                    QStringLiteral("INSERT INTO expenseentry (chartid, description, amount, recordtype, recordid, "
                                   "buildingid, unitid, `date`, companyid, period, changedby) ")
                    + rows("rentincomeid", carry.sign) + QStringLiteral(" UNION ALL ")
                    + rows("prepaidrentid", -carry.sign)))
                return false;
        }
    }
    return true;
}
