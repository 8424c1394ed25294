/*
 * Rewrites the ledger lines of payments in three stages. A PaymentLine holds the SQL pieces of one
 * side, paymentLists turns the payments into selects and ID lists, and then the release or deposit
 * function updates depositid, deletes the old lines and inserts the new ones. The selects are only
 * text until insertLines runs them, so they see the rows as the earlier statements left them. That
 * makes the order of update, delete and insert binding.
 */
#include "core/accounting/deposit_payments.h"

#include "core/accounting/lookups.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <set>
#include <vector>

namespace ht {
namespace {

// `typeColumn` picks the slot; the sign rules ("WHEN ... THEN ...") follow
// for slots without a column.
SqlFragment accountExpression(const SqlFragment& typeColumn, const SqlFragment& signRules)
{
    // CASE takes the first WHEN that holds, so a slot that matches wins over the sign rules.
    // Neither caller passes an ELSE, so a code that matches nothing yields NULL.
    return sql("CASE ? ? END", slotAccountWhens(typeColumn, trustedSql("buildings")), signRules);
}

// The fixed pieces of one ledger line of a payment row: its recordid2 and
// account, its amount, what else it joins and how.
struct PaymentLine {
    SqlFragment recordId2;
    SqlFragment account;
    SqlFragment amount;
    SqlFragment tables;
    SqlFragment join;
    // Unless releasePayments replaces it, the period is the payment's own date, not the first of
    // its month.
    SqlFragment period = trustedSql("tenanthistory.`date`");
};

// The line on the account the payment's code credits.
PaymentLine creditLine()
{
    // The amount keeps its sign here and is negated on either debit line, so the two cancel out:
    // 500 here stands against -500 there.
    return {trustedSql("0"), creditAccountExpression(), trustedSql("tenanthistory.amount"), trustedSql("codes c"),
            trustedSql("c.id=tenanthistory.code")};
}

// Out of a deposit: the line on the account the payment's code debits.
PaymentLine releasedDebitLine()
{
    return {trustedSql("0"), debitAccountExpression(), trustedSql("tenanthistory.amount*-1"), trustedSql("codes c"),
            trustedSql("c.id=tenanthistory.code")};
}

// In a deposit: the line on the deposit's bank account, naming the deposit.
PaymentLine depositedDebitLine()
{
    // The join goes through the payment's depositid, so this select finds no row until the payment
    // has been put into the deposit.
    return {trustedSql("deposits.id"), trustedSql("deposits.depositid"), trustedSql("tenanthistory.amount*-1"),
            trustedSql("deposits"), trustedSql("deposits.id=tenanthistory.depositid")};
}

// One line per payment row (per row of its group when it has one).
SqlFragment paymentSelect(const TRANSACTION& payment, const PaymentLine& line)
{
    // The parentheses around the comma-separated tables matter: in MySQL, JOIN binds tighter than
    // the comma, and without them the ON clause could not see tenanthistory.
    if (payment.group_id != 0)
        return sql("SELECT buildings.id, apts.id, tenanthistory.id, 10, ?, ?, ?, tenanthistory.`date`, "
                   "buildings.companyid, ?, SUBSTRING_INDEX(SYSTEM_USER(),'@',1), "
                   "tenanthistory.invoice_owner FROM (tenanthistory, tenantinfo, buildings, apts, ?) INNER JOIN "
                   "tenanthistory_group tg ON tg.id=? AND tenanthistory.id=tg.tenanthistory_id WHERE "
                   "tenanthistory.tenantid=tenantinfo.id AND tenantinfo.aptid=apts.id AND buildings.id=apts.buildingid "
                   "AND ?",
                   line.recordId2, line.account, line.amount, line.period, line.tables, payment.group_id, line.join);
    // All joins are inner, so a payment yields a line only when its tenant, unit, building and the
    // line's own table row are all found. The selected columns must stay in the order of the
    // column list in insertLines.
    return sql("SELECT buildings.id, apts.id, tenanthistory.id, 10, ?, ?, ?, tenanthistory.`date`, "
               "buildings.companyid, ?, SUBSTRING_INDEX(SYSTEM_USER(),'@',1), "
               "tenanthistory.invoice_owner FROM tenanthistory, tenantinfo, buildings, apts, ? WHERE "
               "tenanthistory.id=? AND tenanthistory.tenantid=tenantinfo.id AND tenantinfo.aptid=apts.id AND "
               "buildings.id=apts.buildingid AND ?",
               line.recordId2, line.account, line.amount, line.period, line.tables, payment.ID, line.join);
}

// The rows and groups of the payments (each list led by 0, so never empty)
// and the selects of their two lines.
struct PaymentLists {
    std::vector<int> rows{0};
    std::vector<int> groups{0};
    std::vector<SqlFragment> credit;
    std::vector<SqlFragment> debit;
    bool grouped = false;
};

// Each payment once: a group's select covers all its rows.
PaymentLists paymentLists(const std::map<unsigned long, TRANSACTION>& payments, const PaymentLine& credit,
                          const PaymentLine& debit)
{
    PaymentLists lists;
    std::set<int> groups;
    for (const auto& [key, payment] : payments) {
        if (payment.group_id != 0) {
            // Payments 11 and 12 in group 5 and payment 13 without a group give groups {0, 5},
            // rows {0, 13} and two selects per side. Without this skip, group 5 would be selected
            // twice and its lines doubled.
            if (!groups.insert(payment.group_id).second)
                continue;
            lists.groups.push_back(payment.group_id);
            lists.grouped = true;
        } else {
            lists.rows.push_back(payment.ID);
        }
        lists.credit.push_back(paymentSelect(payment, credit));
        lists.debit.push_back(paymentSelect(payment, debit));
    }
    return lists;
}

// Has to run before insertLines: the new lines carry the same record type and record IDs and would
// be deleted along with the old ones.
void deleteLines(TransactionScope& scope, const PaymentLists& lists)
{
    if (lists.grouped)
        scope.run(sql("DELETE e FROM ExpenseEntry e,tenanthistory t INNER JOIN tenanthistory_group tg ON tg.id IN(?) "
                      "AND t.id=tg.tenanthistory_id WHERE recordtype=10 and recordid=t.id",
                      idList(lists.groups)));
    scope.run(sql("DELETE e FROM ExpenseEntry e,tenanthistory t WHERE recordtype=10 and (t.id IN (?) ) and "
                  "recordid=t.id",
                  idList(lists.rows)));
}

// Needs at least one payment in the lists, since both sides of the UNION ALL must hold a select.
// UNION ALL also keeps lines that are equal in every column, such as the two lines of a zero
// amount on one account, where a plain UNION would merge them.
void insertLines(TransactionScope& scope, const PaymentLists& lists)
{
    scope.run(sql("INSERT INTO ExpenseEntry (buildingid, unitid, recordid, recordtype, recordid2, chartid, "
                  "amount,`date`, CompanyID,period,changedby,invoice_owner) ? UNION ALL ?",
                  joined(lists.debit, " UNION ALL "), joined(lists.credit, " UNION ALL ")));
}

}  // namespace

const SqlFragment& creditAccountExpression()
{
    // The order of the branches counts: with PlusMinus=0, include_late=1 gives the building's
    // bankid and anything else gives 0, so the narrower test stands first. The static keeps the
    // expression built once, and callers get a reference to it.
    static const SqlFragment expression =
        accountExpression(trustedSql("c.credit_type"),
                          trustedSql(
                              "WHEN c.PlusMinus=-1 and c.include_late=0 THEN buildings.bankid"
                              " WHEN c.PlusMinus=0 and c.include_late=1 THEN buildings.bankid WHEN c.PlusMinus=0 "
                              "THEN 0 WHEN c.PlusMinus=1 and c.include_late=0 THEN buildings.bankid"
                              " WHEN c.PlusMinus=1 and c.include_late=1 THEN buildings.otherrecid"
                              " WHEN c.PlusMinus=1 and c.include_late=2 THEN buildings.rentrecid"));
    return expression;
}

const SqlFragment& debitAccountExpression()
{
    // Read together with the credit side: PlusMinus=1 with include_late=2 debits rentincomeid and
    // credits rentrecid, and PlusMinus=0 with include_late=0 gives account 0 on both sides, unless
    // a slot decides first.
    static const SqlFragment expression =
        accountExpression(trustedSql("c.debit_type"),
                          trustedSql("WHEN c.PlusMinus=-1 and c.include_late=0 THEN buildings.rentrecid"
                                     " WHEN c.include_late=1 THEN buildings.otherrecid WHEN c.PlusMinus=0 THEN 0"
                                     " WHEN c.PlusMinus=1 and c.include_late=0 THEN buildings.rentrecid"
                                     " WHEN c.PlusMinus=1 and c.include_late=1 THEN buildings.otherincomeid"
                                     " WHEN c.PlusMinus=1 and c.include_late=2 THEN buildings.rentincomeid"));
    return expression;
}

void releasePayments(TransactionScope& scope, const std::map<unsigned long, TRANSACTION>& payments, int depositId,
                     ReleasedPeriod period)
{
    PaymentLine credit = creditLine();
    PaymentLine debit = releasedDebitLine();
    // Must be set before paymentLists copies the period into the selects. A payment of 17 March
    // 2024 gets the period '2024-3-01' on both lines, while their date column stays 17 March.
    if (period == ReleasedPeriod::PaymentMonth)
        credit.period = debit.period =
            trustedSql("concat(year(tenanthistory.date), '-', month(tenanthistory.date), '-01')");
    const PaymentLists lists = paymentLists(payments, credit, debit);
    // The row list holds only payments without a group; members of a group are reached through
    // tenanthistory_group in the next statement.
    scope.run(sql("UPDATE TenantHistory SET DepositID = 0 WHERE ID IN (?)", idList(lists.rows)));
    if (lists.grouped)
        scope.run(sql("UPDATE TenantHistory,tenanthistory_group tg SET depositid = 0 WHERE "
                      "tg.tenanthistory_id=tenanthistory.id and tg.id IN (?)",
                      idList(lists.groups)));
    deleteLines(scope, lists);
    // Gives the payments that remain in the deposit its date and period. The released ones no
    // longer match, because their depositid is already 0.
    scope.run(sql("UPDATE tenanthistory t,deposits d,expenseentry e set e.date=d.date,e.period=d.period where "
                  "d.id=t.depositid and recordtype=10 and recordid=t.id and d.id=?",
                  depositId));
    insertLines(scope, lists);
}

void depositPayments(TransactionScope& scope, const std::map<unsigned long, TRANSACTION>& payments, int depositId)
{
    // The deposit's row must exist before the insert: without it the debit selects would join
    // nothing and only the credit lines would be written.
    const PaymentLists lists = paymentLists(payments, creditLine(), depositedDebitLine());
    // Comes before insertLines because the debit select finds the deposit through this column.
    scope.run(sql("UPDATE tenanthistory set depositid=? WHERE ID IN (?)", depositId, idList(lists.rows)));
    if (lists.grouped)
        scope.run(sql("UPDATE TenantHistory,tenanthistory_group tg SET depositid = ? WHERE "
                      "tg.tenanthistory_id=tenanthistory.id and tg.id IN (?)",
                      depositId, idList(lists.groups)));
    deleteLines(scope, lists);
    insertLines(scope, lists);
}

}  // namespace ht
