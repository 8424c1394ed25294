/*
 * Reads one stored invoice in two steps: a single statement fetches the header together with its
 * payment totals, and a second query fetches its work orders. The totals are subqueries of the
 * header statement, so a missing invoice shows as a missing row and ends the load at once. Nothing
 * is written to the database. The work orders fill two lists in step, the full items in the result
 * and their ids in the invoice.
 */
#include "modules/accounting/payables/invoice_load.h"

#include "controls/scheduled/future_item_run.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

namespace accounting {

namespace {

// Turns a date column's text into a date whose status tells whether there is one. Empty text, a
// zero date such as 0000-00-00 and text that does not parse all come out as null, so callers test
// the status and not the value.
COleDateTime dateOf(const QString& text)
{
    COleDateTime date;
    if (text.isEmpty() || text.startsWith(QLatin1String("0000")) || !date.ParseDateTime(text))
        date.SetStatus(COleDateTime::null);
    return date;
}

}  // namespace

// The sums on recordid2 -3 are negated because the paying account's lines carry the opposite sign:
// one such line of -50.00 gives a paidamount of 50.00. Discount lines are negated in the same way
// for discount_used, yet they also count in alreadypaid, which is therefore net of them.
bool loadVendorInvoice(DBPERM& session, int invoiceId, StoredInvoice& stored)
{
    // Paid at purchase: the pairs on the paying account, in whichever table the invoice's lines are.
    CResultSet result = session.MakeResultSet(ht::sql(
        "SELECT i.VendorID, i.Address, i.ItemNumber, i.`date`, i.BuildingID, i.UnitID, i.APChartID, i.ShipVia, "
        "i.Name, i.ID, i.Paid, i.discount_date, i.discount_amount, i.due_date, i.tax_id, i.period, i.companyid, "
        "(SELECT IFNULL(SUM(e.amount), 0) FROM expenseentry e JOIN payments p ON p.id = e.recordid WHERE "
        "e.recordtype = 1 AND e.recordid2 = i.ID AND p.voided = 0) AS alreadypaid, "
        "(SELECT -IFNULL(SUM(e.amount), 0) FROM expenseentry e JOIN payments p ON p.id = e.recordid WHERE "
        "e.recordtype = 1 AND e.recordid2 = i.ID AND p.voided = 0 AND e.description LIKE 'Discount for%') "
        "AS discount_used, "
        "(SELECT -IFNULL(SUM(q.amount), 0) FROM (SELECT amount, recordid FROM expenseentry WHERE recordtype = ? AND "
        "recordid2 = -3 UNION ALL SELECT amount, recordid FROM extraexpenseentry WHERE recordtype = ? AND recordid2 = "
        "-3) q WHERE q.recordid = i.ID) AS paidamount, "
        "(SELECT IFNULL(MAX(q.chartid), 0) FROM (SELECT chartid, recordid FROM expenseentry WHERE recordtype = ? AND "
        "recordid2 = -3 UNION ALL SELECT chartid, recordid FROM extraexpenseentry WHERE recordtype = ? AND recordid2 "
        "= -3) q WHERE q.recordid = i.ID) AS paidid, "
        "(SELECT GROUP_CONCAT(DISTINCT p.itemnumber ORDER BY p.itemnumber SEPARATOR ',') FROM payments p JOIN "
        "payment_invoice pi ON pi.payment_id = p.id WHERE pi.invoice_id = i.ID) AS cheques, "
        "EXISTS (SELECT 1 FROM extraexpenseentry WHERE recordtype = ? AND recordid = i.ID) AS pending "
        "FROM invoices i WHERE i.ID = ?",
        kVendorInvoiceLines, kPendingInvoiceLines, kVendorInvoiceLines, kPendingInvoiceLines, kPendingInvoiceLines,
        invoiceId));
    const CRow row = result.GetNextRow();
    // Leaves before anything is assigned, so on false the caller's structure still holds what it
    // held before.
    if (!row)
        return false;
    VendorInvoice& invoice = stored.invoice;
    // Starts from an empty header, since the work order ids below are appended and would otherwise
    // pile up when the same structure is loaded twice.
    invoice = VendorInvoice();
    invoice.id = row("ID").intVal();
    invoice.companyId = row("companyid").intVal();
    invoice.vendorId = row("VendorID").intVal();
    invoice.address = row("Address").str();
    invoice.itemNumber = row("ItemNumber").str();
    invoice.date = dateOf(row("date").str());
    invoice.buildingId = row("BuildingID").intVal();
    invoice.unitId = row("UnitID").intVal();
    invoice.apAccountId = row("APChartID").intVal();
    invoice.shipVia = row("ShipVia").str();
    invoice.name = row("Name").str();
    invoice.paid = row("Paid").intVal();
    invoice.discountDate = dateOf(row("discount_date").str());
    invoice.discountAmount = row("discount_amount").doubleVal();
    invoice.dueDate = dateOf(row("due_date").str());
    invoice.taxId = row("tax_id").intVal();
    invoice.postingDate = dateOf(row("period").str());
    stored.alreadyPaid = row("alreadypaid").doubleVal();
    stored.discountUsed = row("discount_used").doubleVal();
    stored.paidAtPurchase = row("paidamount").doubleVal();
    stored.paidAccount = row("paidid").intVal();
    const QString cheques = row("cheques").str();
    stored.cheques = cheques.isEmpty() ? QString() : QStringLiteral("Cheque #s: ") + cheques;
    stored.pendingLines = row("pending").intVal() != 0;

    // Its work orders as the scheduled-items list loads them: a link to one the list no longer holds is dropped.
    // The user's own list restrictions are left out, so that a save never drops a link the user may not see.
    TODOPARAM filter;
    filter.Type = QString::fromLatin1(TODOPARAM::kWorkOrder);
    // The span is set wide so that an order's own dates do not decide whether its link is kept;
    // the invoice id added below is what ties the list to this invoice.
    filter.Date = COleDateTime(1900, 1, 1, 0, 0, 0);
    filter.DueDate = COleDateTime(2100, 1, 1, 0, 0, 0);
    filter.BuildingID = filter.AptID = filter.PersonID = filter.ID = -1;
    filter.bill.invoices.push_back(unsigned(invoiceId));
    stored.workOrders.clear();
    CResultSet orders = session.MakeResultSet(futureItemsQuery(nullptr, filter));
    // Both lists grow together, so the same index names the same work order in each.
    for (CRow order = orders.GetNextRow(); order; order = orders.GetNextRow()) {
        stored.workOrders.push_back(futureItemFromRow(order));
        invoice.workOrders.push_back(stored.workOrders.back().ID);
    }
    return true;
}

}  // namespace accounting
