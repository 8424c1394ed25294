/*
 * Saves a scheduled item and the rows that depend on its type, all through one transaction scope.
 * The order matters: the next occurrence of a finished recurring item comes first, then the item
 * itself, whose ID the bill, log, appliance, inventory, note and bonus rows need. New IDs are
 * gathered in locals and copied into the object after the commit, so a failed save leaves the
 * object as it was and can be repeated.
 */
#include "core/property/todo_param.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/property/recurrence_exports.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

BILL::BILL() : Reported(COleDateTime::GetCurrentTime()), Completed(COleDateTime::GetCurrentTime()) {}

namespace {

// A null date passed through here is written as AsEmpty; bill.Completed does not come this way and
// takes the default handling of ht::date instead.
ht::SqlDate todoDay(const COleDateTime& date) { return ht::date(date, ht::NullDate::AsEmpty); }

// The columns an item and its next occurrence share.
ht::SqlFragment todoCommonColumns(const TODOPARAM& item)
{
    // The fragment fits after SET in both INSERT and UPDATE. Its ten values are matched to the
    // placeholders by position, so a new column needs its value at the same place.
    return ht::sql("Description = ?, `Date` = ?, Done=?, Priority = ?, PercentComplete = ?, DueDate=?, BuildingID = ?, "
                   "AptID = ?, PersonID = ?, persontype=?",
                   item.Description, todoDay(item.Date), item.Done, item.Priority, item.PercentComplete,
                   todoDay(item.DueDate), item.BuildingID, item.AptID, item.PersonID, item.persontype);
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
    // The test looks at Done and not at doneChanged, so what keeps a second save from scheduling
    // another occurrence is the cleared rule. While the rule stays because the module gave no
    // answer, each further save as done tries again.
    if (ID != 0 && !Recurrence.isEmpty() && Done != 0) {
        TODOPARAM next(*this);
        next.Done = 0;
        COleDateTime day;
        // An unreadable rule stays on the item rather than ending its series.
        const ht::recurrence::Next outcome = ht::recurrence::nextOccurrence(next.Recurrence, day, next.Date, Description);
        // Ended counts as handed on too: no new row is inserted, but the used-up rule is still
        // removed from the finished item.
        ruleHandedOn = outcome == ht::recurrence::Next::Given || outcome == ht::recurrence::Next::Ended;
        if (outcome == ht::recurrence::Next::Given) {
            next.Date = day;
            next.DueDate = day;
            if (!scope.run(ht::sql("INSERT INTO FutureItems SET Type = ?, ?, User=NULL, recurrence = ?", next.Type,
                                   todoCommonColumns(next), next.Recurrence)))
                return false;
        }
    }

    // Kept apart from ID until the commit, because a failed insert must leave ID at 0 for the next
    // attempt to insert again.
    int itemId = ID;
    if (itemId == 0) {
        // Neither the command nor the rule is written on insert.
        if (!scope.run(ht::sql("INSERT INTO FutureItems SET Type = ?, ?, User=NULL", Type, todoCommonColumns(*this))))
            return false;
        // Read before the bill and log inserts below, which would replace the connection's last
        // insert ID with their own.
        itemId = db->LastInsertID();
    } else if (!scope.run(ht::sql("UPDATE FutureItems SET ?, recurrence = ?, FutureItems.sql=?, Type = ? WHERE ID = ?",
                                  todoCommonColumns(*this), ruleHandedOn ? QString() : Recurrence, sql, Type,
                                  itemId))) {
        return false;
    }

    int billId = bill.ID;
    std::vector<std::pair<size_t, int>> storedLog;    // index in bill.log, new id
    std::vector<std::pair<size_t, int>> storedLines;  // index in bill.inventories, new id
    if (Type == QLatin1String(kWorkOrder)) {
        // Shared by the UPDATE and the INSERT below. A JobID of 0 or less is written as NULL, not
        // as a number.
        const ht::SqlFragment billColumns =
            ht::sql("TodoID = ?, Reported = ?, Completed = ?, RefNumber=?, JobID = ?,access_notes = ?", itemId,
                    todoDay(bill.Reported), ht::date(bill.Completed), bill.RefNumber,
                    bill.JobID > 0 ? ht::sqlNumber(bill.JobID) : ht::trustedSql("NULL"), bill.access_notes);
        if (billId > 0) {
            if (!scope.run(ht::sql("UPDATE Bills SET ? WHERE ID = ?", billColumns, billId)))
                return false;
        } else {
            if (!scope.run(ht::sql("INSERT INTO Bills SET ?", billColumns)))
                return false;
            billId = db->LastInsertID();
        }

        // One statement per line, so each new line's id is known.
        const QString user = db->GetUser();
        const auto logEntry = [&](const QString& entry) {
            return ht::sql("INSERT INTO workorder_log (added,entry,username,todoid) VALUES (NOW(), ?, ?, ?)", entry,
                           user, itemId);
        };
        if (doneChanged
            && !scope.run(logEntry(Done != 0 ? QStringLiteral("Marked Done") : QStringLiteral("Marked Not Done"))))
            return false;
        // Entries that already have an ID are skipped, so the stored log only grows and a change
        // to an old entry's text is not written.
        for (size_t i = 0; i < bill.log.size(); ++i) {
            if (bill.log[i].id != 0)
                continue;
            if (!scope.run(logEntry(bill.log[i].entry)))
                return false;
            storedLog.emplace_back(i, db->LastInsertID());
        }

        // The links are rebuilt as a whole: excluded appliances lose theirs, and an empty
        // selection leaves just the DELETE. Without the flag the stored links are not touched.
        if (bill.appliancesChanged) {
            if (!scope.run(ht::sql("DELETE FROM appliance_work_order WHERE work_id = ?", itemId)))
                return false;
            std::vector<ht::SqlFragment> links;
            for (const APPLIANCES& appliance : bill.appliances)
                if (!appliance.excluded)
                    links.push_back(ht::sql("(?, ?)", appliance.ID, itemId));
            if (!links.empty()
                && !scope.run(ht::sql("INSERT INTO appliance_work_order (appliance_id, work_id) VALUES ?",
                                      ht::joined(links, ", "))))
                return false;
        }

        // A changed line that is stored already is replaced by a row with the same id.
        for (size_t i = 0; i < bill.inventories.size(); ++i) {
            const InventoryLine& line = bill.inventories[i];
            if (!line.changed)
                continue;
            if (line.id != 0
                && !scope.run(
                    ht::sql("DELETE FROM work_order_inventories WHERE work_order_id=? AND id = ?", itemId, line.id)))
                return false;
            if (!scope.run(ht::sql("INSERT INTO work_order_inventories (id, quantity, unit_price, description, "
                                   "inventory_id,work_order_id) VALUES (?, ?, ?, ?, ?, ?)",
                                   line.id, ht::decimals(line.quantity, 2), ht::money(line.unit_price),
                                   line.description, line.inventory_id, itemId)))
                return false;
            // A line with ID 0 is numbered by the server, so its ID is fetched; a replaced line,
            // say 17, was inserted again as 17 and keeps it.
            storedLines.emplace_back(i, line.id != 0 ? line.id : db->LastInsertID());
        }

        if (!NOTESINFO::WriteNoteData(&bill.notes, itemId, kWorkOrderNotes, db))
            return false;
    } else if (Type == QLatin1String(kBonus) && tenantid > 0) {
        if (!scope.run(ht::sql("REPLACE INTO bonuses_tenant (tenantid,futureitem_id) VALUES (?, ?)", tenantid, itemId)))
            return false;
    }

    if (!scope.commit())
        return false;
    ID = itemId;
    if (Type == QLatin1String(kWorkOrder)) {
        // Has to come before the assignment to bill.ID below, since the old value is what shows
        // that the bill was just inserted.
        if (bill.ID <= 0)
            bill.TodoID = itemId;
        bill.ID = billId;
        for (const auto& [index, id] : storedLog)
            bill.log[index].id = id;
        for (const auto& [index, id] : storedLines) {
            bill.inventories[index].id = id;
            bill.inventories[index].changed = false;
        }
    }
    // Cleared only now, so that a failed save still logs the toggle when repeated and a successful
    // one does not log it twice.
    doneChanged = false;
    if (ruleHandedOn)
        Recurrence.clear();
    return true;
}
