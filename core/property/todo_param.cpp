#include "core/property/todo_param.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "core/property/recurrence_exports.h"

BILL::BILL() : Reported(COleDateTime::GetCurrentTime()), Completed(COleDateTime::GetCurrentTime()) {}

namespace {

ht::SqlFragment todoDay(const COleDateTime& date) { return ht::sqlDate(date, ht::NullDate::AsEmpty); }

// The columns an item and its next occurrence share.
ht::SqlFragment todoCommonColumns(const TODOPARAM& item)
{
    return ht::trustedSql("Description = ") + ht::sqlText(item.Description) + ht::trustedSql(", `Date` = ")
        + todoDay(item.Date) + ht::trustedSql(", Done=") + ht::sqlNumber(item.Done) + ht::trustedSql(", Priority = ")
        + ht::sqlNumber(item.Priority) + ht::trustedSql(", PercentComplete = ") + ht::sqlNumber(item.PercentComplete)
        + ht::trustedSql(", DueDate=") + todoDay(item.DueDate) + ht::trustedSql(", BuildingID = ")
        + ht::sqlNumber(item.BuildingID) + ht::trustedSql(", AptID = ") + ht::sqlNumber(item.AptID)
        + ht::trustedSql(", PersonID = ") + ht::sqlNumber(item.PersonID) + ht::trustedSql(", persontype=")
        + ht::sqlNumber(item.persontype);
}

}  // namespace

TODOPARAM TODOPARAM::openFromToday()
{
    TODOPARAM filter;
    filter.Date = COleDateTime::GetCurrentTime();
    filter.DueDate = COleDateTime(2038, 12, 31, 0, 0, 0);
    filter.Done = 1;
    filter.Priority = -1;
    filter.PercentComplete = -1;
    filter.ID = -1;
    filter.BuildingID = -1;
    filter.AptID = -1;
    filter.PersonID = -1;
    return filter;
}

