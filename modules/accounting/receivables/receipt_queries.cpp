/*
 * Builds the two SELECT statements that the receipt grid reads; nothing is run here. Both hold the
 * same test for a sale still owing and differ in grouping: one row per sale, or one per sale,
 * property and unit. Values and the ledger table's name go in through the ? marks, so the
 * arguments must stay in the order of the marks in the text.
 */
#include "modules/accounting/receivables/receipt_queries.h"

#include "core/accounting/entry_tables.h"
#include "core/records/sql_statement.h"

namespace accounting {

namespace {

// The same record types as kSalesLines and kDepositLines in sale_record.h; the two pairs must stay
// equal.
constexpr int kReceiptSaleLines = 7;
constexpr int kReceiptDepositLines = 6;

}  // namespace

// A sale is listed when it is not marked paid and more than 0.05 is open, or when this deposit
// holds it, whatever its state. With 100.00 sold and 99.97 received, 0.03 is open and the sale
// drops out. The LEFT JOIN leaves sum3 NULL for a sale the deposit does not hold, which the last
// condition relies on.
ht::SqlFragment receiptQuery(int company, int depositId, bool cashBasis)
{
    // RecordID2 != -1 leaves out the receivables line of each pair, which would otherwise cancel
    // the sales line. IFNULL is needed because a sum over no lines is NULL, and the comparison
    // would then drop the sale.
    return ht::sql(
        "SELECT (SELECT SUM(e1.amount) * -1 FROM ? e1 WHERE sales.ID = e1.RecordID AND e1.RecordType = ? AND "
        "e1.RecordID2 != -1 AND e1.companyid = ?) AS sum, (SELECT SUM(amount) * -1 FROM expenseentry WHERE "
        "expenseentry.recordid2 = sales.id AND expenseentry.recordtype = ? AND expenseentry.companyid = ? GROUP BY "
        "sales.id) AS sum2, "
        "SUM(e2.amount) * -1 AS sum3, ItemNumber, sales.`date` AS due_date, sales.`date`, sales.ID, e2.description, "
        "ARChartID, sales.BuildingID, sales.UnitID, sales.paid, sales.name, (SELECT SUM(t.amount) * -1 FROM "
        "tenanthistory t, sales_tenanthistory st WHERE st.sales_id = sales.id AND st.tenanthistory_id = t.id) AS "
        "sum4, sales_type, MAX(e2.reconciled) AS reconciled, MAX(e2.reconcile_date) AS reconcile_date FROM sales LEFT "
        "JOIN expenseentry e2 ON (e2.RecordID = ? AND e2.RecordID2 = sales.ID AND e2.RecordType = ?) WHERE "
        "sales.companyid = ? GROUP BY sales.ID HAVING (ABS(IFNULL(sum, 0) + IFNULL(sum4, 0) - IFNULL(sum2, 0)) > 0.05 "
        "AND paid = 0) OR sum3 IS NOT NULL",
        ht::entryLinesTable(cashBasis), kReceiptSaleLines, company, kReceiptDepositLines, company, depositId,
        kReceiptDepositLines, company);
}

// AND binds tighter than OR in the HAVING clause, so `ids` limits only the rows this deposit
// holds, not those still owing. It must give at least one value, as MySQL rejects an empty IN
// list.
ht::SqlFragment receiptSplitQuery(int company, int depositId, bool cashBasis, const ht::SqlFragment& ids)
{
    // The received sums are matched on property and unit as well. A sale of 60.00 on one unit and
    // 40.00 on another, with 60.00 received for the first, keeps only the second row.
    return ht::sql(
        "SELECT SUM(e1.amount) * -1 AS sum, (SELECT SUM(amount) * -1 FROM expenseentry WHERE expenseentry.recordid2 = "
        "sales.id AND expenseentry.recordtype = ? AND expenseentry.companyid = ? AND e1.buildingid = "
        "expenseentry.buildingid AND e1.unitid = expenseentry.unitid GROUP BY sales.id) AS sum2, (SELECT "
        "SUM(e2.amount) FROM expenseentry e2 WHERE (e2.RecordID = ? AND e2.RecordID2 = sales.ID AND e2.RecordType = ? "
        "AND e2.buildingid = e1.buildingid AND e2.unitid = e1.unitid)) * -1 AS sum3, ItemNumber, sales.`date` AS "
        "due_date, sales.`date`, sales.ID, sales.paid, (SELECT SUM(t.amount) * -1 FROM tenanthistory t, "
        "sales_tenanthistory st WHERE st.sales_id = sales.id AND tenanthistory_id = t.id) AS sum4, sales_type, "
        "e1.buildingid, e1.unitid FROM sales LEFT JOIN ? e1 ON sales.ID = e1.RecordID AND e1.RecordType = ? AND "
        "e1.RecordID2 != -1 AND e1.companyid = ? WHERE sales.companyid = ? GROUP BY sales.ID, e1.buildingid, "
        "e1.unitid HAVING (ABS(IFNULL(sum, 0) + IFNULL(sum4, 0) - IFNULL(sum2, 0)) > 0.05 AND paid = 0) OR sum3 IS "
        "NOT NULL AND sales.id IN (?)",
        kReceiptDepositLines, company, depositId, kReceiptDepositLines, ht::entryLinesTable(cashBasis),
        kReceiptSaleLines, company, company, ids);
}

}  // namespace accounting
