/*
 * Sums a period's ledger entries by tax account and writes the net as a vendor invoice with
 * balancing ledger lines and a record of the return. calculate and create share one path:
 * createSumsTable first, before the transaction opens, then fillSums inside a TransactionScope.
 * The temporary table gst_sums carries the sums from fillSums to the inserts in create, which read
 * their amounts from it, so nothing may refill it in between. create goes from sums to payables
 * account, vendor lock, invoice header and lines, and each refusal on the way abandons the whole
 * transaction.
 */
#include "modules/accounting/tax/gst_remittance.h"

#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/util/money_cents.h"
#include "modules/accounting/payables/invoice_record.h"

namespace accounting {

namespace {

const QString kLineDescription = QStringLiteral("GST/HST submission");

QString day(const QDate& date) { return date.toString(Qt::ISODate); }
// Value of the `period` column on the invoice and its lines: an invoice of 2014-03-31 is stored
// under 2014-03-01.
QString firstOfMonth(const QDate& date) { return day(QDate(date.year(), date.month(), 1)); }

// The lines' property as the period chooses it, after AND; none for every property.
ht::SqlFragment propertyFilter(const GstPeriod& period)
{
    // The fragment is spliced into the WHERE clause of fillSums, so it has to begin with AND or be
    // empty.
    if (period.propertyId >= 1)
        return ht::sql("AND e.buildingid = ?", period.propertyId);
    if (period.propertyId == GstPeriod::kNoProperty)
        return ht::trustedSql("AND e.buildingid <= 0");
    return ht::SqlFragment();
}

// The property the invoice and its lines carry: -1 for both special choices.
int invoiceProperty(const GstPeriod& period) { return period.propertyId >= 1 ? period.propertyId : -1; }

// The period's sums, one row per classified account with entries, into the
// session's gst_sums, and their totals. The sums are read by a plain SELECT,
// a snapshot that locks no ledger line, and written back from the cents read.
std::optional<GstTotals> fillSums(ht::TransactionScope& scope, const GstPeriod& period)
{
    // Negative amounts on a type 1 account count as collected and positive ones as paid: entries
    // of -13.00 and 5.00 give collected 13.00, paid 5.00, net 8.00. Types 0 and 3 are negated
    // whole and type 2 is taken as it stands, so an entry of the other sign lowers their sum.
    // BETWEEN includes both end dates, and the last placeholder takes the property filter.
    CResultSet sums = scope.select(
        ht::sql("SELECT -SUM(IF(g.type = 0, CAST(e.amount AS DECIMAL(12,2)), 0)) AS revenue, "
                "-SUM(IF((g.type = 1 AND e.amount < 0) OR g.type = 3, CAST(e.amount AS DECIMAL(12,2)), 0)) AS "
                "collected, SUM(IF((g.type = 1 AND e.amount > 0) OR g.type = 2, CAST(e.amount AS DECIMAL(12,2)), 0)) "
                "AS paid, g.type, g.chartid FROM expenseentry e, gst_types g WHERE e.chartid = g.chartid AND "
                "e.`date` BETWEEN ? AND ? AND e.companyid = ? ? GROUP BY g.chartid",
                day(period.from), day(period.to), period.companyId, propertyFilter(period)));
    // Checked before the rows are read, so that a failed SELECT is not taken for a period without
    // entries, which is valid and gives zero totals.
    if (!scope.ok())
        return std::nullopt;
    GstTotals totals;
    std::vector<ht::SqlFragment> rows;
    while (const CRow row = sums.GetNextRow()) {
        // One sum that cannot be read as cents gives up the whole calculation, before gst_sums is
        // touched.
        const auto revenue = centsFromText(row("revenue").str());
        const auto collected = centsFromText(row("collected").str());
        const auto paid = centsFromText(row("paid").str());
        if (!revenue || !collected || !paid)
            return std::nullopt;
        totals.revenueCents += *revenue;
        totals.collectedCents += *collected;
        totals.paidCents += *paid;
        // Whole cents over 100: the server's exact decimal division.
        rows.push_back(ht::sql("(? / 100, ? / 100, ? / 100, ?, ?)", *revenue, *collected, *paid, row("type").intVal(),
                               row("chartid").intVal()));
    }
    // The table outlives a single calculation, so the rows of the previous period must go first.
    // Without rows the INSERT is skipped, because VALUES with an empty list is not valid SQL.
    if (!scope.run(ht::sql("DELETE FROM gst_sums"))
        || (!rows.empty()
            && !scope.run(ht::sql("INSERT INTO gst_sums (revenue, gst_collected, gst_paid, type, chartid) VALUES ?",
                                  ht::joined(rows, ", ")))))
        return std::nullopt;
    return totals;
}

}  // namespace

GstRemittance::GstRemittance(DBPERM& session) : m_session(session) {}

// Outside any transaction: a connection lost meanwhile is made anew here,
// with a new, empty table.
bool GstRemittance::createSumsTable()
{
    // IF NOT EXISTS keeps a table made by an earlier call together with its rows; fillSums clears
    // them.
    m_session.PerformQuery(ht::sql("CREATE TEMPORARY TABLE IF NOT EXISTS gst_sums (revenue DECIMAL(12,2), "
                                   "gst_collected DECIMAL(12,2), gst_paid DECIMAL(12,2), type INT, chartid INT)"),
                           nullptr, 1);
    return m_session.LastError() == 0;
}

// Sums the period for display. m_totals changes only after a successful commit, so a failed
// calculation leaves the earlier totals in place.
std::optional<GstTotals> GstRemittance::calculate(const GstPeriod& period)
{
    if (!createSumsTable())
        return std::nullopt;
    ht::TransactionScope scope(m_session);
    const std::optional<GstTotals> totals = fillSums(scope, period);
    // fail() has to make commit() report false here: the code after it dereferences `totals`
    // without another check.
    if (!totals)
        scope.fail();
    if (!scope.commit())
        return std::nullopt;
    m_totals = *totals;
    return totals;
}

GstRemittance::Outcome GstRemittance::create(const GstPeriod& period, const GstInvoice& invoice, qint64 shownNetCents)
{
    // Reset first, so that after any refusal createdInvoiceId() gives 0 and not the invoice of an
    // earlier call.
    m_createdId = 0;
    if (!createSumsTable())
        return Outcome::Failed;
    ht::TransactionScope scope(m_session);
    // Gives up the transaction and passes the reason on. The result of commit() is ignored because
    // the outcome is already decided.
    const auto refuse = [&scope](Outcome outcome) {
        scope.fail();
        scope.commit();
        return outcome;
    };
    const std::optional<GstTotals> totals = fillSums(scope, period);
    if (!totals)
        return refuse(Outcome::Failed);
    // Stored before the comparison, so that the caller can show the new net after TotalChanged.
    m_totals = *totals;
    // Shown 800 cents and now 950 is refused. Only the net is compared: if collected and paid both
    // grew by 100, the net is still 800 and the invoice is written from the new sums.
    if (totals->netCents() != shownNetCents)
        return refuse(Outcome::TotalChanged);

    // A single property uses its own payables account, both special choices the company's. The
    // join returns a row only if the account itself exists, so an unset id and an id without an
    // account both end as NoPayablesAccount.
    CResultSet payables = scope.select(
        period.propertyId >= 1
            ? ht::sql("SELECT a.id FROM buildings b JOIN chartofaccounts a ON a.id = b.ap_id WHERE b.id = ?",
                      period.propertyId)
            : ht::sql("SELECT a.id FROM companies c JOIN chartofaccounts a ON a.id = c.apid WHERE c.id = ?",
                      period.companyId));
    const CRow payablesRow = payables.GetNextRow();
    // The error check comes before the test for a row; otherwise a failed query would be reported
    // as a missing account.
    if (!scope.ok())
        return refuse(Outcome::Failed);
    if (!payablesRow)
        return refuse(Outcome::NoPayablesAccount);
    const int payablesAccount = payablesRow(0).intVal();

    // Held until the end, so the invoice below is sure to be made.
    CResultSet vendor =
        scope.select(ht::sql("SELECT v.id FROM vendors v, companies c WHERE v.id = ? AND c.id = ? LOCK IN SHARE MODE",
                             invoice.vendorId, period.companyId));
    // The header is an INSERT ... SELECT from these same tables, which would insert nothing and
    // raise no error if the vendor had disappeared. The shared lock keeps the row until the
    // transaction ends.
    const bool vendorFound = bool(vendor.GetNextRow());
    if (!scope.ok())
        return refuse(Outcome::Failed);
    if (!vendorFound)
        return refuse(Outcome::VendorGone);

    // The invoice and its lines store -1 for both special choices, while the gst_returns record
    // stores 0 for them.
    const int property = invoiceProperty(period);
    const QString invoiceDay = day(invoice.date);
    const QString period1 = firstOfMonth(invoice.date);
    const QString user = m_session.GetUser();
    // The server puts the address together from the vendor's row; the second address line, city,
    // province and country add their separators only when present. The LEFT JOINs keep the
    // vendor's row even if its province or country has no match.
    const ht::SqlFragment header = ht::sql(
        "INSERT INTO invoices (vendorid, address, `date`, buildingid, unitid, apchartid, itemnumber, companyid, "
        "name, paid, due_date, period, changedby) SELECT v.id, CONCAT(v.address, ',\\n', IF(v.address2 != '', "
        "CONCAT(v.address2, ',\\n'), ''), IF(v.city != '', CONCAT(v.city, ', '), ''), IF(p.id IS NOT NULL, "
        "CONCAT(p.shortform, '\\n'), ''), v.postal, IF(n.id IS NOT NULL, CONCAT('\\n', n.name), '')), ?, ?, 0, ?, "
        "?, c.id, v.cheque_name, 0, ?, ?, ? FROM (vendors v, companies c) LEFT JOIN provinces p ON p.id = "
        "v.province LEFT JOIN countries n ON n.id = v.country WHERE v.id = ? AND c.id = ?",
        invoiceDay, property, payablesAccount,
        invoice.number.isEmpty() ? ht::trustedSql("NULL") : ht::sqlText(invoice.number), day(invoice.dueDate), period1,
        user, invoice.vendorId, period.companyId);
    if (!ht::TransactionScope::runMayFail(m_session, header)) {
        // The error code is read before refuse() runs, since ending the transaction may replace
        // it.
        const bool duplicate = m_session.LastError() == ht::kDuplicateKeyError;
        return refuse(duplicate ? Outcome::Duplicate : Outcome::Failed);
    }
    // Taken straight after the header, before the line inserts can change the session's last id.
    const int invoiceId = m_session.LastInsertID();
    if (invoiceId < 1)
        return refuse(Outcome::Failed);

    // One tax line per collected or paid account clears its movement in the
    // period; the payables line beside it takes the opposite.
    const bool written =
        scope.run(ht::sql("INSERT INTO expenseentry (description, chartid, amount, recordid, recordtype, recordid2, "
                          "buildingid, unitid, `date`, companyid, period, changedby) SELECT ?, chartid, "
                          "gst_collected - gst_paid, ?, ?, 0, ?, 0, ?, ?, ?, ? FROM gst_sums WHERE type IN (1, 2, 3)",
                          kLineDescription, invoiceId, kVendorInvoiceLines, property, invoiceDay, period.companyId,
                          period1, user))
        && scope.run(ht::sql("INSERT INTO expenseentry (description, chartid, amount, recordid, recordtype, "
                             "recordid2, buildingid, unitid, `date`, companyid, period, changedby) SELECT ?, ?, "
                             "gst_paid - gst_collected, ?, ?, ?, ?, 0, ?, ?, ?, ? FROM gst_sums WHERE type IN (1, 2, "
                             "3)",
                             kLineDescription, payablesAccount, invoiceId, kVendorInvoiceLines, kPayablesLine, property,
                             invoiceDay, period.companyId, period1, user))
        && scope.run(ht::sql("INSERT INTO gst_returns (invoice_id, revenue, collected, paid, companyid, buildingid, "
                             "report_start, report_end) SELECT ?, SUM(revenue), SUM(gst_collected), SUM(gst_paid), ?, "
                             "?, ?, ? FROM gst_sums",
                             invoiceId, period.companyId, period.propertyId >= 1 ? period.propertyId : 0,
                             day(period.from), day(period.to)));
    // The inserts are chained with &&, so the first failure skips the rest. An account with
    // collected 13.00 and paid 5.00 gets a tax line of 8.00 and a payables line of -8.00, so each
    // pair adds up to zero. Type 0 accounts get no lines; their revenue goes only into the
    // gst_returns record.
    if (!written)
        scope.fail();
    if (!scope.commit())
        return Outcome::Failed;
    // Set only once the commit has succeeded, so an id is never reported for an invoice that was
    // rolled back.
    m_createdId = invoiceId;
    return Outcome::Created;
}

}  // namespace accounting