bool TODOPARAM::WriteData(DBPERM* db, QWidget* parent)
{
    (void)parent;
    if (!db)
        return false;
    ht::TransactionScope scope(*db);

    // The next occurrence of a stored recurring item saved as done. The
    // finished item hands its rule on only when the module answered.
    bool ruleHandedOn = false;
    if (ID != 0 && !Recurrence.isEmpty() && Done != 0) {
        TODOPARAM next(*this);
        next.Done = 0;
        COleDateTime day;
        // An unreadable rule stays on the item rather than ending its series.
        const ht::recurrence::Next outcome = ht::recurrence::nextOccurrence(next.Recurrence, day, next.Date, Description);
        ruleHandedOn = outcome == ht::recurrence::Next::Given || outcome == ht::recurrence::Next::Ended;
        if (outcome == ht::recurrence::Next::Given) {
            next.Date = day;
            next.DueDate = day;
            if (!scope.run(ht::trustedSql("INSERT INTO FutureItems SET Type = ") + ht::sqlText(next.Type)
                           + ht::trustedSql(", ") + todoCommonColumns(next)
                           + ht::trustedSql(", User=NULL, recurrence = ") + ht::sqlText(next.Recurrence)))
                return false;
        }
    }

    int itemId = ID;
    if (itemId == 0) {
        // Neither the command nor the rule is written on insert.
        if (!scope.run(ht::trustedSql("INSERT INTO FutureItems SET Type = ") + ht::sqlText(Type) + ht::trustedSql(", ")
                       + todoCommonColumns(*this) + ht::trustedSql(", User=NULL")))
            return false;
        itemId = db->LastInsertID();
    } else if (!scope.run(ht::trustedSql("UPDATE FutureItems SET ") + todoCommonColumns(*this)
                          + ht::trustedSql(", recurrence = ") + ht::sqlText(ruleHandedOn ? QString() : Recurrence)
                          + ht::trustedSql(", FutureItems.sql=") + ht::sqlText(sql) + ht::trustedSql(", Type = ")
                          + ht::sqlText(Type) + ht::trustedSql(" WHERE ID = ") + ht::sqlNumber(itemId))) {
        return false;
    }

    int billId = bill.ID;
    std::vector<std::pair<size_t, int>> storedLog;    // index in bill.log, new id
    std::vector<std::pair<size_t, int>> storedLines;  // index in bill.inventories, new id
    if (Type == QLatin1String(kWorkOrder)) {
        const ht::SqlFragment billColumns = ht::trustedSql(" Bills SET TodoID = ") + ht::sqlNumber(itemId)
            + ht::trustedSql(", Reported = ") + todoDay(bill.Reported) + ht::trustedSql(", Completed = ")
            + ht::sqlDate(bill.Completed) + ht::trustedSql(", RefNumber=") + ht::sqlText(bill.RefNumber)
            + ht::trustedSql(", JobID = ") + (bill.JobID > 0 ? ht::sqlNumber(bill.JobID) : ht::trustedSql("NULL"))
            + ht::trustedSql(",access_notes = ") + ht::sqlText(bill.access_notes);
        if (billId > 0) {
            if (!scope.run(ht::trustedSql("UPDATE") + billColumns + ht::trustedSql(" WHERE ID = ")
                           + ht::sqlNumber(billId)))
                return false;
        } else {
            if (!scope.run(ht::trustedSql("INSERT INTO") + billColumns))
                return false;
            billId = db->LastInsertID();
        }

        // One statement per line, so each new line's id is known.
        const ht::SqlFragment logInsert =
            ht::trustedSql("INSERT INTO workorder_log (added,entry,username,todoid) VALUES (NOW(), ");
        const ht::SqlFragment logTail = ht::trustedSql(", ") + ht::sqlText(db->GetUser()) + ht::trustedSql(", ")
            + ht::sqlNumber(itemId) + ht::trustedSql(")");
        if (doneChanged
            && !scope.run(logInsert
                          + ht::sqlText(Done != 0 ? QStringLiteral("Marked Done") : QStringLiteral("Marked Not Done"))
                          + logTail))
            return false;
        for (size_t i = 0; i < bill.log.size(); ++i) {
            if (bill.log[i].id != 0)
                continue;
            if (!scope.run(logInsert + ht::sqlText(bill.log[i].entry) + logTail))
                return false;
            storedLog.emplace_back(i, db->LastInsertID());
        }

        if (bill.appliancesChanged) {
            if (!scope.run(ht::trustedSql("DELETE FROM appliance_work_order WHERE work_id = ") + ht::sqlNumber(itemId)))
                return false;
            ht::SqlFragment links;
            for (const APPLIANCES& appliance : bill.appliances) {
                if (appliance.excluded)
                    continue;
                if (!links.isEmpty())
                    links += ht::trustedSql(", ");
                links += ht::trustedSql("(") + ht::sqlNumber(appliance.ID) + ht::trustedSql(", ")
                    + ht::sqlNumber(itemId) + ht::trustedSql(")");
            }
            if (!links.isEmpty()
                && !scope.run(ht::trustedSql("INSERT INTO appliance_work_order (appliance_id, work_id) VALUES ")
                              + links))
                return false;
        }

        // A changed line that is stored already is replaced by a row with the same id.
        for (size_t i = 0; i < bill.inventories.size(); ++i) {
            const InventoryLine& line = bill.inventories[i];
            if (!line.changed)
                continue;
            if (line.id != 0
                && !scope.run(ht::trustedSql("DELETE FROM work_order_inventories WHERE work_order_id=")
                              + ht::sqlNumber(itemId) + ht::trustedSql(" AND id = ") + ht::sqlNumber(line.id)))
                return false;
            if (!scope.run(ht::trustedSql("INSERT INTO work_order_inventories (id, quantity, unit_price, description, "
                                          "inventory_id,work_order_id) VALUES (")
                           + ht::sqlNumber(line.id) + ht::trustedSql(", ") + ht::sqlNumber(line.quantity, 2)
                           + ht::trustedSql(", ") + ht::sqlNumber(line.unit_price, 2) + ht::trustedSql(", ")
                           + ht::sqlText(line.description) + ht::trustedSql(", ") + ht::sqlNumber(line.inventory_id)
                           + ht::trustedSql(", ") + ht::sqlNumber(itemId) + ht::trustedSql(")")))
                return false;
            storedLines.emplace_back(i, line.id != 0 ? line.id : db->LastInsertID());
        }

        if (!NOTESINFO::WriteNoteData(&bill.notes, itemId, kWorkOrderNotes, db))
            return false;
    } else if (Type == QLatin1String(kBonus) && tenantid > 0) {
        if (!scope.run(ht::trustedSql("REPLACE INTO bonuses_tenant (tenantid,futureitem_id) VALUES (")
                       + ht::sqlNumber(tenantid) + ht::trustedSql(", ") + ht::sqlNumber(itemId) + ht::trustedSql(")")))
            return false;
    }

    if (!scope.commit())
        return false;
    ID = itemId;
    if (Type == QLatin1String(kWorkOrder)) {
        if (bill.ID <= 0)
            bill.TodoID = itemId;
        bill.ID = billId;
        for (const auto& [index, id] : storedLog)
            bill.log[index].id = id;
        for (const auto& [index, id] : storedLines) {
            bill.inventories[index].id = id;
            bill.inventories[index].changed = false;
        }
        bill.appliancesChanged = false;
    }
    doneChanged = false;
    if (ruleHandedOn)
        Recurrence.clear();
    return true;
}
