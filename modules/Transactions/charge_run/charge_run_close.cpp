#include "modules/Transactions/charge_run/charge_run_close.h"
#include "modules/Transactions/charge_run/charge_passes.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

using ht::SqlFragment;
using ht::trustedSql;

namespace {

// A tenancy in credit: its ledger, counting codes that move the balance,
// dated before the charge date, sums below 0.
SqlFragment inCredit(const CHARGERUNPARAM& run)
{
    return ht::sql("(SELECT SUM(th.amount) FROM tenanthistory th, codes c WHERE th.tenantid = t.id AND c.id = "
                   "th.code AND c.plusminus != 0 AND th.date < ?) < 0",
                   ht::date(run.charge_date));
}

// Properties posting prepaid rent to an account of its own.
SqlFragment postsPrepaid()
{
    return trustedSql("b.prepaidrentid > 0 AND b.prepaidrentid != b.rentincomeid AND b.post_prepaid = 1");
}

// One journal per company of the run's properties that post prepaid rent
// and have a tenancy in credit, dated `date` in `period`, with the lines
// moving each such tenancy's balance: `sign` 1 from rent income into prepaid
// rent, -1 back. The journals take the numbers from `next` on, in company
// order, and `next` moves past them.
bool prepaidJournal(ht::TransactionScope& scope, const CHARGERUNPARAM& run, const COleDateTime& date, int sign,
                    int& next)
{
    DBPERM& db = *run.db;
    const QString period = date.Format(QStringLiteral("%Y-%m-1"));
    if (!scope.run(ht::sql("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period, "
                           "changedby) SELECT ? + ROW_NUMBER() OVER (ORDER BY b.companyid), ?, 0, 'Prepaid Rents', "
                           "b.companyid, ?, SUBSTRING_INDEX(SYSTEM_USER(),'@',1) FROM buildings b, apts a, tenantinfo "
                           "t WHERE b.id IN (?) AND ? AND a.buildingid = b.id AND a.id = t.aptid AND ? GROUP BY "
                           "b.companyid ORDER BY b.companyid",
                           next - 1, ht::date(date), period, chargeRunProperties(run), postsPrepaid(), inCredit(run))))
        return false;
    const long journals = static_cast<long>(db.GetAffectedRows());
    if (journals == 0)
        return true;
    next += int(journals);
    const int first = db.LastInsertID();
    // This statement's journals: under the journal lock no other prepaid
    // journal of these companies is written meanwhile.
    const SqlFragment journal = ht::sql("(SELECT g.ID FROM generalledger g WHERE g.ID >= ? AND g.ID < ? + ? * "
                                        "@@auto_increment_increment AND g.companyid = b.companyid AND g.Memo = "
                                        "'Prepaid Rents')",
                                        first, first, journals);
    const auto line = [&](const SqlFragment& account, int factor) {
        return ht::sql("SELECT ?, 'Prepaid Rent', ? * t.balance, 4, ?, b.id, a.id, ?, b.companyid, ?, "
                       "SUBSTRING_INDEX(SYSTEM_USER(),'@',1) FROM apts a, buildings b, tenantinfo t WHERE b.id = "
                       "a.buildingid AND a.id = t.aptid AND ? AND b.id IN (?) AND ?",
                       account, factor, journal, ht::date(date), period, inCredit(run), chargeRunProperties(run),
                       postsPrepaid());
    };
    return scope.run(ht::sql("INSERT INTO expenseentry (chartid, description, amount, recordtype, recordid, "
                             "buildingid, unitid, `date`, companyid, period, changedby) ? UNION ALL ?",
                             line(trustedSql("b.rentincomeid"), -sign), line(trustedSql("b.prepaidrentid"), sign)));
}

}  // namespace

