/*
 * Fetches the open ledger lines of a bank account and folds them into list rows. Constant select
 * fragments share one set of column names; load() joins them with UNION ALL under common
 * conditions, while reread() picks the one for a row's record type and narrows it to that row.
 * Both drop the session's remembered query first and pass what they find through
 * readReconcileRow(), which also settles the row's kind. A column changed in one select has to
 * change in the others too, at the same position.
 */
#include "modules/accounting/reconciliation/reconcile_items.h"

#include "core/accounting/invoice_text_sql.h"
#include "core/db/dbperm.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <algorithm>

namespace accounting {

namespace {

// Each part of the list gives the same columns; IsGroup tells a tenant row
// that stands for a group of transactions from one that stands for one.
// A payment row that carries a line's text names what it pays as a cheque's
// stub does: the first invoice it pays by that invoice's own text. Its bank
// lines copy the lines they balance (a tax line among them), and the row
// sums them all.
ht::SqlFragment paymentSelect()
{
    // Tied to the outer payments row: among the payment's type 1 lines with a positive second
    // record id, the one with the lowest line id. LIMIT 1 keeps it to a single value.
    const ht::SqlFragment invoice = ht::trustedSql(
        "(SELECT p.RecordID2 FROM expenseentry p WHERE p.RecordType = 1 AND p.RecordID = payments.ID AND p.RecordID2 > "
        "0 ORDER BY p.ID LIMIT 1)");
    // An empty line text stays empty. Otherwise NULLIF turns an empty candidate into NULL and
    // IFNULL moves on to the next: the two invoice texts in turn, then the line's own. The select
    // ends inside the join condition, so the caller adds the WHERE, and the GROUP BY that SUM
    // needs.
    return ht::sql(
        "SELECT Expenseentry.ID, SUM(Expenseentry.Amount) as Amount, IF(Expenseentry.Description = '', '', "
        "IFNULL(NULLIF(?, ''), IFNULL(NULLIF(?, ''), Expenseentry.Description))) AS Description, Payments.Name as "
        "Payee, Payments.ItemNumber, payments.`date` as Date1, expenseentry.RecordID, expenseentry.RecordType, 0 AS "
        "IsGroup FROM expenseentry INNER JOIN payments ON expenseentry.recordID = payments.id AND payments.voided=0 AND "
        "expenseentry.recordtype in(1,9) ",
        ht::sql(ht::kInvoiceTextSql, invoice), ht::sql(ht::kWaitingInvoiceTextSql, invoice));
}
const ht::SqlFragment kPaymentSelect = paymentSelect();
// The one select without a SUM: each ledger line is a row of its own, so load() tests its sign in
// the WHERE part and not with HAVING.
const ht::SqlFragment kInvoiceLineSelect = ht::trustedSql(
    "SELECT Expenseentry.ID, Expenseentry.Amount, Expenseentry.Description, Invoices.Name as Payee, "
    "Invoices.ItemNumber, expenseentry.`date` as Date1, expenseentry.RecordID, expenseentry.RecordType, 0 AS IsGroup "
    "FROM expenseentry INNER JOIN invoices ON expenseentry.recordID = invoices.id AND expenseentry.recordtype=3 ");
// Both callers group by the line id, so the SUM covers a single line and two lines of one journal
// entry stay two rows.
const ht::SqlFragment kJournalSelect = ht::trustedSql(
    "SELECT Expenseentry.ID, SUM(Expenseentry.Amount) AS Amount, Expenseentry.Description, generalledger.memo as "
    "Payee, generalledger.ItemNumber, expenseentry.`date` as Date1, expenseentry.RecordID, expenseentry.RecordType, "
    "0 AS IsGroup FROM expenseentry INNER JOIN generalledger ON expenseentry.recordID = generalledger.id AND "
    "expenseentry.recordtype=4 ");
// Grouped by invoice, so the row sums the invoice's type 5 lines and its ID is that of just one of
// them. That is why reread() finds the row by record id.
const ht::SqlFragment kInvoiceCreditSelect = ht::trustedSql(
    "SELECT Expenseentry.ID, SUM(Expenseentry.Amount) AS Amount, Expenseentry.Description, Invoices.Name as Payee, "
    "Invoices.ItemNumber, expenseentry.`date` as Date1, expenseentry.RecordID, expenseentry.RecordType, 0 AS IsGroup "
    "FROM expenseentry INNER JOIN invoices ON expenseentry.recordID = invoices.id AND expenseentry.recordtype=5 ");
// The LEFT JOIN keeps transactions that belong to no group. A grouped one takes the group's id as
// ID, so the grouping folds its members into one row; RecordID still names a single transaction.
const ht::SqlFragment kTenantSelect = ht::trustedSql(
    "SELECT IFNULL(tg.id,t.ID) as ID, SUM(Expenseentry.Amount) AS Amount, Expenseentry.Description, "
    "concat(u.name,'-',bld.name,' ',per.lastname) as Payee, ifnull(chequenum,expenseentry.recordid) AS ItemNumber, "
    "expenseentry.`date` as Date1, expenseentry.RecordID, expenseentry.RecordType, tg.id IS NOT NULL AS IsGroup "
    "FROM expenseentry INNER JOIN tenanthistory as t ON t.ID = expenseentry.RecordID LEFT JOIN tenanthistory_group "
    "tg ON tg.tenanthistory_id=t.id LEFT JOIN people as per ON t.occupantid = per.id LEFT JOIN tenantinfo as ti ON "
    "t.tenantid = ti.id LEFT JOIN apts as u ON expenseentry.unitid=u.id LEFT JOIN buildings as bld ON "
    "expenseentry.buildingid = bld.id ");
// A group and a single transaction of the same number are different rows.
const ht::SqlFragment kTenantGrouping = ht::trustedSql(" GROUP BY tg.id IS NULL, IFNULL(tg.id,t.id) ");

// A deposit's own lines and the tenant payments deposited in it, as one row
// per deposit and second record id (-1 for the payments).
ht::SqlFragment depositItemsPart(const ht::SqlFragment& depositCondition, const ht::SqlFragment& paymentCondition)
{
    // Tenant payments are dressed up as lines of the deposit (type 6, second record id -1) so that
    // the outer GROUP BY gathers them. For example, own lines of 100 with second record id 0 and
    // payments of 300 and 200 give two rows, 100 and 500. The conditions go inside, before the
    // sums; the second one must bring its own WHERE, as that FROM has none.
    return ht::sql("SELECT ID,sum(Amount) AS Amount, Description, Payee, ItemNumber,`date1`, RecordID, RecordType, 0 "
                   "AS IsGroup FROM (SELECT deposits.ID, Expenseentry.Amount, Expenseentry.Description, deposits.memo "
                   "as Payee, deposits.ItemNumber, deposits.`date` as Date1, expenseentry.RecordID, "
                   "expenseentry.RecordType,recordid2 FROM expenseentry INNER JOIN deposits ON expenseentry.recordID = "
                   "deposits.id AND expenseentry.recordtype=6 ? UNION ALL SELECT deposits.ID, Expenseentry.Amount, "
                   "Expenseentry.Description, deposits.memo as Payee, deposits.ItemNumber, deposits.`date` as Date1, "
                   "deposits.ID AS RecordID, 6 AS recordtype, -1 AS recordid2 FROM (expenseentry,deposits) ? AND "
                   "expenseentry.recordtype=10 AND deposits.id=expenseentry.recordid2) q GROUP BY RecordID, CASE WHEN "
                   "recordtype=0 THEN id ELSE recordid2 END ",
                   depositCondition, paymentCondition);
}

ReconcileRow readReconcileRow(const CRow& row)
{
    ReconcileRow read;
    read.itemId = row("ID").intVal();
    read.amount = row("Amount").doubleVal();
    read.description = row("Description").str();
    read.payee = row("Payee").str();
    read.itemNumber = row("ItemNumber").str();
    read.date = row("Date1").str();
    read.recordId = row("RecordID").intVal();
    read.recordType = row("RecordType").intVal();
    read.kind = reconcileKind(read.recordType, row("IsGroup").intVal() != 0);
    return read;
}

}  // namespace

// The group flag counts for type 10 alone. Every type other than 6 and 10 becomes a ledger line,
// since those selects return an expenseentry id as ID.
ReconcileItemKind reconcileKind(int recordType, bool group)
{
    if (recordType == 6)
        return ReconcileItemKind::Deposit;
    if (recordType == 10)
        return group ? ReconcileItemKind::TenantGroup : ReconcileItemKind::TenantTransaction;
    return ReconcileItemKind::LedgerLine;
}

ReconcileItems::ReconcileItems(DBPERM& session) : m_session(session) {}

std::vector<ReconcileRow> ReconcileItems::load(int accountId, int sign, const COleDateTime& statementDate,
                                               int companyId)
{
    std::vector<ReconcileRow> rows;
    if (accountId <= 0)
        return rows;
    // A line is open as long as its mark is not 2, the value of kReconciledWithBank.
    ht::SqlConditions lines;
    lines.add(ht::sql("ExpenseEntry.ChartID = ? AND expenseentry.Reconciled != 2 AND ExpenseEntry.CompanyID=?",
                      accountId, companyId));
    // The bound is on the ledger line's own date and includes the statement day, while payment and
    // deposit rows show the date of their document.
    if (statementDate.GetStatus() == COleDateTime::valid)
        lines.add(ht::sql("expenseentry.`date` <= ?", ht::date(statementDate)));
    const ht::SqlFragment where = lines.where();
    // The sign is tested in two forms, one for single lines and one for sums. With sign 0 both
    // stay empty and add nothing to the query.
    ht::SqlFragment lineFilter;
    ht::SqlFragment groupFilter;
    if (sign < 0) {
        lineFilter = ht::trustedSql(" AND ExpenseEntry.Amount < 0 ");
        // HAVING runs after the grouping. A payment with lines of -150 and 50 is thus one cheque
        // row of -100, where a test on each line would have torn it apart. A sum of exactly zero
        // is in neither signed list.
        groupFilter = ht::trustedSql(" HAVING amount < 0 ");
    } else if (sign > 0) {
        lineFilter = ht::trustedSql(" AND ExpenseEntry.Amount > 0 ");
        groupFilter = ht::trustedSql(" HAVING amount > 0 ");
    }
    // UNION ALL keeps rows that happen to be equal. The joins fix the record type of each part, so
    // the CASE comes down to the second record id: it splits a payment into one row per such id,
    // and as a bare condition it drops invoice lines where the id is 0. Tenant payments with a
    // positive second record id are left out of the last part because the deposit part already
    // sums them. The ORDER BY sorts the whole union.
    const ht::SqlFragment query = ht::sql(
        "? ? GROUP BY payments.id, CASE WHEN expenseentry.recordtype=0 THEN expenseentry.id ELSE "
        "expenseentry.recordid2 END ? "
        "UNION ALL ? ? AND CASE WHEN expenseentry.recordtype=0 THEN expenseentry.id ELSE expenseentry.recordid2 END ? "
        "UNION ALL ? ? GROUP by expenseentry.id ? "
        "UNION ALL ? ? GROUP BY invoices.id,expenseentry.recordtype>0,expenseentry.recordtype=0 ? "
        "UNION ALL ? ? "
        "UNION ALL ? ? AND expenseentry.recordtype=10 AND expenseentry.recordid2 <= 0 ? ? "
        "ORDER BY Date1,recordtype,itemnumber ASC",
        kPaymentSelect, where, groupFilter, kInvoiceLineSelect, where, lineFilter, kJournalSelect, where, groupFilter,
        kInvoiceCreditSelect, where, groupFilter, depositItemsPart(where, where), groupFilter, kTenantSelect, where,
        kTenantGrouping, groupFilter);

    // Another list's load or a refresh of the same list must see the rows as they are now.
    m_session.ForgetLastQuery();
    CResultSet result = m_session.MakeResultSet(query);
    // A negative row count would turn into a huge size_t, so it is raised to 0 first.
    rows.reserve(size_t(std::max(0, result.GetRowCount())));
    while (const CRow row = result.GetNextRow())
        rows.push_back(readReconcileRow(row));
    return rows;
}

// Finds the row by its record type, ids and kind, and writes to it only once a record has been
// read. Date, sign and company are not tested: a document whose sum changed sign is still Found,
// with the new amount.
ReconcileItems::Reread ReconcileItems::reread(ReconcileRow& row, int accountId)
{
    const ht::SqlFragment open = ht::sql(" expenseentry.chartid = ? AND expenseentry.reconciled != 2 ", accountId);
    ht::SqlFragment query;
    switch (row.recordType) {
    case 1:
    case 9:
        // The payment's lines of the row's second record id, as the list groups them.
        query = ht::sql("? WHERE expenseentry.recordid = ? AND expenseentry.recordid2 = (SELECT recordid2 FROM "
                        "expenseentry WHERE ID = ?) AND ? GROUP BY payments.id",
                        kPaymentSelect, row.recordId, row.itemId, open);
        break;
    // The row stands for one ledger line, so its item id is enough to find it.
    case 3: query = ht::sql("? WHERE ExpenseEntry.ID = ? AND ?", kInvoiceLineSelect, row.itemId, open); break;
    case 4:
        query = ht::sql("? WHERE ExpenseEntry.ID = ? AND ? GROUP BY expenseentry.id", kJournalSelect, row.itemId, open);
        break;
    case 5:
        query = ht::sql("? WHERE ExpenseEntry.RecordID = ? AND ? GROUP BY invoices.id", kInvoiceCreditSelect,
                        row.recordId, open);
        break;
    case 6:
        // The first condition continues a join's ON and starts with AND; the second opens the
        // WHERE of its select.
        query = depositItemsPart(ht::sql(" AND expenseentry.recordid = ? AND ?", row.recordId, open),
                                 ht::sql(" WHERE expenseentry.recordid2 = ? AND ?", row.recordId, open));
        break;
    case 10:
        // Group 7 and transaction 7 are told apart by the kind. A transaction that has since been
        // put into a group no longer matches as a single one and comes back as Gone.
        query = ht::sql("? WHERE expenseentry.recordtype=10 AND expenseentry.recordid2 <= 0 AND ? AND ? ?",
                        kTenantSelect,
                        row.kind == ReconcileItemKind::TenantGroup ? ht::sql("tg.id = ?", row.itemId)
                                                                   : ht::sql("t.id = ? AND tg.id IS NULL", row.itemId),
                        open, kTenantGrouping);
        break;
    default: return Reread::Failed;
    }
    // The same row read twice must reach the server both times.
    m_session.ForgetLastQuery();
    CResultSet result = m_session.MakeResultSet(query);
    // A failed read must not look like an empty one: Gone makes the list remove the row, Failed
    // leaves it standing.
    if (!result)
        return Reread::Failed;
    const CRow found = result.GetNextRow();
    if (!found)
        return Reread::Gone;
    // The kind says what the item id names, so the one the row came with is put back after the
    // refill.
    const ReconcileItemKind kind = row.kind;
    row = readReconcileRow(found);
    row.kind = kind;
    return Reread::Found;
}

}  // namespace accounting
