/*
 * Brings the stored rents, charges and taxes in line with the charge date, and books the rent of
 * empty units as pairs of opposite ledger lines. Both functions work in SQL over the run's whole
 * set of property ids, within a TransactionScope on the run's connection that they commit once
 * their statements have succeeded. UpdateRents has to come first: it may raise the unit rents that
 * AddVacancyLoss later reads. The temporary table tt carries the untaxed charges from one
 * statement to the next.
 */
#include "modules/Transactions/charge_run/rent_update.h"
#include "modules/Transactions/charge_run/charge_passes.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

using ht::SqlFragment;
using ht::trustedSql;

namespace {

// A run without a status receiver goes through its steps silently.
void announceRentStep(const CHARGERUNPARAM& run, const char* text)
{
    if (run.status)
        run.status(QString::fromUtf8(text));
}

// The first day of the charge date's month, as the journals' period.
QString vacancyPeriod(const CHARGERUNPARAM& run) { return run.charge_date.Format(QStringLiteral("%Y-%m-01")); }

}  // namespace

// The statements form a chain in which later ones read what earlier ones stored: rent, other
// charges, taxes, unit rent. Taxes computed before the first two would rest on last month's
// amounts. The && stops at the first failure, so the commit is reached with the whole chain done.
bool UpdateRents(CHARGERUNPARAM* run)
{
    announceRentStep(*run, "Updating rents...");
    // IFNULL keeps the stored rent of a tenant without a lease row for the day. Two rows covering
    // the same day would fail the statement, since MySQL accepts one value from such a subquery.
    const SqlFragment ids = chargeRunProperties(*run);
    // Tax example: rent 1000, parking 50, no extra charge, other charges 100 of which 40 are
    // flagged, tax_amount 5. With neither flag set the tax is 1050 * 5 / 100 = 52.50; with
    // include_other it is 57.50; with prov_tax the 40 drop out and it is 55.50. Rows with a
    // tax_amount of their own never enter tt, so no tax is charged on a tax.
    const ht::SqlDate day = ht::date(run->charge_date);
    // The table tt outlives the run on its connection, so it is emptied before it is filled. The
    // last update raises a unit's rent from 900 to a tenant's 950 but leaves 1000 alone.
    ht::TransactionScope scope(*run->db);
    // The maximum rent takes the rent just assigned: assignments run left to right.
    return scope.run(ht::sql("UPDATE tenantinfo SET rentcharge = IFNULL((SELECT amount FROM lease_information WHERE "
                             "tenantid = tenantinfo.id AND ? BETWEEN start AND end), rentcharge), maximumrent = "
                             "rentcharge, extracharge = IFNULL((SELECT SUM(amount) FROM cam_information WHERE "
                             "recordtype = 0 AND tenantid = tenantinfo.id AND (? BETWEEN start AND end OR start IS "
                             "NULL)), extracharge) WHERE (startdate IS NULL OR startdate <= ?) AND id IN (SELECT "
                             "tenantid FROM apts, unit_style WHERE buildingid IN (?) AND bedroom = unit_style.id AND "
                             "unit_style.type IN (1, 2) AND tenantid IS NOT NULL)",
                             day, day, day, ids))
        && scope.run(ht::sql("UPDATE chargetenant c, lease_information_other l, tenantinfo t, apts a SET c.amount = "
                             "l.amount WHERE c.tenantid = l.tenantid AND l.id = c.chargeid AND (? BETWEEN l.start AND "
                             "l.end OR l.start IS NULL) AND (t.startdate IS NULL OR t.startdate <= ?) AND t.id = "
                             "a.tenantid AND a.buildingid IN (?) AND t.id = c.tenantid",
                             day, day, ids))
        // The other charges each tenancy's taxes may include, one row per
        // tenancy and flag: a provincial tax leaves out those flagged. Keyed
        // by tenancy: each tax reads its own tenancy's rows, not the run's.
        && scope.run(ht::sql("CREATE TEMPORARY TABLE IF NOT EXISTS tt (amount DOUBLE(10,2), tenantid INT, "
                             "exclude_from_prov INT NOT NULL, KEY (tenantid))"))
        && scope.run(ht::sql("DELETE FROM tt"))
        && scope.run(ht::sql("INSERT INTO tt SELECT SUM(c.amount), c.tenantid, c.exclude_from_prov FROM chargetenant "
                             "c, apts a WHERE a.tenantid = c.tenantid AND c.tax_amount = 0 AND a.buildingid IN (?) "
                             "GROUP BY c.tenantid, c.exclude_from_prov",
                             ids))
        && scope.run(ht::sql("UPDATE chargetenant, tenantinfo, apts SET chargetenant.amount = (rentcharge + "
                             "parkingcharge + extracharge + IF(chargetenant.include_other = 1 OR chargetenant.prov_tax "
                             "= 1, IFNULL((SELECT SUM(tt.amount) FROM tt WHERE tenantinfo.id = tt.tenantid AND "
                             "IF(chargetenant.prov_tax = 1 AND tt.exclude_from_prov = 1, 0, 1)), 0), 0)) * tax_amount "
                             "/ 100 WHERE chargetenant.tenantid = tenantinfo.id AND tax_amount != 0 AND apts.tenantid "
                             "= chargetenant.tenantid AND buildingid IN (?)",
                             ids))
        && scope.run(ht::sql("UPDATE apts a, tenantinfo t SET a.rent = t.rentcharge WHERE a.rent < t.rentcharge AND "
                             "a.tenantid = t.id AND a.buildingid IN (?)",
                             ids))
        && scope.commit();
}