bool AdjustPrepaidRents(CHARGERUNPARAM* run)
{
    if (run->status)
        run->status(QStringLiteral("Adjusting prepaid rents..."));
    ht::TransactionScope scope(*run->db);
    const std::optional<int> first = firstRunJournalNumber(scope, chargeRunProperties(*run));
    if (!first)
        return false;
    // Rent income and prepaid rent of each property that moves a tenancy's credit: both real accounts.
    const auto accounts = [run](const SqlFragment& account, const SqlFragment& slot, const char* what) {
        return ht::sql("SELECT ? AS account, b.companyid AS company, b.Name AS property, ? AS slot, ? AS what FROM "
                       "buildings b WHERE b.id IN (?) AND ? AND EXISTS (SELECT 1 FROM apts a, tenantinfo t WHERE "
                       "a.buildingid = b.id AND a.id = t.aptid AND ?)",
                       account, slot, QString::fromUtf8(what), chargeRunProperties(*run), postsPrepaid(),
                       inCredit(*run));
    };
    if (!linesBookable(scope, *run,
                       ht::sql("? UNION ALL ?", accounts(trustedSql("b.rentincomeid"), trustedSql("0"), ""),
                               accounts(trustedSql("b.prepaidrentid"), trustedSql("NULL"), "Prepaid Rent"))))
        return false;
    int next = *first;
    const COleDateTime dayBefore(run->charge_date.m_dt - 1.0);
    return prepaidJournal(scope, *run, dayBefore, 1, next) && prepaidJournal(scope, *run, run->charge_date, -1, next)
        && scope.commit();
}

bool QueueMonthlyDebits(CHARGERUNPARAM* run)
{
    const SqlFragment ids = chargeRunProperties(*run);
    const QString firstDay = run->charge_date.Format(QStringLiteral("%Y-%m-1"));
    // The debits of one kind of payer: `amount` of each, `payers` the tables
    // beside the tenancy's that find them, `payer` how. Units with a move
    // (future item of type 2) this month are left out.
    const auto debits = [&](const SqlFragment& amount, const SqlFragment& payers, const SqlFragment& payer) {
        return ht::sql(
            "INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
            "cust_account, sundry, name, ref_id, institution, branch, account, company_id) SELECT 0, TenantInfo.ID, ?, "
            "?, b.institution, b.branch, b.account, 'Rent Payment', b.name, LEFT(CONCAT(Apts.Name, Buildings.Name), "
            "15), bo.institution, bo.branch, bo.account, Buildings.companyid FROM (TenantInfo, Apts, Buildings, "
            "bank_information b?) LEFT JOIN bank_information bo ON bo.person_type = 0 AND bo.account_id = "
            "Buildings.bankid AND bo.companyid = Buildings.companyid WHERE TenantInfo.ID = Apts.TenantID AND "
            "Buildings.ID = Apts.BuildingID AND Buildings.ID IN (?) AND ? AND TenantInfo.aptid NOT IN (SELECT aptid "
            "FROM futureitems WHERE buildingid IN (?) AND type = 2 AND `date` BETWEEN ? AND DATE_SUB(DATE_ADD(?, "
            "INTERVAL 1 MONTH), INTERVAL 1 DAY))",
            amount, chargeRowDate(*run), payers, ids, payer, ids, firstDay, firstDay);
    };
    ht::TransactionScope scope(*run->db);
    // The set amount, else the balance, either capped at the maximum unless that is 0.
    return scope.run(debits(trustedSql("IF(TenantInfo.direct_debit_amount > 0, IF(TenantInfo.direct_debit_max = 0 OR "
                                       "TenantInfo.direct_debit_max >= TenantInfo.direct_debit_amount, "
                                       "TenantInfo.direct_debit_amount, TenantInfo.direct_debit_max), "
                                       "IF(TenantInfo.direct_debit_max = 0 OR TenantInfo.direct_debit_max >= "
                                       "TenantInfo.balance, TenantInfo.balance, TenantInfo.direct_debit_max))"),
                            SqlFragment(),
                            trustedSql("b.person_type = 1 AND b.account_id = TenantInfo.ID AND "
                                       "TenantInfo.directdebit = 1")))
        && scope.run(debits(trustedSql("p.charge"), trustedSql(", people p"),
                            trustedSql("b.person_type = 5 AND p.tenantid = TenantInfo.ID AND p.charge != 0 AND "
                                       "b.account_id = p.id")))
        && scope.commit();
}

bool RunChargeBatchProcedures(CHARGERUNPARAM* run)
{
    ht::TransactionScope scope(*run->db);
    return scope.run(ht::sql("CALL add_charge_cash_batch(?)", run->batch))
        && scope.run(ht::sql("CALL amount_owing_add_batch(?)", run->batch)) && scope.commit();
}

bool RecordLastCharge(CHARGERUNPARAM* run)
{
    ht::TransactionScope scope(*run->db);
    return scope.run(ht::sql("UPDATE Buildings SET LastCharge = ? WHERE ID IN (?)", ht::date(run->charge_date),
                             chargeRunProperties(*run)))
        && scope.commit();
}
