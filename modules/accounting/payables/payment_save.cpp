/*
 * Stores a payment or a recurring template in one transaction, driven by save(). It fixes the
 * posting month and the number first, writes the header to get an id, and then has the ledger
 * lines, the invoice links or the schedule, the cheque counter and the bank transfer written under
 * that id. The order matters, because old invoices are found through the old lines and new links
 * are read back from the new ones. Each step reports failure by returning false, which makes
 * save() fail its scope. The caller's entry is changed after the commit and not before.
 */
#include "modules/accounting/payables/payment_save.h"

#include "controls/entry/entry_period.h"
#include "core/accounting/accounting_month.h"
#include "core/accounting/entry_tables.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/payment_lines.h"
#include "modules/accounting/payables/payment_load.h"
#include "modules/accounting/posting/line_taxes.h"
#include "modules/accounting/posting/template_schedule.h"

#include <cmath>

namespace accounting {

namespace {

constexpr int kScheduledPayment = 6;

// The table names are SQL fragments, so a ? in a statement takes them as part of the SQL and not
// as a text value.
struct PaymentTables {
    ht::SqlFragment header;
    ht::SqlFragment lines;
    ht::SqlFragment taxes;
};

PaymentTables tablesOf(bool isTemplate)
{
    // A template's tax detail stays apart from the payments', whose ids its own may share.
    return {isTemplate ? ht::trustedSql("payment_recur") : ht::trustedSql("payments"), ht::entryLinesTable(isTemplate),
            ht::entryTaxesTable(isTemplate)};
}

// Less than half a cent rounds to zero, so such a line counts as empty: 0.004 is left out, while
// -12.50 is written because the sign does not matter.
bool writtenAmount(double value) { return std::fabs(value) >= 0.005; }

// A line's tax is the sum of its tax items: a group tax has several.
double taxTotal(const EXPENSEENTRY& line)
{
    double total = 0.0;
    for (const EXPENSETAX& tax : line.taxes)
        total += tax.amount;
    return total;
}

}  // namespace

// The comparison is exact and case-sensitive: "direct" or "Direct " is an ordinary number.
bool isDirectPayment(const QString& itemNumber) { return itemNumber == QLatin1String("Direct"); }

bool queuesTransfer(const PaymentEntry& entry)
{
    // The id test keeps a second save of the same payment from queuing a second transfer. With
    // advance set, the typed number is replaced by the account's next one, so "Direct" in it does
    // not count.
    return entry.id < 1 && !entry.isTemplate && !entry.advance && isDirectPayment(entry.itemNumber);
}

bool transferPayee(const PaymentEntry& entry)
{
    // A typed name has payee id 0 and so no bank rows to find. Tenant and payroll payments are
    // refused because queueDirectPayment looks payees up among vendors and owners alone.
    return entry.payeeId > 0 && (entry.paymentType == kVendorPayment || entry.paymentType == kOwnerPayment);
}

QString reopenPaidInvoices(int paymentId)
{
    // The invoices are found through the recordid2 of the stored lines. Once those lines are
    // deleted the join matches nothing, and an invoice dropped from the payment would stay marked
    // as paid.
    return ht::sql("UPDATE invoices, expenseentry SET invoices.paid = 0 WHERE expenseentry.recordtype = ? AND "
                   "expenseentry.recordid2 = invoices.id AND expenseentry.recordid = ?",
                   kPaymentRecordType, paymentId);
}

QString releaseSettledLines(int paymentId)
{
    // The written column holds the id of the payment that settled the line, and 0 while the line
    // is pending.
    return ht::sql("UPDATE extraexpenseentry SET written = 0 WHERE written = ?", paymentId);
}

PaymentSave::PaymentSave(DBPERM& session) : m_session(session) {}

// Replaces the lines and their tax rows by deleting and inserting, so a line removed on the page
// needs no handling of its own.
bool PaymentSave::writeLines(int id, const PaymentEntry& entry, const COleDateTime& period, bool isNew)
{
    const PaymentTables tables = tablesOf(entry.isTemplate);
    ht::TransactionScope scope(m_session);
    if (!scope.run(ht::sql("DELETE FROM ? WHERE recordtype = ? AND recordid = ?", tables.lines, kPaymentRecordType, id))
        || !scope.run(
            ht::sql("DELETE FROM ? WHERE recordtype = ? AND recordid = ?", tables.taxes, kPaymentRecordType, id)))
        return false;
    // The lines that pay invoices are WriteInvoicePayment's; a template keeps every line it shows.
    std::vector<EXPENSEENTRY> written;
    for (const EXPENSEENTRY& line : entry.lines) {
        // On a payment, a line with recordid2 57 is skipped here, while one with 0 or -2 is kept
        // if its amount counts. On a template all three are kept.
        if ((!entry.isTemplate && line.recordid2 > 0) || !writtenAmount(line.amount))
            continue;
        written.push_back(line);
        // A new payment has no stored rows yet, so an id its line carries cannot belong to one of
        // them.
        if (isNew)
            written.back().id = 0;
    }
    // Without rows the INSERT below would have an empty VALUES list and fail. The deletes are
    // still committed, which is right for a payment that pays nothing but invoices.
    if (written.empty())
        return scope.commit();
    const QString user = m_session.GetUser();
    std::vector<ht::SqlFragment> rows;
    for (const EXPENSEENTRY& line : written) {
        // A reversing copy stays on the day it was voided, in that day's month.
        const bool reversing = isReversingLine(line);
        // For a copy voided on 17 March the line gets that day and period 1 March, even if the
        // payment itself is posted in May.
        const COleDateTime day = reversing ? line.date : entry.date;
        const COleDateTime month = reversing ? ht::firstOfMonth(line.date) : period;
        // The values stand in the order of the column list in the INSERT below, so a change to one
        // needs the same change in the other. The grid_number goes into tax_type, and a line
        // without a company of its own takes the payment's.
        rows.push_back(ht::sql("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", id,
                               kPaymentRecordType, line.recordid2, line.chartid, ht::money(line.amount), ht::date(day),
                               line.companyid > 0 ? line.companyid : entry.companyId, ht::date(month), line.buildingid,
                               line.unitid, user, line.description, line.cam, line.jobid,
                               ht::sqlDateOrNull(line.reconcile_date), line.reconciled, line.id, line.grid_number,
                               ht::money(line.unitprice), ht::money(line.quantity), line.itemid,
                               ht::money(taxTotal(line))));
    }
    if (!scope.run(
            ht::sql("INSERT INTO ? (recordid, recordtype, recordid2, chartid, amount, `date`, companyid, period, "
                    "buildingid, unitid, changedby, description, cam, jobid, reconcile_date, reconciled, id, "
                    "tax_type, unitprice, quantity, itemid, tax_amount) VALUES ?",
                    tables.lines, ht::joined(rows, ", "))))
        return false;
    // Runs after the INSERT because the tax rows belong to the lines just stored. The condition is
    // false for the cash line and for lines with recordid2 -2.
    if (!writeLineTaxes(
            scope, tables.lines, tables.taxes, kPaymentRecordType, id, written,
            [](const EXPENSEENTRY& line) { return line.recordid2 != kPaymentCashLine && line.recordid2 != -2; },
            !isNew))
        return false;
    return scope.commit();
}

// Must follow writeLines, which deletes the payment's old lines: the lines that pay invoices are
// added here, and the links are then built from what is stored.
bool PaymentSave::writeInvoices(int id, const PaymentEntry& entry, const COleDateTime& period, bool isNew)
{
    ht::TransactionScope scope(m_session);
    // Pending lines this payment settled before are pending again until it settles them anew.
    if (!isNew
        && (!scope.run(releaseSettledLines(id))
            || !scope.run(ht::sql("DELETE FROM payment_invoice WHERE payment_id = ?", id))))
        return false;
    // The call works on a copy, so the paid marks below rest on the rows as the entry holds them.
    std::vector<PAYINVOICE> rows = entry.invoices;
    if (!WriteInvoicePayment(&m_session, id, entry.date, period, rows))
        return false;
    // A voided payment pays none of them: under cash accounting the lines it
    // would settle wait for another payment.
    if (entry.voided && !scope.run(releaseSettledLines(id)))
        return false;
    std::vector<int> paid;
    std::vector<int> unpaid;
    // With invoice 11 ticked as paid and 12 not, 11 goes to paid and 12 to unpaid; if the payment
    // is voided, both go to unpaid.
    for (const PAYINVOICE& row : entry.invoices)
        (row.paid && !entry.voided ? paid : unpaid).push_back(row.invoiceId);
    // An empty list would give IN (), which is not valid SQL. The unpaid marks go first, so an
    // invoice present in both lists ends as paid.
    if (!unpaid.empty() && !scope.run(ht::sql("UPDATE invoices SET paid = 0 WHERE id IN (?)", ht::idList(unpaid))))
        return false;
    if (!paid.empty() && !scope.run(ht::sql("UPDATE invoices SET paid = 1 WHERE id IN (?)", ht::idList(paid))))
        return false;
    // The grouping gives one link per invoice even when several lines pay it, and recordid2 > 0
    // leaves out the lines that pay none.
    return scope.run(ht::sql("INSERT INTO payment_invoice (payment_id, invoice_ID) SELECT recordid, recordid2 FROM "
                             "expenseentry WHERE recordtype = ? AND recordid = ? AND recordid2 > 0 GROUP BY recordid, "
                             "recordid2",
                             kPaymentRecordType, id))
        && scope.commit();
}

bool PaymentSave::writeSchedule(int templateId, const PaymentEntry& entry)
{
    const ht::SqlFragment link = ht::trustedSql("futureitems_payment");
    const ht::SqlFragment column = ht::trustedSql("payment_id");
    // This script is not run here: it is stored as text in the item's deletesql column.
    const QString deleteSql = templateDeleteScript(tablesOf(true).header, kPaymentRecordType, link, column, templateId);
    // For template 42 the `sql` column gets "542;": the id follows the leading 5 with no
    // separator. The item's date and due date both start at the template's date.
    const ht::SqlFragment set =
        ht::sql("`date` = ?, `sql` = ?, description = CONCAT('Cheque to ', ?), user = '', duedate = ?, "
                "buildingid = ?, aptid = ?, personid = ?, deletesql = ?, type = ?, recurrence = ?, persontype = 1",
                ht::date(entry.date), QStringLiteral("5%1;").arg(templateId), entry.name, ht::date(entry.date),
                entry.buildingId, entry.unitId, entry.payeeId, deleteSql, kScheduledPayment, entry.recurrence);
    return writeTemplateSchedule(m_session, link, column, templateId, set);
}

// Every payment type but the owner's is read as a vendor's here, so save() checks transferPayee
// before it comes to this.
bool PaymentSave::queueDirectPayment(int id, const PaymentEntry& entry, bool& queued)
{
    // One row per bank row of the payee; without the company's own paying bank row its fields stay empty.
    // A vendor's transfer carries its account number with the vendor, an owner's the payment.
    const ht::SqlFragment reference = entry.paymentType == kOwnerPayment
        ? ht::sql("LEFT(?, 15)", QString::number(id))
        : ht::trustedSql("LEFT(IFNULL(p.AccountNumber, ''), 15)");
    ht::TransactionScope scope(m_session);
    // Vendors and owners are numbered in separate tables and may share an id, so person_type (4
    // for an owner, 2 for a vendor) has to pick the right bank rows.
    if (!scope.run(ht::sql(
            "INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
            "cust_account, sundry, name, ref_id, institution, branch, account, company_id) SELECT 1, p.ID, ?, ?, "
            "b.institution, b.branch, b.account, LEFT(c.name, 15), b.name, ?, IFNULL(bo.institution, ''), "
            "IFNULL(bo.branch, ''), IFNULL(bo.account, ''), c.id FROM (? p, bank_information b, companies c) LEFT "
            "JOIN bank_information bo ON bo.person_type = 0 AND bo.account_id = c.bank_ap AND bo.companyid = c.id "
            "WHERE p.ID = ? AND b.person_type = ? AND b.account_id = p.ID AND c.id = ?",
            ht::money(entry.total), ht::date(entry.date), reference,
            entry.paymentType == kOwnerPayment ? ht::trustedSql("owners") : ht::trustedSql("vendors"), entry.payeeId,
            entry.paymentType == kOwnerPayment ? 4 : 2, entry.companyId)))
        return false;
    // A payee without bank rows makes the INSERT succeed with nothing inserted, so the row count
    // has to tell. It is read before the commit, as a later statement on the session could replace
    // it.
    queued = m_session.GetAffectedRows() > 0;
    return scope.commit();
}

PaymentSave::Result PaymentSave::save(PaymentEntry& entry)
{
    const bool isNew = entry.id < 1;
    const PaymentTables tables = tablesOf(entry.isTemplate);
    const COleDateTime period = ht::firstOfMonth(ht::entry::linePeriod(&m_session, entry.date, entry.period));
    const bool advance = entry.advance && !entry.isTemplate;
    // The number is kept apart from the entry until the commit, so a failed save leaves the typed
    // one in place.
    QString number = entry.itemNumber;
    // A "Direct" payment is paid by its transfer alone: none that could not be queued is stored.
    const bool queues = queuesTransfer(entry);
    // Checked before the transaction opens, so there is nothing to undo.
    if (queues && !transferPayee(entry))
        return Result::NotQueued;

    ht::TransactionScope scope(m_session);
    // The counter is the next number; it stays locked until this payment holds it.
    if (advance)
        number = GetCurrentCheque(scope, entry.chartId, entry.companyId);
    // An edited payment deleted in the meantime has no row to lock. The save then stops here,
    // where an UPDATE matching no row would have passed without an error.
    if (!isNew && !scope.lockStoredRow(tables.header, entry.id))
        scope.fail();
    // Commit is called on a failed scope too: it ends the transaction and returns false.
    if (!scope.ok()) {
        scope.commit();
        return Result::Failed;
    }
    // The words never collide with a cheque number, nor with each other.
    const bool word = number == QLatin1String("EFT") || isDirectPayment(number);
    // A template keeps no void date.
    const ht::SqlFragment voidDate = entry.isTemplate
        ? ht::SqlFragment()
        : ht::sql(", void_date = ?", ht::sqlDateOrNull(entry.voidDate));
    // EFT and Direct store NULL in unique_cheque, which a unique key does not compare, so they can
    // repeat; two cheques numbered 1042 both store 1 and can collide. A reconcile date is kept
    // only with a reconciled value above 0.
    const ht::SqlFragment values =
        ht::sql("? SET CompanyID = ?, VendorID = ?, Name = ?, Address = ?, Memo = ?, ItemNumber = ?, `date` = ?, "
                "BuildingID = ?, UnitID = ?, ChartID = ?, voided = ?, period = ?, unique_cheque = ?, changedby = ?, "
                "payment_type = ?, reconcile_date = ?, reconciled = ?, tax_id = ??",  // then the void date, where kept
                tables.header, entry.companyId, entry.payeeId, entry.name, entry.address, entry.memo,
                number.isEmpty() ? ht::trustedSql("NULL") : ht::sqlText(number), ht::date(entry.date), entry.buildingId,
                entry.unitId, entry.chartId, entry.voided ? 1 : 0, ht::date(period),
                word ? ht::trustedSql("NULL") : ht::trustedSql("1"), m_session.GetUser(), entry.paymentType,
                entry.reconciled > 0 ? ht::sqlDateOrNull(entry.reconcileDate) : ht::trustedSql("NULL"),
                entry.reconciled > 0 ? entry.reconciled : 0, entry.taxId, voidDate);
    const ht::SqlFragment header = isNew ? ht::sql("INSERT INTO ?", values)
                                         : ht::sql("UPDATE ? WHERE ID = ?", values, entry.id);
    // A number already in use is an expected answer, not a fault of the statement. The error code
    // is read before the scope is ended, since that may overwrite it.
    if (!ht::TransactionScope::runMayFail(m_session, header)) {
        const bool duplicate = m_session.LastError() == ht::kDuplicateKeyError;
        scope.fail();
        scope.commit();
        return duplicate ? Result::Duplicate : Result::Failed;
    }
    // Read at once, before the line inserts below change the session's last id.
    const int id = isNew ? m_session.LastInsertID() : entry.id;
    // Starts as true when no transfer is due, so the check after the writes can fail only a
    // "Direct" payment.
    bool queued = !queues;
    // The invoices it paid before are paid again only if it still pays them.
    const bool written = id > 0 && (isNew || entry.isTemplate || scope.run(reopenPaidInvoices(id)))
        && writeLines(id, entry, period, isNew)
        && (entry.isTemplate ? writeSchedule(id, entry) : writeInvoices(id, entry, period, isNew))
        && (!advance
            || scope.run(ht::sql("UPDATE bank_information SET current_cheque = current_cheque + 1 WHERE account_id = ? "
                                 "AND companyid = ?",
                                 entry.chartId, entry.companyId)))
        && (!queues || queueDirectPayment(id, entry, queued));
    // A transfer that found no bank row raised no error, so the scope is failed by hand; otherwise
    // the payment would be stored without it.
    if (!written || !queued)
        scope.fail();
    if (!scope.commit())
        return written && !queued ? Result::NotQueued : Result::Failed;
    entry.id = id;
    entry.itemNumber = number;
    entry.period = period;
    return Result::Saved;
}

}  // namespace accounting
