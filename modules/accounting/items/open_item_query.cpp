/*
 * Writes the single SELECT behind the list of existing documents. A select per kind joins the
 * documents to their lines and names its columns alike, so one shared ending can group by
 * document, filter and sort, and one reader can fill the grid. The property limit is worked out
 * first because the deposit select needs it inside, while the other kinds meet it in the shared
 * filter. An unknown kind comes back as an empty fragment, which the caller must test before
 * running it.
 */
#include "modules/accounting/items/open_item_query.h"

#include "core/accounting/entry_tables.h"
#include "core/db/dbperm.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/invoice_record.h"

#include <vector>

namespace accounting {

namespace {

// The documents of the kind with their lines, before the filter.
ht::SqlFragment kindSelect(int kind, int company, bool cashAccounting, const ht::SqlFragment& propertyLimit)
{
    // Each select has to end where GROUP BY can follow, and has to offer a table or subquery
    // called t with an ID and a date, because openItemQuery appends its ending directly.
    switch (kind) {
    // Lines of 40.00 and 60.00 on two properties become one row of 100.00 marked 'Multiple'; with
    // a single property its name is shown. A payment without lines stays in the list, since the
    // test on recordid2 applies only where a line was joined.
    case kPaymentItems:
        return ht::sql("SELECT t.`date`, ItemNumber, sum(e.amount) as amount, t.Name, t.ID,t.buildingid,IF(count("
                       "distinct b.id)>1,'Multiple',b.name) as building FROM Payments t LEFT JOIN expenseentry e ON "
                       "e.recordtype in (1) and e.recordid =t.id LEFT JOIN buildings b ON b.id=e.buildingid  LEFT JOIN "
                       "chartofaccounts c ON c.companyid  IN (?,0) and c.id = e.chartid WHERE IF(e.id is not null, "
                       "e.recordid2 != -1, 1) AND t.companyid in (?,0) and t.payment_type IN(0,2,3)",
                       company, company);
    // The table and the line type both follow the accounting basis and must change together, or
    // the join finds no lines. An invoice without a matching line is admitted by its own company;
    // one with a line has had the company checked in the join.
    case kVendorInvoiceItems:
        // On the cash basis an invoice's lines wait outside the ledger until it is paid.
        return ht::sql("SELECT t.`date`, ItemNumber, sum(e.amount*1) as amount, t.Name, t.ID,t.buildingid,IF(count("
                       "distinct b.id)>1,'MUL',b.name) as building,e.recordid2 FROM Invoices t LEFT JOIN ? e ON "
                       "e.companyid IN (?) AND e.recordtype = ? and e.recordid =t.id LEFT JOIN buildings b ON "
                       "b.id=e.buildingid  LEFT JOIN chartofaccounts c ON c.companyid IN (?,0) and c.id = e.chartid "
                       "WHERE IF(e.id IS NULL,t.companyid=?,1) AND (recordid2 IS NULL OR recordid2 not in (-1,-3)) ",
                       ht::entryLinesTable(cashAccounting), company,
                       cashAccounting ? kPendingInvoiceLines : kVendorInvoiceLines, company, company);
    // Only positive lines are summed, because the two sides of a journal entry cancel out: 100 and
    // -100 would show 0, and this shows 100. The memo takes the place of the name, so the text
    // search covers it.
    case kJournalItems:
        return ht::sql("SELECT t.`date`, ItemNumber, sum(e.amount) as amount, t.ID, t.Memo as Name,t.buildingid,IF("
                       "count(distinct b.id)>1,'MUL',b.name) as building FROM GeneralLedger t LEFT JOIN expenseentry e "
                       "ON t.ID=e.recordid AND e.recordtype=4 and amount >0 LEFT JOIN buildings b ON b.id=e.buildingid "
                       " WHERE t.CompanyID IN (?,0)",
                       company);
    // UNION ALL keeps equal lines apart, where a plain UNION would merge them and lower the sum:
    // an own line of 50 and two payments of 100 must give 250. The result carries -5 instead of a
    // property, so the later filter cannot judge it; the property limit therefore goes into both
    // halves, and is empty for a user without one.
    case kDepositItems:
        // A deposit's own lines and the tenant payments deposited with it.
        return ht::sql("SELECT t.`date`, ItemNumber, NULL AS Name, SUM(CASE WHEN t.id=recordid AND recordtype in (6) "
                       "and recordid2<0 THEN amount WHEN t.id=recordid2 and recordtype=10 THEN amount ELSE 0 END) as "
                       "amount, t.ID, -5 as buildingid,IF(count(distinct b.id)>1,'MUL',b.name) as building FROM "
                       "(SELECT t.id,t.`date`,itemnumber,NULL as name, e.amount,e.recordtype,e.recordid,e.recordid2,"
                       "e.buildingid FROM Deposits t LEFT JOIN expenseentry e ON e.recordtype in (6) and e.recordid2<0 "
                       "AND t.id=e.recordid WHERE ? t.CompanyID IN (?,0) UNION ALL SELECT t.id,t.`date`,itemnumber,"
                       "NULL as name, e.amount,e.recordtype,e.recordid,e.recordid2,e.buildingid FROM expenseentry e, "
                       "Deposits t WHERE ? t.CompanyID IN (?,0) AND e.recordtype=10 AND e.recordid2=t.id ) t LEFT "
                       "JOIN buildings b ON b.id=t.buildingid",
                       propertyLimit, company, propertyLimit, company);
    // The test on the line's company comes after the joins, so an order with no matching line is
    // not listed.
    case kPurchaseOrderItems:
        return ht::sql("SELECT t.`date`, ItemNumber, SUM(e.Amount) as amount, t.Name, t.ID,t.buildingid,IF(count("
                       "distinct b.id)>1,'MUL',b.name) as building FROM purchaseorders t LEFT JOIN ExtraExpenseEntry "
                       "e ON (t.ID = e.RecordID AND e.RecordType IN (3) AND RecordID2 != -1 ) INNER JOIN "
                       "ChartOfAccounts ON ChartOfAccounts.ID = t.APChartID AND ChartOfAccounts.CompanyID IN(?,0) "
                       "LEFT JOIN buildings b ON b.id=e.buildingid WHERE e.companyid=?",
                       company, company);
    // The sign is turned for display, so lines adding up to -100 show as 100. Sales holds two
    // kinds of document: sales_type 0 is listed here and 1 under the distributed cheques.
    case kSalesInvoiceItems:
        return ht::sql("SELECT t.`date`, ItemNumber, sum(e.amount*-1) as amount, t.Name, t.ID,t.buildingid,IF(count("
                       "distinct b.id)>1,'MUL',b.name) as building FROM Sales t LEFT JOIN expenseentry e ON "
                       "t.ID=e.recordid AND e.recordtype=7 and e.companyid in (?) AND e.recordid2!= -1 LEFT JOIN "
                       "buildings b ON b.id=e.buildingid   WHERE (t.companyid IN (?) OR e.id IS NOT NULL) AND "
                       "sales_type=0",
                       company, company);
    // Payment type 1 is the one taken here, and the payments kind leaves it out. Standing in the
    // ON of an inner join, the test filters just as it would in WHERE. The property is the
    // payment's own, not that of its lines.
    case kPayrollItems:
        return ht::sql("SELECT t.`date`, ItemNumber, SUM(ExpenseEntry.Amount) as amount, t.Name, t.ID,t.buildingid,"
                       "IF(count(distinct b.id)>1,'MUL',b.name) as building FROM payments t LEFT JOIN ExpenseEntry ON "
                       "(t.ID = ExpenseEntry.RecordID AND ExpenseEntry.RecordType IN (9) AND RecordID2 != -1 ) LEFT "
                       "JOIN buildings b ON b.id=t.buildingid INNER JOIN payroll_entry ON payroll_entry.payment_id = "
                       "t.id AND payroll_entry.company_id = ? and payment_type = 1",
                       company);
    // The two amounts are subqueries because e2 is joined just to find the cheque through its
    // lines' company: summing over that join would count the tenant payments once for every line.
    // IFNULL is needed on both, since NULL plus a number is NULL.
    case kDistributedChequeItems:
        // The cheque's lines and the tenant payments it was distributed to; no property.
        return ht::sql("SELECT t.`date`, ItemNumber, IFNULL((select SUM(e1.Amount)*-1 FROM (expenseentry e1, "
                       "chartofaccounts) where e1.recordtype in (7) and e1.recordid2 != -1 and e1.recordid =t.id and "
                       "chartofaccounts.companyid IN (?,0) and chartofaccounts.id = e1.chartid),0)+IFNULL((select "
                       "sum(amount)*-1 from tenanthistory ti,sales_tenanthistory s where ti.id=s.tenanthistory_id and "
                       "sales_id=t.id),0) as amount, t.Name, t.ID,t.buildingid FROM Sales t LEFT JOIN expenseentry e2 "
                       "ON t.ID=e2.recordid AND e2.recordtype=7 and e2.companyid in (?) WHERE (t.companyid IN (?) OR "
                       "e2.id IS NOT NULL) and sales_type=1",
                       company, company, company);
    // The company is that of the property, reached from the tenant through the unit. These are all
    // inner joins, so an invoice is listed only when it has items, a primary person, a unit and a
    // property of that company.
    case kTenantInvoiceItems:
        return ht::sql("SELECT t.`date`, ItemNumber, p.lastname as Name, sum(th.amount) as amount, t.ID, "
                       "a.buildingid,IF(count(distinct b.id)>1,'MUL',b.name) as building FROM tenanthistory "
                       "th,tenant_invoices t,people p, tenantinfo tinfo, apts a,tenant_invoice_items tii,buildings b "
                       "WHERE th.id=tii.recordid2 and t.id=tii.recordid and tinfo.id=t.tenantid and tinfo.id=p.tenantid "
                       "and p.type='Primary' and a.id=tinfo.aptid and b.id=a.buildingid and b.companyid=?",
                       company);
    default: return ht::SqlFragment();
    }
}

}  // namespace

ht::SqlFragment openItemQuery(const DBPERM& session, const OpenItemFilter& filter)
{
    const LISTACCESS& properties = session.listPerms[ht::kPropertiesList];
    const bool limited = !properties.all;
    const ht::SqlFragment permitted = limited ? ht::permittedIds(properties) : ht::SqlFragment();
    const ht::SqlFragment select = kindSelect(filter.kind, filter.company, filter.cashAccounting,
                                              limited ? ht::sql(" e.BuildingID IN (?) AND ", permitted)
                                                      : ht::SqlFragment());
    if (select.isEmpty())
        return select;

    ht::SqlConditions conditions;
    // The period counts only when both ends are valid. It adds to the user's dates and does not
    // replace them: a period of January to March with a start of 10 February leaves 10 February to
    // 31 March, both days included.
    if (!filter.allPeriods && filter.periodStart.GetStatus() == COleDateTime::valid
        && filter.periodEnd.GetStatus() == COleDateTime::valid)
        conditions.add(ht::sql("`date` BETWEEN ? AND ?", ht::date(filter.periodStart), ht::date(filter.periodEnd)));
    if (filter.from.GetStatus() == COleDateTime::valid)
        conditions.add(ht::sql("`date` >= ?", ht::date(filter.from)));
    if (filter.to.GetStatus() == COleDateTime::valid)
        conditions.add(ht::sql("`date` <= ?", ht::date(filter.to)));
    // -5 is the mark of the deposit select, whose lines were already limited inside it. Without
    // this exception a limited user would see no deposits.
    if (limited)
        conditions.add(ht::sql("(Buildingid=-5 OR BuildingID IN (?))", permitted));
    // Typing 12 searches for %12%, which finds number INV-12, id 312 and an amount of 120.00
    // alike. Empty text adds no condition.
    if (!filter.text.isEmpty()) {
        // The typed text is bound as a value; its '%' and '_' match as they do in LIKE.
        const QString pattern = QLatin1Char('%') + filter.text + QLatin1Char('%');
        conditions.add(ht::sql("(Name like ? or ItemNumber like ? OR t.id like ? OR Amount like ?)", pattern, pattern,
                               pattern, pattern));
    }
    // The filter is on the grouped rows: their amount is a sum.
    const ht::SqlFragment having = conditions.isEmpty() ? ht::SqlFragment() : ht::sql("HAVING ?", conditions.all());
    // Grouping folds the joined lines into one row per document, and HAVING can then test the
    // summed amount, which WHERE could not. Without conditions the second placeholder is empty, so
    // no bare HAVING is left. The newest date comes first, and the item number orders documents of
    // the same day.
    return ht::sql("? GROUP BY t.ID ? ORDER BY t.`date` DESC, ItemNumber DESC", select, having);
}

}  // namespace accounting
