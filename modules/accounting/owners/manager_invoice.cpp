#include "modules/accounting/owners/manager_invoice.h"

#include "core/accounting/management_invoice_sql.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"

namespace {

// As long as the batch run waits for the counter.
constexpr int kCounterLockSeconds = 60;

// Where the lines of properties or of units read their ids: the table the
// ids are of, the property and unit of each line, and the tables that find
// the company owning the property (its tax-paid account takes the tax).
struct LineShape {
    ht::SqlFragment ids;            // "buildings.id" or "apts.id"
    ht::SqlFragment from;           // the table of those ids
    ht::SqlFragment property;       // the line's property
    ht::SqlFragment unit;           // the line's unit, 0 for a property
    ht::SqlFragment owningTables;   // the tables that find the owning company
    ht::SqlFragment owningJoin;     // how they join
    ht::SqlFragment taxPayables;    // the tax's payables description
};

const LineShape kPropertyLines{ht::trustedSql("buildings.id"),
                               ht::trustedSql("buildings"),
                               ht::trustedSql("buildings.id"),
                               ht::trustedSql("0"),
                               ht::trustedSql("buildings,companies"),
                               ht::trustedSql("companies.id=buildings.companyid"),
                               ht::trustedSql("'Management invoice Tax:'")};
const LineShape kUnitLines{ht::trustedSql("apts.id"),
                           ht::trustedSql("apts"),
                           ht::trustedSql("apts.buildingid"),
                           ht::trustedSql("apts.id"),
                           ht::trustedSql("apts,buildings,companies"),
                           ht::trustedSql("companies.id=buildings.companyid AND buildings.id=apts.buildingid"),
                           ht::trustedSql("'Management invoice Tax: '")};

struct LineValues {
    int expenseAccountId;
    int invoiceId;
    int companyId;
    ht::SqlFragment day;
    ht::SqlFragment period;
    QString user;
};

// Per property or unit of `fees`: the fee on the expense account, its
// payables line, the tax on the tax-paid account of the property's own
// company, and the tax's payables line; both payables lines on the invoice
// company's payables account.
ht::SqlFragment feeLines(const LineShape& shape, const ht::FeeCase& fees, const LineValues& v)
{
    const ht::SqlFragment ids = fees.ids();
    const ht::SqlFragment amount = fees.caseText();
    return ht::sql("INSERT INTO expenseentry (description,chartid,amount,recordid,recordtype,recordid2,buildingid,"
                   "`date`,companyid,period,changedby,unitid) SELECT 'Management invoice', ?, ?, ?, 3,0,?,?,?,?,?,? "
                   "FROM ? WHERE ? IN (0,?) UNION SELECT 'Management invoice', companies.apid, -1*?, ?, 3,-1,?,?,?,?,"
                   "?,? FROM ?,companies WHERE ? IN (0,?) AND companies.id=? UNION SELECT concat('Management invoice "
                   "Tax: ',@gst_text), companies.gst_paid, ?*@gst, ?, 3,0,?,?,?,?,?,? FROM ? WHERE ? AND ? IN (0,?) "
                   "UNION SELECT concat(?,@gst_text), companies.apid, -1*?*@gst, ?, 3,-1,?,?,?,?,?,? FROM ?,companies "
                   "WHERE ? IN (0,?) AND companies.id=?",
                   v.expenseAccountId, amount, v.invoiceId, shape.property, v.day, v.companyId, v.period, v.user,
                   shape.unit, shape.from, shape.ids, ids, amount, v.invoiceId, shape.property, v.day, v.companyId,
                   v.period, v.user, shape.unit, shape.from, shape.ids, ids, v.companyId, amount, v.invoiceId,
                   shape.property, v.day, v.companyId, v.period, v.user, shape.unit, shape.owningTables,
                   shape.owningJoin, shape.ids, ids, shape.taxPayables, amount, v.invoiceId, shape.property, v.day,
                   v.companyId, v.period, v.user, shape.unit, shape.from, shape.ids, ids, v.companyId);
}

}  // namespace

int ManagerInvoice::create(int vendorId, int expenseAccountId, int companyId, const COleDateTime& date,
                           const std::vector<BUILDING_INVOICE>& lines)
{
    ht::FeeCase properties(ht::trustedSql("buildings.id")), units(ht::trustedSql("apts.id"));
    for (const BUILDING_INVOICE& line : lines)
        line.unitId > 0 ? units.add(line.unitId, line.amount) : properties.add(line.buildingId, line.amount);
    if (properties.empty() && units.empty())
        return 0;

    int number = 0;
    // The counter row is what two nodes of a cluster clash on: an attempt that
    // lost to another client's commit of the same number is run again whole.
    const bool created = ht::retryingConflicts(m_db, [&](ht::TransactionScope& scope) {
        if (!ht::holdNumberLock(scope, ht::NumberSeries::ManagementInvoices, kCounterLockSeconds))
            return false;
        // A locking read: it sees what another client committed while this one waited for the lock.
        CResultSet counter =
            scope.select(ht::sql("SELECT value FROM options WHERE name='next_mgr_invoice' FOR UPDATE"));
        const CRow stored = counter.GetNextRow();
        number = stored ? CNumber::parseInt(stored(0).str()) : 1;
        counter.Reset();
        if (!scope.ok()
            || !scope.run(
                stored
                    ? ht::sql("UPDATE options SET value=? WHERE name='next_mgr_invoice'", QString::number(number + 1))
                    : ht::sql("INSERT INTO options SET value=?, name='next_mgr_invoice'", QString::number(number + 1))))
            return false;

        const ht::SqlFragment day = ht::sqlDate(date);
        const ht::SqlFragment period = ht::sqlDate(COleDateTime(date.GetYear(), date.GetMonth(), 1, 0, 0, 0));
        if (!scope.run(ht::invoiceRateQuery(day, companyId))
            || !scope.run(
                ht::sql("INSERT INTO invoices "
                        "(vendorid,address,`date`,buildingid,unitid,apchartid,itemnumber,companyid,name,paid,"
                        "due_date,period,changedby) SELECT ?, concat(vendors.address, ',\\n', IF(vendors.address2!='',"
                        "concat(vendors.address2, ',\\n'),''), IF(vendors.city != '', concat(vendors.city, ', '), ''), "
                        "IF(provinces.id IS NOT NULL, concat(provinces.shortform, '\\n'), ''), vendors.postal, "
                        "IF(countries.id IS "
                        "NOT NULL, concat('\\n', countries.name), '')), ?, 0, 0, companies.apid, ?, companies.id, "
                        "vendors.cheque_name,0,date_add(?, INTERVAL 30 DAY), ?, ? FROM (vendors, companies) LEFT JOIN "
                        "provinces "
                        "ON provinces.id=vendors.province LEFT JOIN countries ON countries.id=vendors.country WHERE "
                        "vendors.id=? "
                        "AND companies.id=?",
                        vendorId, day, number, day, period, m_db.GetUser(), vendorId, companyId)))
            return false;
        // No vendor or company row: nothing was inserted.
        const int invoiceId = m_db.GetAffectedRows() == 1 ? m_db.LastInsertID() : 0;
        if (invoiceId <= 0)
            return false;
        const LineValues values{expenseAccountId, invoiceId, companyId, day, period, m_db.GetUser()};
        return (properties.empty() || scope.run(feeLines(kPropertyLines, properties, values)))
            && (units.empty() || scope.run(feeLines(kUnitLines, units, values)));
    });
    return created ? number : -1;
}
