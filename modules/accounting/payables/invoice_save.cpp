/*
 * Writes one vendor invoice to the database, sends it to the approval tables instead, or archives
 * and deletes it, each in a transaction of its own. The header goes first because its id keys the
 * rest; stored lines, taxes and links are then deleted and inserted anew from the record passed
 * in. The steps are chained by &&, so the first failure skips the rest and the scope is marked
 * failed before it is ended. A save and a submission share the header columns, the line writer and
 * the closing step, and differ in the tables and record types they use.
 */
#include "modules/accounting/payables/invoice_save.h"

#include "controls/entry/entry_period.h"
#include "core/accounting/accounting_month.h"
#include "core/accounting/entry_tables.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/posting/line_taxes.h"

namespace accounting {

namespace {

// Rows of this type stored under the invoice's id are deleted with its own lines, on a save as
// well as on a removal.
constexpr int kRemovedWithInvoice = 5;
// In rows of this type recordid2 holds the id of the invoice paid; the account change and the
// removal below find the payments by it.
constexpr int kPaymentLines = 1;

// Must agree with the table chosen by entryLinesTable(pending): the deletes look for each type in
// its own table.
int lineType(bool pending) { return pending ? kPendingInvoiceLines : kVendorInvoiceLines; }

// The purchase orders the invoice's stored lines receive, from either table.
ht::SqlFragment receivedOrders(int invoiceId)
{
    // An invoice's lines lie in one table or the other, depending on the company's setting when it
    // was last saved, so both are searched. The result comes from the stored lines: a caller has
    // to use it while they exist.
    return ht::sql("SELECT recordid2 FROM expenseentry WHERE recordtype = ? AND recordid = ? AND recordid2 > 0 UNION "
                   "SELECT recordid2 FROM extraexpenseentry WHERE recordtype = ? AND recordid = ? AND recordid2 > 0",
                   kVendorInvoiceLines, invoiceId, kPendingInvoiceLines, invoiceId);
}

// Links of the invoice's stored lines to the purchase-order lines they receive.
ht::SqlFragment deleteOrderLinks(int invoiceId)
{
    // The link's invoice_id is the id of an expenseentry line, not of the invoice header, so the
    // links are found by joining the lines. Run after the lines are deleted, this would match
    // nothing and leave the links behind.
    return ht::sql(
        "DELETE purchaseorder_invoice FROM purchaseorder_invoice, expenseentry e WHERE invoice_id = e.id AND "
        "e.recordid = ?",
        invoiceId);
}

// The posting date after the "end_of_month" rule: the lines carry it as it is, the header its month.
COleDateTime postingDay(DBPERM& session, const VendorInvoice& invoice)
{
    return ht::entry::linePeriod(&session, invoice.date, invoice.postingDate);
}

// With a posting day of 31 March the lines keep 31 March and the header gets 1 March.
COleDateTime invoicePeriod(DBPERM& session, const VendorInvoice& invoice)
{
    return ht::firstOfMonth(postingDay(session, invoice));
}

// The header's columns, alike in invoices and invoice_confirm.
ht::SqlFragment headerColumns(DBPERM& session, const VendorInvoice& invoice)
{
    // The text fits both INSERT ... SET and UPDATE ... SET, and the arguments must stay in the
    // order of the placeholders. An empty number is stored as NULL because a unique key admits
    // many NULLs, while two empty strings would collide as duplicates.
    return ht::sql(
        "companyid = ?, VendorID = ?, Address = ?, `date` = ?, BuildingID = ?, UnitID = ?, APChartID = ?, "
        "ItemNumber = ?, ShipVia = ?, Name = ?, Paid = ?, discount_date = ?, due_date = ?, discount_amount = ?, "
        "period = ?, tax_id = ?",
        invoice.companyId, invoice.vendorId, invoice.address, ht::date(invoice.date), invoice.buildingId,
        invoice.unitId, invoice.apAccountId,
        invoice.itemNumber.isEmpty() ? ht::trustedSql("NULL") : ht::sqlText(invoice.itemNumber), invoice.shipVia,
        invoice.name, invoice.paid, ht::date(invoice.discountDate, ht::NullDate::AsEmpty),
        ht::date(invoice.dueDate, ht::NullDate::AsEmpty), ht::money(invoice.discountAmount),
        ht::date(invoicePeriod(session, invoice)), invoice.taxId);
}

// Where a save puts the lines and their taxes, under which record type.
struct LinePlace {
    ht::SqlFragment lines;
    int recordType;
    // The tax detail goes to a separate table, keyed like the lines by record type and record id.
    ht::SqlFragment taxes;
    bool linksOrders;  // the received purchase-order lines are linked to the invoice
};

// Tax rows share expenseentry_tax whether or not the lines are pending, so the record type alone
// tells the two apart there. Pending lines get no order links: the link insert reads expenseentry,
// where they are not.
LinePlace invoicePlace(bool pending)
{
    return {ht::entryLinesTable(pending), lineType(pending), ht::trustedSql("expenseentry_tax"), !pending};
}

// A submission's lines go to the pending tables whatever the company's accounting basis.
// Submission 7 and invoice 7 can both exist, and their own record type keeps their lines apart.
LinePlace approvalPlace()
{
    return {ht::entryLinesTable(true), kApprovalInvoiceLines, ht::entryTaxesTable(true), false};
}

// Inserts the lines, then their taxes, then the order links, in a scope inside the caller's. The
// caller must have cleared the old rows first, since nothing is deleted or compared here. An
// invoice without lines succeeds and writes nothing.
bool writeLines(DBPERM& session, int invoiceId, const VendorInvoice& invoice, const LinePlace& place)
{
    const std::vector<EXPENSEENTRY>& lines = invoice.lines;
    if (lines.empty())
        return true;
    const ht::SqlFragment& table = place.lines;
    const int type = place.recordType;
    const COleDateTime period = postingDay(session, invoice);
    const QString user = session.GetUser();
    std::vector<ht::SqlFragment> values;
    // The values follow the column list of the insert below one for one, so a new column needs a
    // change in both places. Some names differ: grid_number is stored as tax_type and grid_value1
    // as tax_amount.
    for (const EXPENSEENTRY& line : lines)
        values.push_back(ht::sql("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", invoiceId, type,
                                 line.recordid2, line.chartid, ht::money(line.amount), ht::date(invoice.date),
                                 line.companyid, ht::date(period), line.buildingid, line.unitid, user, line.description,
                                 line.cam, line.jobid, line.grid_number, ht::money(line.grid_value1),
                                 line.extraexpenseentry_id, ht::money(line.unitprice), ht::money(line.quantity),
                                 line.itemid));
    ht::TransactionScope scope(session);
    // All lines go in with one statement: two lines give two bracketed groups, joined by a comma,
    // after VALUES.
    if (!scope.run(
            ht::sql("INSERT INTO ? (recordid, recordtype, recordid2, chartid, amount, `date`, companyid, period, "
                    "buildingid, unitid, changedby, description, cam, jobid, tax_type, tax_amount, "
                    "extraexpenseentry_id, unitprice, quantity, itemid) VALUES ?",
                    table, ht::joined(values, ", "))))
        return false;

    // recordid2 can name a purchase order or mark a special kind of line; the predicate is false
    // for the two kinds of marked line it names.
    if (!writeLineTaxes(scope, table, place.taxes, type, invoiceId, lines,
                        [](const EXPENSEENTRY& line) {
                            return line.recordid2 != kTaxLine && line.recordid2 != kPaidAtPurchaseLine;
                        }))
        return false;
    // A multi-row insert does not hand back the id of each line, so the links select them from the
    // table just written. extraexpenseentry_id is the purchase-order line that the invoice line
    // receives.
    if (place.linksOrders
        && !scope.run(ht::sql("INSERT INTO purchaseorder_invoice (invoice_id, purchase_id) SELECT id, "
                              "extraexpenseentry_id FROM expenseentry WHERE recordtype = ? AND recordid = ? AND "
                              "recordid2 > 0",
                              type, invoiceId)))
        return false;
    return scope.commit();
}

}  // namespace

InvoiceSave::InvoiceSave(DBPERM& session) : m_session(session) {}

InvoiceSave::Result InvoiceSave::save(const VendorInvoice& invoice)
{
    // Cleared first, so that savedId() cannot give an earlier invoice's id after a failed save.
    m_savedId = 0;
    const bool isNew = invoice.id < 1;
    ht::TransactionScope scope(m_session);
    CResultSet company =
        scope.select(ht::sql("SELECT cash_accounting FROM companies WHERE id = ?", invoice.companyId));
    const CRow companyRow = company.GetNextRow();
    // Only a stored 1 makes the lines pending; a company that is not found counts as not pending.
    const bool pending = companyRow && companyRow("cash_accounting").intVal() == 1;

    int previousAp = 0;
    if (!isNew) {
        // The lock holds the row until the transaction ends, so the former payables account cannot
        // change between this read and the update. It has to be read before the header is
        // overwritten.
        CResultSet stored =
            scope.select(ht::sql("SELECT APChartID FROM invoices WHERE ID = ? FOR UPDATE", invoice.id));
        const CRow row = stored.GetNextRow();
        if (!row) {
            // Ending a failed scope keeps nothing. An invoice deleted meanwhile is thus reported
            // as failed, not created again.
            scope.fail();
            scope.commit();
            return Result::Failed;
        }
        previousAp = row("APChartID").intVal();
    }

    const ht::SqlFragment columns = headerColumns(m_session, invoice);
    const ht::SqlFragment header = isNew ? ht::sql("INSERT INTO invoices SET ?", columns)
                                         : ht::sql("UPDATE invoices SET ? WHERE ID = ?", columns, invoice.id);
    Result refused = Result::Failed;
    if (!headerWritten(scope, header, refused))
        return refused;
    // The insert id is taken before any other insert on this session can replace it.
    const int invoiceId = isNew ? m_session.LastInsertID() : invoice.id;
    if (invoiceId < 1)
        scope.fail();

    // The order matters. Order links go before the lines they are found through, and both line
    // tables are cleared because the company's accounting basis may have changed since the last
    // save; otherwise the invoice could stand in both. The hook runs after the new lines are
    // written and before orders are closed, as closing counts the order lines still unreconciled.
    // The last step moves payment lines from the former account alone, say from 2000 to 2100, and
    // leaves lines on other accounts.
    const bool written =
        scope.ok() && scope.run(deleteOrderLinks(invoiceId))
        && scope.run(ht::sql("DELETE FROM expenseentry WHERE RecordID = ? AND RecordType IN (?, ?)", invoiceId,
                             kVendorInvoiceLines, kRemovedWithInvoice))
        && scope.run(ht::sql("DELETE FROM extraexpenseentry WHERE RecordID = ? AND RecordType = ?", invoiceId,
                             kPendingInvoiceLines))
        && scope.run(ht::sql("DELETE FROM expenseentry_tax WHERE recordtype IN (?, ?) AND recordid = ?",
                             kVendorInvoiceLines, kPendingInvoiceLines, invoiceId))
        && writeLines(m_session, invoiceId, invoice, invoicePlace(pending))
        && scope.run(ht::sql("DELETE FROM workorder_invoice WHERE invoice_id = ?", invoiceId))
        && [&] {
               // Work orders 4 and 9 on invoice 20 give (4, 20), (9, 20). An empty list runs no
               // statement, since VALUES needs at least one row.
               std::vector<ht::SqlFragment> orders;
               for (const int order : invoice.workOrders)
                   orders.push_back(ht::sql("(?, ?)", order, invoiceId));
               return orders.empty()
                   || scope.run(ht::sql("INSERT INTO workorder_invoice (workorder_id, invoice_id) VALUES ?",
                                        ht::joined(orders, ", ")));
           }()
        && (!writeOrderLines || writeOrderLines(invoiceId))
        // An order whose lines are all received is closed.
        && scope.run(ht::sql("UPDATE purchaseorders SET isclosed = 1 WHERE (SELECT COUNT(*) FROM extraexpenseentry "
                             "WHERE recordtype = 3 AND recordid2 >= 0 AND reconciled = 0 AND recordid = "
                             "purchaseorders.id) = 0 AND id IN (?)",
                             receivedOrders(invoiceId)))
        // Payments on the former payables account follow the invoice; their discount lines stay where they are.
        && (isNew || previousAp == invoice.apAccountId
            || scope.run(ht::sql("UPDATE expenseentry SET chartid = ? WHERE recordtype = ? AND recordid2 = ? AND "
                                 "chartid = ?",
                                 invoice.apAccountId, kPaymentLines, invoiceId, previousAp)));
    return finish(scope, written, invoiceId);
}

// The header is always inserted and invoice.id is not read, so resubmitting a stored invoice
// leaves it alone.
InvoiceSave::Result InvoiceSave::submitForApproval(const VendorInvoice& invoice)
{
    m_savedId = 0;
    ht::TransactionScope scope(m_session);
    Result refused = Result::Failed;
    if (!headerWritten(scope, ht::sql("INSERT INTO invoice_confirm SET ?", headerColumns(m_session, invoice)), refused))
        return refused;
    const int confirmId = m_session.LastInsertID();
    // Lines left under a reused id would join this submission's.
    const bool written = confirmId > 0
        && scope.run(ht::sql("DELETE FROM extraexpenseentry WHERE recordtype = ? AND recordid = ?",
                             kApprovalInvoiceLines, confirmId))
        && scope.run(ht::sql("DELETE FROM extraexpenseentry_tax WHERE recordtype = ? AND recordid = ?",
                             kApprovalInvoiceLines, confirmId))
        && writeLines(m_session, confirmId, invoice, approvalPlace());
    return finish(scope, written, confirmId);
}

// The id is published after the commit succeeds, so savedId() does not name a row that was rolled
// back.
InvoiceSave::Result InvoiceSave::finish(ht::TransactionScope& scope, bool written, int id)
{
    if (!written)
        scope.fail();
    if (!scope.commit())
        return Result::Failed;
    m_savedId = id;
    return Result::Saved;
}

bool InvoiceSave::headerWritten(ht::TransactionScope& scope, const ht::SqlFragment& header, Result& refused)
{
    // Run so that a refusal comes back here as an answer, because a number already taken is an
    // expected outcome with a result of its own.
    if (ht::TransactionScope::runMayFail(m_session, header))
        return true;
    // The error code is read before the scope is ended, as ending it may talk to the server and
    // replace the code.
    refused = m_session.LastError() == ht::kDuplicateKeyError ? Result::Duplicate : Result::Failed;
    scope.fail();
    scope.commit();
    return false;
}

RemovalOutcome InvoiceSave::remove(int invoiceId)
{
    ht::TransactionScope scope(m_session);
    if (!scope.lockStoredRow(ht::trustedSql("invoices"), invoiceId))
        return notHeld(scope);
    // Everything that reads the stored lines comes before they are deleted: the links, the archive
    // copies and both uses of receivedOrders(). The first archive copy uses SELECT *, so
    // deleted_expenseentry must keep the same columns in the same order as expenseentry. Waiting
    // lines come from another table, so their columns are named, and their record type is replaced
    // by the invoice's.
    const bool removed =
        scope.run(deleteOrderLinks(invoiceId))
        && scope.run(ht::sql("REPLACE INTO deleted_header (id, recordtype, address, memo, itemnumber, `date`, "
                             "buildingid, unitid, companyid, name, period, changedby) SELECT id, 3, address, '', "
                             "itemnumber, `date`, buildingid, unitid, companyid, name, period, ? FROM invoices WHERE "
                             "id = ?",
                             m_session.GetUser(), invoiceId))
        && scope.run(ht::sql("INSERT INTO deleted_expenseentry SELECT * FROM expenseentry WHERE recordtype = ? AND "
                             "recordid = ?",
                             kVendorInvoiceLines, invoiceId))
        // A cash-basis invoice's waiting lines are archived as the invoice's own.
        && scope.run(ht::sql("INSERT INTO deleted_expenseentry (Quantity, ItemID, Description, ChartID, UnitPrice, "
                             "Discount, Amount, RecordID, RecordType, RecordID2, JobID, Reconciled, buildingid, unitid, "
                             "`date`, period, companyid, cam, changedby, tax_type, tax_amount, extraexpenseentry_id) "
                             "SELECT Quantity, ItemID, Description, ChartID, UnitPrice, Discount, Amount, RecordID, ?, "
                             "RecordID2, JobID, Reconciled, buildingid, unitid, `date`, period, companyid, cam, "
                             "changedby, tax_type, tax_amount, extraexpenseentry_id FROM extraexpenseentry WHERE "
                             "recordtype = ? AND recordid = ?",
                             kVendorInvoiceLines, kPendingInvoiceLines, invoiceId))
        // The purchase-order lines it received are open again, and so are their orders.
        && scope.run(ht::sql("UPDATE extraexpenseentry SET reconciled = 0 WHERE recordtype = 3 AND recordid IN (?)",
                             receivedOrders(invoiceId)))
        && scope.run(ht::sql("UPDATE purchaseorders SET isclosed = 0 WHERE id IN (?)", receivedOrders(invoiceId)))
        && scope.run(ht::sql("DELETE FROM invoices WHERE id = ?", invoiceId))
        && scope.run(ht::sql("DELETE FROM expenseentry WHERE recordid = ? AND recordtype IN (?, ?)", invoiceId,
                             kVendorInvoiceLines, kRemovedWithInvoice))
        && scope.run(ht::sql("DELETE FROM extraexpenseentry WHERE recordid = ? AND recordtype = ?", invoiceId,
                             kPendingInvoiceLines))
        // The payments stay; their lines no longer point to the invoice.
        && scope.run(ht::sql("UPDATE expenseentry SET recordid2 = 0 WHERE recordtype = ? AND recordid2 = ?",
                             kPaymentLines, invoiceId));
    if (!removed)
        scope.fail();
    return committed(scope);
}

}  // namespace accounting