// Checks the accounts, reserves journal numbers, inserts the journals, then finds those same
// journals again to hang the lines on them.
bool AddVacancyLoss(CHARGERUNPARAM* run)
{
    announceRentStep(*run, "Adding in vacancy loss...");
    DBPERM& db = *run->db;
    const SqlFragment ids = chargeRunProperties(*run);
    const ht::SqlDate day = ht::date(run->charge_date);
    const QString period = vacancyPeriod(*run);
    ht::TransactionScope scope(db);
    // Rent income and vacancy loss of each property with a vacant unit that has a rent: both real accounts.
    const auto accounts = [&](const SqlFragment& account, const SqlFragment& slot, const char* what) {
        return ht::sql("SELECT ? AS account, b.companyid AS company, b.Name AS property, ? AS slot, ? AS what FROM "
                       "buildings b WHERE b.id IN (?) AND b.vacancylossid > 0 AND b.vacancylossid != b.rentincomeid "
                       "AND EXISTS (SELECT 1 FROM apts v WHERE v.buildingid = b.id AND (v.tenantid IS NULL OR "
                       "v.tenantid = 0) AND v.rent > 0)",
                       account, slot, QString::fromUtf8(what), ids);
    };
    // Runs before the first insert, so a refused account leaves no journal behind.
    if (!linesBookable(scope, *run,
                       ht::sql("? UNION ALL ?", accounts(trustedSql("b.rentincomeid"), trustedSql("0"), ""),
                               accounts(trustedSql("b.vacancylossid"), trustedSql("NULL"), "Vacancy Loss"))))
        return false;
    const std::optional<int> number = firstRunJournalNumber(scope, ids);
    if (!number)
        return false;
    const int first = *number;
    // ROW_NUMBER starts at 1, hence first - 1: with first = 501 two properties get 501 and 502 in
    // id order.
    if (!scope.run(ht::sql("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period, "
                           "changedby) SELECT ? + ROW_NUMBER() OVER (ORDER BY b.id), ?, b.id, CONCAT('Vacancy Loss "
                           "for ', b.name), b.companyid, ?, SUBSTRING_INDEX(SYSTEM_USER(),'@',1) FROM buildings b "
                           "WHERE b.id IN (?) AND b.vacancylossid > 0 AND b.vacancylossid != b.rentincomeid AND "
                           "EXISTS (SELECT 1 FROM apts v WHERE v.buildingid = b.id AND (v.tenantid IS NULL OR "
                           "v.tenantid = 0)) ORDER BY b.id",
                           first - 1, day, period, ids)))
        return false;
    // The row count and the insert id belong to the statement just run, so both are read before
    // another one is sent.
    const long journals = static_cast<long>(db.GetAffectedRows());
    // With no journal there is nothing to attach lines to, and the step still counts as done.
    if (journals == 0)
        return scope.commit();
    // MySQL reports the first id of a multi-row insert. With firstId 900, two journals and an
    // increment of 2, the ids are 900 and 902, inside 900 up to but not including 904.
    const int firstId = db.LastInsertID();
    // This statement's journals: its ids and its numbers, each of its own
    // property, whatever the properties are called.
    const SqlFragment vacant = ht::sql(
        " FROM generalledger g JOIN buildings b ON b.id = g.BuildingID AND b.companyid = g.companyid JOIN apts "
        "a ON a.buildingid = b.id AND (a.tenantid IS NULL OR a.tenantid = 0) AND a.rent > 0 WHERE g.ID >= ? AND "
        "g.ID < ? + ? * @@auto_increment_increment AND g.ItemNumber + 0 BETWEEN ? AND ?",
        firstId, firstId, journals, first, first + journals - 1);
    // A vacant unit renting at 800 gives -800 on the rent income account and +800 on the vacancy
    // loss account, so the journal sums to zero.
    const auto line = [&](const SqlFragment& account, int factor) {
        return ht::sql("SELECT ?, 'Vacancy Loss', ? * a.rent, 4, g.ID, b.id, a.id, ?, b.companyid, ?, "
                       "SUBSTRING_INDEX(SYSTEM_USER(),'@',1)?",
                       account, factor, day, period, vacant);
    };
    return scope.run(ht::sql("INSERT INTO expenseentry (chartid, description, amount, recordtype, recordid, "
                             "buildingid, unitid, `date`, companyid, period, changedby) ? UNION ALL ?",
                             line(trustedSql("b.rentincomeid"), -1), line(trustedSql("b.vacancylossid"), 1)))
        && scope.commit();
}
