/*
 * Writes, reads and deletes purchase orders, each call with its own statements on the shared
 * session. Saving locks or creates the header, settles the number, writes the expense lines and
 * then derives the balancing A/P lines from the rows just written, so that order of steps matters.
 * The whole sequence is one callback that may run more than once, and the caller's order changes
 * only after it has succeeded. Loading goes the other way and leaves the balancing lines out, so a
 * loaded order can be saved again without doubling them.
 */
#include "modules/accounting/payables/purchase_order_store.h"

#include "controls/entry/entry_lines.h"
#include "core/accounting/accounting_month.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

#include <cmath>

namespace accounting {

namespace {

// Empty or unreadable date text gives a date marked invalid, so the caller never takes a
// default-constructed value for a stored day.
COleDateTime dayOf(const QString& text)
{
    COleDateTime day;
    if (text.isEmpty() || !day.ParseDateTime(text))
        day.SetStatus(COleDateTime::invalid);
    return day;
}

// The column list for both INSERT and UPDATE. The arguments bind to the placeholders by position,
// so a new column needs its value at the same place. The number comes separately because it may
// have just been taken and is not in the order until the save has succeeded.
ht::SqlFragment headerValues(const PurchaseOrder& order, const QString& number)
{
    return ht::sql("VendorID = ?, Address = ?, `date` = ?, BuildingID = ?, UnitID = ?, APChartID = ?, ItemNumber = ?, "
                   "ShipVia = ?, Name = ?, IsClosed = ?, ShipTo = ?, GoodThru = ?, companyid = ?",
                   order.vendorId, order.address, ht::date(order.date), order.buildingId, order.unitId, order.apChartId,
                   number, order.shipVia, order.name, order.closed ? 1 : 0, order.shipTo, ht::date(order.goodThru),
                   order.companyId);
}

}  // namespace

// Only a reference is kept: the session must outlive the store.
PurchaseOrderStore::PurchaseOrderStore(DBPERM& session) : m_session(session) {}

PurchaseOrderStore::Saved PurchaseOrderStore::save(PurchaseOrder& order)
{
    // An id of 0 or less means a new order, which gets an INSERT and no row lock.
    const bool isNew = order.id < 1;
    // These live outside the callback so that the result of its last run can be read after it.
    QString number;
    int id = 0;
    bool duplicate = false;
    bool gone = false;
    // The number is taken again by each attempt: one that lost to another
    // client's commit of the same number is run again whole.
    const bool saved = ht::retryingConflicts(m_session, [&](ht::TransactionScope& scope) {
        // A rerun must not inherit the verdict of the attempt before it.
        duplicate = false;
        gone = false;
        // A stored order is written only while it is still there, and stays there until committed.
        if (!isNew) {
            if (!scope.lockStoredRow(ht::trustedSql("purchaseorders"), order.id)) {
                // No lock while the scope is still sound means the row is not there; with a failed
                // scope it is a database error, reported as Failed instead of Gone.
                gone = scope.ok();
                return false;
            }
        }
        number = order.itemNumber;
        // An order with an empty number gets the next one too, even when nextNumber is off.
        if (order.nextNumber || number.isEmpty()) {
            // Over every vendor and company, counted by value, under the series' lock.
            const int next = ht::nextNumber(scope, ht::NumberSeries::PurchaseOrders);
            // 0 means no number could be had, and the attempt ends before anything is written.
            if (next == 0)
                return false;
            number = QString::number(next);
        }
        const ht::SqlFragment values = headerValues(order, number);
        const ht::SqlFragment header = isNew ? ht::sql("INSERT INTO purchaseorders SET ?", values)
                                             : ht::sql("UPDATE purchaseorders SET ? WHERE ID = ?", values, order.id);
        // The duplicate-key code is handed over as an expected error and tested first below, so
        // that a number already in use is told apart from other failures.
        m_session.PerformQuery(header, nullptr, ht::kDuplicateKeyError);
        if (m_session.LastError() == ht::kDuplicateKeyError) {
            duplicate = true;
            return false;
        }
        if (!scope.ok() || m_session.LastError() != 0)
            return false;
        // The new id is read before the lines are written, because their inserts would change the
        // session's last insert id.
        id = isNew ? m_session.LastInsertID() : order.id;
        if (id < 1)
            return false;

        // Lines that round to zero cents are dropped: 0.004 goes, 0.01 stays, and so does a credit
        // of -12.50 because the absolute value is compared.
        std::vector<EXPENSEENTRY> lines;
        for (const EXPENSEENTRY& line : order.lines)
            if (std::fabs(line.amount) >= 0.005)
                lines.push_back(line);
        // A line without a company of its own takes the order's.
        for (EXPENSEENTRY& line : lines)
            line.companyid = line.companyid > 0 ? line.companyid : order.companyId;
        // Each stored line gets a counterpart with the opposite sign: 120.00 on an expense account
        // adds -120.00 on the A/P account, so the order sums to zero. The counterparts are built
        // from the stored rows, so they are inserted only after the lines went in; the recordid2
        // condition keeps rows at -1 from being mirrored themselves.
        return ht::entry::writeDocumentLines(m_session,
                                             {id, kPurchaseOrderLines, 0, order.date, ht::firstOfMonth(order.date), 1},
                                             std::move(lines))
            && scope.run(
                ht::sql("INSERT INTO extraexpenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, "
                        "companyid, `date`, period, buildingid, unitid, changedby) SELECT recordid, recordtype, -1, "
                        "?, amount*-1, companyid, `date`, period, buildingid, unitid, changedby FROM "
                        "extraexpenseentry WHERE recordtype = ? AND recordid = ? AND recordid2 >= 0",
                        order.apChartId, kPurchaseOrderLines, id));
    });
    if (!saved)
        return duplicate ? Saved::Duplicate : (gone ? Saved::Gone : Saved::Failed);
    // With the number now fixed, nextNumber is cleared so that saving again keeps it instead of
    // taking another.
    order.id = id;
    order.itemNumber = number;
    order.nextNumber = false;
    return Saved::Saved;
}

// Fills a local order and assigns it at the end, so the caller's order is untouched when there is
// no such row.
bool PurchaseOrderStore::load(int id, PurchaseOrder& order)
{
    CResultSet result = m_session.MakeResultSet(
        ht::sql("SELECT VendorID, Address, ItemNumber, `date`, BuildingID, UnitID, APChartID, ShipVia, ID, Name, "
                "IsClosed, ShipTo, GoodThru, companyid FROM purchaseorders WHERE ID = ?",
                id));
    const CRow row = result.GetNextRow();
    if (!row)
        return false;
    PurchaseOrder loaded;
    loaded.id = row("ID").intVal();
    loaded.vendorId = row("VendorID").intVal();
    loaded.address = row("Address").str();
    loaded.itemNumber = row("ItemNumber").str();
    loaded.date = dayOf(row("date").str());
    loaded.buildingId = row("BuildingID").intVal();
    loaded.unitId = row("UnitID").intVal();
    loaded.apChartId = row("APChartID").intVal();
    loaded.shipVia = row("ShipVia").str();
    loaded.name = row("Name").str();
    loaded.closed = row("IsClosed").intVal() != 0;
    loaded.shipTo = row("ShipTo").str();
    loaded.goodThru = dayOf(row("GoodThru").str());
    loaded.companyId = row("companyid").intVal();
    // RecordID2 0 selects the typed lines only; the balancing ones at -1 are made anew by a save.
    CResultSet lines = m_session.MakeResultSet(
        ht::sql("SELECT id, ChartID, Amount, Description, JobID, buildingid, unitid, cam, companyid, reconciled, "
                "quantity, unitprice, itemid FROM extraexpenseentry WHERE recordtype = ? AND recordid = ? AND "
                "recordid2 = 0 ORDER BY id",
                kPurchaseOrderLines, id));
    while (const CRow l = lines.GetNextRow()) {
        EXPENSEENTRY line;
        line.id = l("id").intVal();
        line.chartid = l("ChartID").intVal();
        line.amount = l("Amount").doubleVal();
        line.description = l("Description").str();
        line.jobid = l("JobID").intVal();
        line.buildingid = l("buildingid").intVal();
        line.unitid = l("unitid").intVal();
        line.cam = l("cam").intVal();
        line.companyid = l("companyid").intVal();
        line.reconciled = l("reconciled").intVal();
        line.quantity = l("quantity").doubleVal();
        line.unitprice = l("unitprice").doubleVal();
        line.itemid = l("itemid").intVal();
        loaded.lines.push_back(line);
    }
    order = loaded;
    return true;
}

// One statement deletes header and lines together. The LEFT JOIN lets an order without lines be
// deleted as well, and with no condition on RecordID2 the balancing lines go too.
bool PurchaseOrderStore::remove(int id)
{
    if (id < 1)
        return false;
    ht::TransactionScope scope(m_session);
    scope.run(ht::sql("DELETE purchaseorders, extraexpenseentry FROM purchaseorders LEFT JOIN extraexpenseentry ON "
                      "extraexpenseentry.RecordID = purchaseorders.id AND extraexpenseentry.recordtype = ? WHERE "
                      "purchaseorders.id = ?",
                      kPurchaseOrderLines, id));
    return scope.commit();
}

}  // namespace accounting
