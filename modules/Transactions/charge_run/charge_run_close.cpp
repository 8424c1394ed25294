#include "modules/Transactions/charge_run/charge_run_close.h"
#include "modules/Transactions/charge_run/charge_passes.h"

#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"

using ht::sqlDate;
using ht::SqlFragment;
using ht::sqlNumber;
using ht::sqlText;
using ht::trustedSql;

namespace {

// Journal numbers wait this long for another client's journal to be written.
constexpr int kJournalLockSeconds = 30;

// A tenancy in credit: its ledger, counting codes that move the balance,
// dated before the charge date, sums below 0.
SqlFragment inCredit(const CHARGERUNPARAM& run)
{
    return trustedSql("(SELECT SUM(th.amount) FROM tenanthistory th, codes c WHERE th.tenantid = t.id AND c.id = "
                      "th.code AND c.plusminus != 0 AND th.date < ")
        + sqlDate(run.charge_date) + trustedSql(") < 0");
}

// Properties posting prepaid rent to an account of its own.
SqlFragment postsPrepaid()
{
    return trustedSql("b.prepaidrentid > 0 AND b.prepaidrentid != b.rentincomeid AND b.post_prepaid = 1");
}

// One journal per company of the run's properties that post prepaid rent
// and have a tenancy in credit, dated `date` in `period`, with the lines
// moving each such tenancy's balance: `sign` 1 from rent income into prepaid
// rent, -1 back. Each journal takes its company's next number.
bool prepaidJournal(ht::TransactionScope& scope, const CHARGERUNPARAM& run, const COleDateTime& date, int sign)
{
    DBPERM& db = *run.db;
    const SqlFragment period = sqlText(date.Format(QStringLiteral("%Y-%m-1")));
    if (!scope.run(trustedSql("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period, "
                              "changedby) SELECT (SELECT IFNULL(MAX(g.itemnumber+0), 0) + 1 FROM generalledger g "
                              "WHERE g.companyid = b.companyid), ")
                   + sqlDate(date) + trustedSql(", 0, 'Prepaid Rents', b.companyid, ") + period
                   + trustedSql(", SUBSTRING_INDEX(SYSTEM_USER(),'@',1) FROM buildings b, apts a, tenantinfo t WHERE "
                                "b.id IN (")
                   + chargeRunProperties(run) + trustedSql(") AND ") + postsPrepaid()
                   + trustedSql(" AND a.buildingid = b.id AND a.id = t.aptid AND ") + inCredit(run)
                   + trustedSql(" GROUP BY b.companyid ORDER BY b.companyid")))
        return false;
    const long journals = static_cast<long>(db.GetAffectedRows());
    if (journals == 0)
        return true;
    const int first = db.LastInsertID();
    // This statement's journals: under the journal lock no other prepaid
    // journal of these companies is written meanwhile.
    const SqlFragment journal = trustedSql("(SELECT g.ID FROM generalledger g WHERE g.ID >= ") + sqlNumber(first)
        + trustedSql(" AND g.ID < ") + sqlNumber(first) + trustedSql(" + ") + sqlNumber(journals)
        + trustedSql(" * @@auto_increment_increment AND g.companyid = b.companyid AND g.Memo = 'Prepaid Rents')");
    const auto line = [&](const SqlFragment& account, int factor) {
        return trustedSql("SELECT ") + account + trustedSql(", 'Prepaid Rent', ") + sqlNumber(factor)
            + trustedSql(" * t.balance, 4, ") + journal + trustedSql(", b.id, a.id, ") + sqlDate(date)
            + trustedSql(", b.companyid, ") + period
            + trustedSql(", SUBSTRING_INDEX(SYSTEM_USER(),'@',1) FROM apts a, buildings b, tenantinfo t WHERE b.id = "
                         "a.buildingid AND a.id = t.aptid AND ")
            + inCredit(run) + trustedSql(" AND b.id IN (") + chargeRunProperties(run) + trustedSql(") AND ")
            + postsPrepaid();
    };
    return scope.run(trustedSql("INSERT INTO expenseentry (chartid, description, amount, recordtype, recordid, "
                                "buildingid, unitid, `date`, companyid, period, changedby) ")
                     + line(trustedSql("b.rentincomeid"), -sign) + trustedSql(" UNION ALL ")
                     + line(trustedSql("b.prepaidrentid"), sign));
}

}  // namespace

