/*
 * Writes a sale or a recurring template as header, schedule and lines, and takes a stored one away
 * again. Both public methods pick one set of tables from the template flag and work in a
 * transaction on the shared session. save() needs the header first, because its id keys the rows
 * that writeSchedule() and writeLines() put in. Ledger lines are deleted and inserted anew, not
 * compared with the stored ones. The caller's sale is changed only after the transaction has held.
 */
#include "modules/accounting/receivables/sales_save.h"

#include "core/accounting/accounting_month.h"
#include "core/accounting/entry_tables.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/posting/line_taxes.h"
#include "modules/accounting/posting/template_schedule.h"

namespace accounting {

namespace {

constexpr int kScheduledSale = 8;

// The tables of one kind of entry. They are chosen together from one flag, so header, lines and
// taxes cannot be mixed between sales and templates.
struct SaleTables {
    ht::SqlFragment header;
    ht::SqlFragment lines;
    ht::SqlFragment taxes;
};

SaleTables saleTablesOf(bool isTemplate)
{
    return {isTemplate ? ht::trustedSql("sales_recur") : ht::trustedSql("sales"), ht::entryLinesTable(isTemplate),
            ht::entryTaxesTable(isTemplate)};
}

}  // namespace

SalesSave::SalesSave(DBPERM& session) : m_session(session) {}

// Gives the template its scheduled item. Both the command text (for template 42 it is "742;") and
// the delete script contain the template's id, so the header has to be stored before this runs.
// The date and the due date both start at the sale's date.
bool SalesSave::writeSchedule(int templateId, const Sale& sale)
{
    const ht::SqlFragment link = ht::trustedSql("futureitems_sales");
    const ht::SqlFragment column = ht::trustedSql("sales_id");
    const QString deleteSql = templateDeleteScript(saleTablesOf(true).header, kSalesLines, link, column, templateId);
    const ht::SqlFragment set =
        ht::sql("`date` = ?, `sql` = ?, description = CONCAT('Recurring Sales Entry:', ?), user = ?, "
                "duedate = ?, buildingid = ?, aptid = ?, deletesql = ?, type = ?, recurrence = ?, persontype = 1",
                ht::date(sale.date), QStringLiteral("7%1;").arg(templateId), sale.name, QString(), ht::date(sale.date),
                sale.buildingId, sale.unitId, deleteSql, kScheduledSale, sale.recurrence);
    return writeTemplateSchedule(m_session, link, column, templateId, set);
}

// Replaces the ledger lines and tax detail of entry `id`. save() calls it inside its own attempt,
// so false here fails the header too. Each row takes the sale's date and the given period,
// whatever its line carries.
bool SalesSave::writeLines(int id, const Sale& sale, const COleDateTime& period)
{
    const SaleTables tables = saleTablesOf(sale.isTemplate);
    ht::TransactionScope scope(m_session);
    if (!scope.run(ht::sql("DELETE FROM ? WHERE recordtype = ? AND recordid = ?", tables.lines, kSalesLines, id))
        || !scope.run(ht::sql("DELETE FROM ? WHERE recordtype = ? AND recordid = ?", tables.taxes, kSalesLines, id)))
        return false;
    // Without rows the INSERT below would end at VALUES and be invalid SQL, so an entry without
    // lines is done once its old ones are gone.
    if (sale.lines.empty())
        return scope.commit();
    const QString user = m_session.GetUser();
    std::vector<ht::SqlFragment> rows;
    for (const EXPENSEENTRY& line : sale.lines) {
        rows.push_back(ht::sql("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", id, kSalesLines,
                               line.recordid2, line.chartid, ht::money(line.amount), ht::date(sale.date),
                               line.companyid, ht::date(period), line.buildingid, line.unitid, user, line.description,
                               line.cam, line.jobid, line.grid_number, ht::money(line.grid_value1), line.itemid,
                               ht::money(line.quantity), ht::money(line.unitprice)));
    }
    if (!scope.run(
            ht::sql("INSERT INTO ? (recordid, recordtype, recordid2, chartid, amount, `date`, companyid, period, "
                    "buildingid, unitid, changedby, description, cam, jobid, tax_type, tax_amount, itemid, "
                    "quantity, unitprice) VALUES ?",
                    tables.lines, ht::joined(rows, ", "))))
        return false;

    // The tax detail follows once the lines are in. The condition is false for a line that is
    // itself marked kSalesTaxLine.
    if (!writeLineTaxes(scope, tables.lines, tables.taxes, kSalesLines, id, sale.lines,
                        [](const EXPENSEENTRY& line) { return line.recordid2 != kSalesTaxLine; }))
        return false;
    return scope.commit();
}

bool SalesSave::save(Sale& sale)
{
    const bool isNew = sale.id < 1;
    const SaleTables tables = saleTablesOf(sale.isTemplate);
    // The sale and its lines keep the posting day itself (the first of the
    // month when a month was typed); only the end-of-month setting moves it,
    // to the first of the next month.
    const COleDateTime period = ht::cutOffPeriod(&m_session, sale.date, sale.postingDate);
    // Declared outside the attempts so that the values of the last one survive them, while `sale`
    // stays unchanged until the save has succeeded.
    QString number;
    int id = 0;
    // Each attempt starts again from the sale as given (its proposed number
    // included): the number an attempt that lost to another client's commit
    // moved on to is checked again.
    const bool saved = ht::retryingConflicts(m_session, [&](ht::TransactionScope& scope) {
        number = sale.itemNumber;
        // Sales of every company share one series; a template's number is typed.
        if (sale.advance && !sale.isTemplate
            && !ht::keepProposedNumber(scope, ht::NumberSeries::Sales, ht::SqlFragment(), sale.id, sale.proposal,
                                       number))
            return false;
        // A stored entry is locked before it is rewritten; without the lock the attempt ends
        // before the header is touched.
        if (!isNew && !scope.lockStoredRow(tables.header, sale.id))
            return false;
        // One list of assignments serves both statements, as MySQL takes SET after INSERT INTO as
        // well as after UPDATE.
        const ht::SqlFragment values = ht::sql(
            "? SET cust_type = ?, CustomerID = ?, Address = ?, `date` = ?, BuildingID = ?, UnitID = ?, ARChartID = ?, "
            "ItemNumber = ?, ShipVia = ?, Name = ?, period = ?, companyid = ?, paid = ?",
            tables.header, int(sale.billed), sale.customerId, sale.address, ht::date(sale.date), sale.buildingId,
            sale.unitId, sale.arAccountId, number, sale.shipVia, sale.name, ht::date(period), sale.companyId,
            sale.paid);
        const bool headerWritten = isNew ? scope.run(ht::sql("INSERT INTO ?", values))
                                         : scope.run(ht::sql("UPDATE ? WHERE ID = ?", values, sale.id));
        // The new id must be read before the schedule and the lines insert rows of their own. A
        // failed header gives 0, which stops the chain below.
        id = !headerWritten ? 0 : isNew ? m_session.LastInsertID() : sale.id;
        return id > 0 && (!sale.isTemplate || writeSchedule(id, sale)) && writeLines(id, sale, period);
    });
    if (!saved)
        return false;
    sale.id = id;
    sale.itemNumber = number;
    return true;
}

RemovalOutcome SalesSave::remove(int id, bool isTemplate)
{
    const SaleTables tables = saleTablesOf(isTemplate);
    ht::TransactionScope scope(m_session);
    if (!scope.lockStoredRow(tables.header, id))
        return notHeld(scope);
    bool removed = true;
    if (isTemplate) {
        // The items go before the links, because the join finds them through the link rows.
        removed = scope.run(ht::sql("DELETE f FROM futureitems f, futureitems_sales l WHERE f.id = l.future_id AND "
                                    "l.sales_id = ?",
                                    id))
            && scope.run(ht::sql("DELETE FROM futureitems_sales WHERE sales_id = ?", id));
    } else {
        // The copies have to be taken while the sale still exists. REPLACE overwrites an archived
        // header with the same id, and the sale's name is archived in memo, with the name column
        // left empty.
        removed = scope.run(ht::sql("REPLACE INTO deleted_header (id, recordtype, address, memo, itemnumber, `date`, "
                                    "buildingid, unitid, companyid, name, period, changedby) SELECT id, 7, '', name, "
                                    "itemnumber, `date`, buildingid, unitid, companyid, '', period, ? FROM sales "
                                    "WHERE id = ?",
                                    m_session.GetUser(), id))
            && scope.run(ht::sql("INSERT INTO deleted_expenseentry SELECT * FROM expenseentry WHERE recordtype = ? AND "
                                 "recordid = ?",
                                 kSalesLines, id))
            && scope.run(ht::sql("UPDATE expenseentry SET recordid2 = 0 WHERE recordid2 = ? AND recordtype = ?", id,
                                 kDepositLines));
    }
    // Both kinds end here. After a failed step the && skips the remaining statements.
    removed = removed && scope.run(ht::sql("DELETE FROM ? WHERE ID = ?", tables.header, id))
        && scope.run(ht::sql("DELETE FROM ? WHERE recordtype = ? AND recordid = ?", tables.lines, kSalesLines, id));
    // The scope has to know of the failure before committed() settles the outcome.
    if (!removed)
        scope.fail();
    return committed(scope);
}

}  // namespace accounting