bool AdjustPrepaidRents(CHARGERUNPARAM* run)
{
    if (run->status)
        run->status(QStringLiteral("Adjusting prepaid rents..."));
    ht::TransactionScope scope(*run->db);
    if (!ht::holdNumberLock(scope, ht::NumberSeries::Journal, kJournalLockSeconds))
        return false;
    const COleDateTime dayBefore(run->charge_date.m_dt - 1.0);
    return prepaidJournal(scope, *run, dayBefore, 1) && prepaidJournal(scope, *run, run->charge_date, -1)
        && scope.commit();
}

bool QueueMonthlyDebits(CHARGERUNPARAM* run)
{
    const SqlFragment ids = chargeRunProperties(*run);
    const SqlFragment firstDay = sqlText(run->charge_date.Format(QStringLiteral("%Y-%m-1")));
    // Units with a move (future item of type 2) this month are left out.
    const SqlFragment noMove =
        trustedSql(" AND TenantInfo.aptid NOT IN (SELECT aptid FROM futureitems WHERE buildingid IN (") + ids
        + trustedSql(") AND type = 2 AND `date` BETWEEN ") + firstDay + trustedSql(" AND DATE_SUB(DATE_ADD(") + firstDay
        + trustedSql(", INTERVAL 1 MONTH), INTERVAL 1 DAY))");
    const SqlFragment insert = trustedSql(
        "INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
        "cust_account, sundry, name, ref_id, institution, branch, account, company_id) SELECT 0, TenantInfo.ID, ");
    const SqlFragment rest = trustedSql(", ") + chargeRowDate(*run)
        + trustedSql(", b.institution, b.branch, b.account, 'Rent Payment', b.name, "
                     "LEFT(CONCAT(Apts.Name, Buildings.Name), 15), bo.institution, bo.branch, bo.account, "
                     "Buildings.companyid FROM (TenantInfo, Apts, Buildings, bank_information b");
    const SqlFragment propertyBank = trustedSql(
        " LEFT JOIN bank_information bo ON bo.person_type = 0 AND bo.account_id = Buildings.bankid AND bo.companyid = "
        "Buildings.companyid WHERE TenantInfo.ID = Apts.TenantID AND Buildings.ID = Apts.BuildingID AND Buildings.ID "
        "IN (");
    ht::TransactionScope scope(*run->db);
    // The set amount, else the balance, either capped at the maximum unless that is 0.
    return scope.run(insert
                     + trustedSql("IF(TenantInfo.direct_debit_amount > 0, IF(TenantInfo.direct_debit_max = 0 OR "
                                  "TenantInfo.direct_debit_max >= TenantInfo.direct_debit_amount, "
                                  "TenantInfo.direct_debit_amount, TenantInfo.direct_debit_max), "
                                  "IF(TenantInfo.direct_debit_max = 0 OR TenantInfo.direct_debit_max >= "
                                  "TenantInfo.balance, TenantInfo.balance, TenantInfo.direct_debit_max))")
                     + rest + trustedSql(")") + propertyBank + ids
                     + trustedSql(") AND b.person_type = 1 AND b.account_id = TenantInfo.ID AND "
                                  "TenantInfo.directdebit = 1")
                     + noMove)
        && scope.run(insert + trustedSql("p.charge") + rest + trustedSql(", people p)") + propertyBank + ids
                     + trustedSql(") AND b.person_type = 5 AND p.tenantid = TenantInfo.ID AND p.charge != 0 AND "
                                  "b.account_id = p.id")
                     + noMove)
        && scope.commit();
}

bool RunChargeBatchProcedures(CHARGERUNPARAM* run)
{
    ht::TransactionScope scope(*run->db);
    return scope.run(trustedSql("CALL add_charge_cash_batch(") + sqlNumber(run->batch) + trustedSql(")"))
        && scope.run(trustedSql("CALL amount_owing_add_batch(") + sqlNumber(run->batch) + trustedSql(")"))
        && scope.commit();
}

bool RecordLastCharge(CHARGERUNPARAM* run)
{
    ht::TransactionScope scope(*run->db);
    return scope.run(trustedSql("UPDATE Buildings SET LastCharge = ") + sqlDate(run->charge_date)
                     + trustedSql(" WHERE ID IN (") + chargeRunProperties(*run) + trustedSql(")"))
        && scope.commit();
}
