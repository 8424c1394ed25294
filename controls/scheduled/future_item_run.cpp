/*
 * Takes scheduled items from their stored rows to done. loadFutureItems builds its list with
 * futureItemsQuery and futureItemFromRow. runFutureItem claims an item by emptying its stored
 * command, runs the command from the copy in memory and then has writeNextOccurrence store the
 * follow-up of a recurring one. The claim comes first so that two clients do not both run the same
 * item. writeNextOccurrence keeps the new row, its links and the removal of the old row's rule in
 * one transaction.
 */
#include "controls/scheduled/future_item_run.h"

#include "controls/scheduled/future_command_runner.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/db/cluster_node.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/transaction_scope.h"
#include "core/property/recurrence_exports.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

namespace {

// The types of a filter's type list ("6,7,8" or "'0','5'"), each as a literal.
ht::SqlFragment futureTypeList(const QString& list)
{
    // "6, '7'," gives the literals for 6 and 7. A list without types gives an empty fragment,
    // which futureItemsQuery takes as no restriction.
    std::vector<ht::SqlFragment> types;
    for (QString type : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        type = type.trimmed();
        // The length test keeps a lone quote, which both starts and ends with one, from being
        // taken for a quoted pair.
        if (type.size() >= 2 && type.startsWith(QLatin1Char('\'')) && type.endsWith(QLatin1Char('\'')))
            type = type.mid(1, type.size() - 2);
        types.push_back(ht::sqlText(type));
    }
    return ht::joined(types, ",");
}

// The description filter's terms ("a||b"): each found in the description or
// naming the item's id.
ht::SqlFragment futureDescriptionTerms(const QString& description)
{
    std::vector<ht::SqlFragment> terms;
    for (const QString& term : description.split(QStringLiteral("||"))) {
        const ht::SqlFragment literal = ht::sqlLiteral(term);
        // The term is compared with the id as well, so typing an item's number finds it.
        // "roof||12" matches items with either text in the description and the item 12.
        terms.push_back(ht::sql(" Locate(?, Description) != 0 OR futureitems.id=?", literal, literal));
    }
    // The terms are joined by OR, so the caller has to put the result in parentheses before adding
    // it to other conditions.
    return ht::joined(terms, " OR ");
}

// A stored date as the list holds it: the day alone, a time of day dropped.
COleDateTime futureDate(const CValue& value)
{
    COleDateTime date;
    // A missing date and an unreadable one get different statuses, so a caller can tell an empty
    // column from a bad value.
    if (value.isNull() || !date.ParseDateTime(value.str()))
        date.SetStatus(value.isNull() ? COleDateTime::null : COleDateTime::invalid);
    else
        date = COleDateTime::fromDate(date.toDate());
    return date;
}

// The id of a recurring row that a kind-5 to 7 command string names; 0 when none.
int futureRecurringRow(const QString& commands)
{
    // Looks at the first command alone and does not check its kind; the caller decides by the
    // item's type. "512;" gives 12, and a payload that is no plain number gives 0.
    const std::vector<FutureCommand> parsed = splitFutureCommands(commands);
    if (parsed.empty())
        return 0;
    bool ok = false;
    const int id = parsed.front().payload.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

}  // namespace

// The string is split first, so a 2 or 4 inside a payload is not mistaken for a kind. Kind 3 is
// not counted here, although it is posted through a module.
bool futureCommandsCallModules(const QString& commands)
{
    for (const FutureCommand& command : splitFutureCommands(commands))
        if (command.kind == QLatin1Char('2') || command.kind == QLatin1Char('4'))
            return true;
    return false;
}

// Clears the command on the caller's item once a claim was tried, whatever came of it. An item
// without a command, or one that is held, is left as it was.
FutureItemRun runFutureItem(DBPERM& session, QWidget* parent, TODOPARAM& item, FutureItemWindows windows,
                            TODOPARAM* next)
{
    // Set before the early returns, so an ID of 0 tells the caller that no next occurrence was
    // stored.
    if (next)
        next->ID = 0;
    if (item.sql.isEmpty())
        return FutureItemRun::NotClaimed;
    const bool windowless = windows == FutureItemWindows::None;
    // A held item is not claimed: its stored command stays for a run that may open windows.
    if (windowless && futureCommandsCallModules(item.sql))
        return FutureItemRun::Held;
    // Claim the item: only the client whose update takes its command runs it.
    const ht::SqlFragment claim =
        ht::sql("UPDATE FutureItems SET FutureItems.`SQL`=NULL, Done=1, deletesql=NULL WHERE ID = ? "
                "AND FutureItems.`SQL` IS NOT NULL AND FutureItems.`SQL` != ''",
                item.ID);
    // On a cluster two nodes may both change the row: the one whose commit
    // comes second learns it lost only then, and its next attempt, once its
    // node caught up, changes no row. Inside the caller's transaction the
    // claim stands or falls with it, and the caller runs it again.
    bool took = false;
    // Each attempt sets the flag anew, so the last one decides. Finding no row to change is not an
    // error: the scope stays good, and the flag alone says that the item went to someone else.
    const auto claimIt = [&](ht::TransactionScope& scope) {
        // The affected rows belong to the session's latest statement, so they are read right after
        // the update.
        took = scope.run(ht::causally(session, claim)) && session.GetAffectedRows() == 1;
        return scope.ok();
    };
    // Both are needed: the transaction must have gone through, and it must have changed the row.
    const bool claimed = ht::retryingConflicts(session, claimIt) && took;
    bool ran = false;
    if (claimed) {
        // The stored command is NULL by now, so the copy in memory is what runs. A command that
        // fails is not put back.
        ran = FutureCommandRunner(&session, parent, !windowless).run(item.sql, item.Date);
        TODOPARAM written;
        // The next occurrence is written even when a command failed, so one bad run does not end
        // the series. It needs item.sql, which is why the fields are cleared only afterwards.
        if (!item.Recurrence.isEmpty() && writeNextOccurrence(session, item, true, written) && next)
            *next = written;
    }
    // The stored row has no command left, whoever took it.
    item.sql.clear();
    item.DeleteSql.clear();
    item.Done = 1;
    if (!claimed)
        return FutureItemRun::NotClaimed;
    return ran ? FutureItemRun::Ran : FutureItemRun::Failed;
}

std::vector<TODOPARAM> loadFutureItems(DBPERM& session, const TODOPARAM& filter)
{
    std::vector<TODOPARAM> items;
    CResultSet result = session.MakeResultSet(futureItemsQuery(&session, filter));
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow())
        items.push_back(futureItemFromRow(row));
    return items;
}

// Works out the next date, inserts the new row with what hangs on it and takes the rule off the
// old row. It returns true with next.ID at 0 when the series has ended, and false when nothing was
// stored.
bool writeNextOccurrence(DBPERM& session, TODOPARAM& item, bool markDone, TODOPARAM& next)
{
    // The new row starts as a copy of the item; the ID and Done must be reset, as they belong to
    // the old row.
    next = item;
    next.ID = 0;
    next.Done = 0;
    COleDateTime day;
    // An unreadable rule stays on the item rather than ending its series.
    const ht::recurrence::Next outcome = ht::recurrence::nextOccurrence(next.Recurrence, day, next.Date, item.Description);
    if (outcome != ht::recurrence::Next::Given && outcome != ht::recurrence::Next::Ended)
        return false;
    // The rule as the caller knows it, for the comparison in the last update.
    const QString held = item.Recurrence;
    ht::TransactionScope scope(session);
    int newId = 0;
    // An empty rule here means that no further occurrence follows. Nothing is inserted, but the
    // old row still loses its rule below.
    if (!next.Recurrence.isEmpty()) {
        next.Date = day;
        next.DueDate = day;
        if (next.Type == QLatin1String("0") || next.Type == QLatin1String("5") || next.Type == QLatin1String("9")) {
            // A kind-3 command carries the transaction's date inside its descriptor. Without
            // rewriting it, the next occurrence would be posted under the old date.
            if (next.sql.startsWith(QLatin1Char('3'))) {
                TRANSACTION transaction = GetTransaction(next.sql.mid(1));
                transaction.date = day;
                next.sql = MakeTransaction(transaction);
            }
        }
        const ht::SqlDate nextDay = ht::date(day, ht::NullDate::AsEmpty);
        if (!scope.run(ht::sql("INSERT INTO FutureItems SET Type = ?, FutureItems.sql=?, Description = ?, `Date` = ?, "
                               "Done=0, Priority = ?, PercentComplete = ?, DueDate=?, BuildingID = ?, AptID = ?, "
                               "PersonID = ?, User=NULL, persontype=?, recurrence = ?",
                               next.Type, next.sql, next.Description, nextDay, next.Priority, next.PercentComplete,
                               nextDay, next.BuildingID, next.AptID, next.PersonID, next.persontype,
                               next.Recurrence)))
            return false;
        // Has to be read before another insert, such as the one into Bills, replaces the session's
        // last id.
        newId = session.LastInsertID();
        next.ID = newId;
        // A work order keeps part of its data in Bills, so the new item needs a row of its own
        // there.
        if (next.Type == QLatin1String(TODOPARAM::kWorkOrder)) {
            if (!scope.run(ht::sql("INSERT INTO Bills SET TodoID=?, Reported=?, Completed=?", newId,
                                   ht::date(next.bill.Reported, ht::NullDate::AsEmpty), ht::date(next.bill.Completed))))
                return false;
            next.bill.ID = session.LastInsertID();
            next.bill.TodoID = newId;
        } else if (next.Type == QLatin1String(TODOPARAM::kBonus) && next.tenantid >= 1) {
            // The tenant of a bonus is stored in this table and not in FutureItems, and
            // futureItemsQuery reads it back from there.
            if (!scope.run(ht::sql("REPLACE INTO bonuses_tenant (tenantid, futureitem_id)VALUES (?, ?)", next.tenantid,
                                   newId)))
                return false;
        }
        const int recurring = futureRecurringRow(item.sql);
        // The recurring row's date follows its next occurrence's.
        const auto moveDate = [&](const ht::SqlFragment& recurTable) {
            // The date is taken from the row just inserted, so this must run after the insert and
            // in the same scope.
            return scope.run(ht::sql("UPDATE ? p,futureitems f set p.`date`=f.`date` WHERE p.id=? and f.id=?",
                                     recurTable, recurring, newId));
        };
        // Stays true for types that have no link table. An item of type 6 with "512;" ties payment
        // 12 to the new item and moves the date of payment_recur row 12.
        bool linked = true;
        if (recurring > 0 && next.Type == QLatin1String("6"))
            linked = scope.run(ht::sql("REPLACE INTO futureitems_payment (payment_id, future_id) VALUES (?, ?)",
                                       recurring, newId))
                && moveDate(ht::trustedSql("payment_recur"));
        else if (recurring > 0 && next.Type == QLatin1String("7"))
            linked = scope.run(ht::sql("REPLACE INTO futureitems_generalledger (journal_id, future_id) VALUES (?, ?)",
                                       recurring, newId))
                && moveDate(ht::trustedSql("generalledger_recur"));
        else if (recurring > 0 && next.Type == QLatin1String("8"))
            linked = scope.run(ht::sql("REPLACE INTO futureitems_sales (sales_id, future_id) VALUES (?, ?)", recurring,
                                       newId))
                && moveDate(ht::trustedSql("sales_recur"));
        if (!linked)
            return false;
    }
    // The rule moves on only from a row that still carries it: a second
    // client, or a tick after an untick, writes no second occurrence.
    if (!scope.run(ht::sql("UPDATE FutureItems SET Recurrence=''? WHERE ID = ? AND Recurrence = ?",
                           markDone ? ht::trustedSql(", Done=1") : ht::SqlFragment(), item.ID, held)))
        return false;
    // No row changed means that the rule was already taken off or altered. Failing the scope gives
    // up the new row inserted above, which would otherwise be a duplicate.
    if (session.GetAffectedRows() != 1) {
        scope.fail();
        return false;
    }
    if (!scope.commit())
        return false;
    // Cleared only after the commit, so an item whose next occurrence could not be stored keeps
    // its rule in memory too.
    item.Recurrence.clear();
    return true;
}

// Builds the list query from a filter item whose fields serve as criteria. For PersonID, AptID and
// ID a value of -1 means no restriction, for BuildingID also 0.
ht::SqlFragment futureItemsQuery(DBPERM* session, const TODOPARAM& f)
{
    const ht::SqlDate from = ht::date(f.Date, ht::NullDate::AsEmpty);
    const ht::SqlDate to = ht::date(f.DueDate, ht::NullDate::AsEmpty);
    // Only the first invoice is used. The inner join drops items that are not on it.
    const ht::SqlFragment invoiceJoin = f.bill.invoices.empty()
        ? ht::SqlFragment()
        : ht::sql(" INNER JOIN workorder_invoice ON FutureItems.ID = workorder_invoice.workorder_id AND invoice_id=?",
                  f.bill.invoices.front());
    const ht::SqlFragment types = futureTypeList(f.Type);
    ht::SqlConditions more;
    // Without the right to all properties, a user sees items of permitted units or buildings, and
    // of those just the ones assigned to nobody or to the user's own login.
    if (session && session->listPerms[ht::kPropertiesList].all == 0)
        more.add(ht::sql("(apts.ID IN (?) OR buildings.id IN (?)) AND (User = SUBSTRING_INDEX(SYSTEM_USER(),'@',1) OR "
                         "User IS NULL OR User = '')",
                         ht::permittedIds(session->listPerms[ht::kUnitsList]),
                         ht::permittedIds(session->listPerms[ht::kPropertiesList])));
    if (f.BuildingID != 0 && f.BuildingID != -1)
        more.add(ht::sql("FutureItems.BuildingID = ?", f.BuildingID));
    if (!f.Description.isEmpty())
        more.add(ht::sql("(?)", futureDescriptionTerms(f.Description)));
    if (!types.isEmpty())
        more.add(ht::sql("Type IN (?)", types));
    // Added beside the filter's types, not in their place: a filter for "6,7" then finds nothing.
    if (ht::hasRight(session, ht::Right::WorkOrdersOnly))
        more.add(ht::trustedSql("Type IN(4)"));
    if (f.PersonID != -1)
        more.add(ht::sql("PersonID = ? AND persontype=?", f.PersonID, f.persontype));
    if (f.AptID != -1)
        more.add(ht::sql("AptID = ?", f.AptID));
    if (f.ID != -1)
        more.add(ht::sql("FutureItems.ID = ?", f.ID));
    // As a criterion, a positive Done asks for the items that are not done yet.
    if (f.Done > 0)
        more.add(ht::trustedSql("(Done != 1 OR Done is Null)"));
    // Here sql is a flag and not a command: "1" keeps the items that still have something to run.
    if (f.sql == QLatin1String("1"))
        more.add(ht::trustedSql("(FutureItems.sql IS NOT NULL AND FutureItems.sql != '')"));
    if (f.tenantid > 0)
        more.add(ht::sql("bonuses_tenant.tenantid=?", f.tenantid));
    if (f.User == QLatin1String("_tenant_user_"))
        more.add(ht::trustedSql("user IN (SELECT username from tenantinfo where username is not null)"));
    // The filter's types first, in the filter's order.
    const ht::SqlFragment typeOrder =
        types.isEmpty() ? ht::SqlFragment() : ht::sql("IF(FIELD(type,?),FIELD(type,?),1000), ", types, types);
    // An item is listed when its dates touch the range, whose start reaches back a year, or when
    // it is still open and dated on or before the start. The further conditions stand outside that
    // bracket, so they limit both cases. Grouping by id keeps an item to one row when a join finds
    // several. Adding 0 makes the reference number sort as a number, so 9 comes before 10.
    return ht::sql(
        "SELECT FutureItems.`sql`, Description, FutureItems.ID, Done,FutureItems.`Date`, DueDate, Priority, "
        "PercentComplete, FutureItems.`User`, FutureItems.BuildingID, AptID, PersonID, Type, Recurrence, DeleteSql, "
        "Buildings.Name as BuildingName, Apts.Name AS UnitName,Reported, Completed, RefNumber, JobID, Bills.ID AS "
        "BillID, bonuses_tenant.tenantid, bills.access_notes,futureitems.persontype  FROM FutureItems LEFT JOIN Bills "
        "ON Bills.TodoID = FutureItems.ID LEFT JOIN Apts ON Apts.ID = FutureItems.AptID AND apts.indatabase>0 LEFT "
        "JOIN Buildings ON Buildings.ID = FutureItems.BuildingID AND buildings.indatabase > 0 LEFT JOIN "
        "bonuses_tenant ON bonuses_tenant.futureitem_id=futureitems.id ? WHERE (((TO_DAYS(FutureItems.`Date`) >= "
        "TO_DAYS(? - interval 1 year) OR TO_DAYS(DueDate - interval 1 year) >= TO_DAYS(?)) AND (TO_DAYS(DueDate) <= "
        "TO_DAYS(?) OR TO_DAYS(FutureItems.`Date`) <= TO_DAYS(?))) OR (TO_DAYS(FutureItems.`Date`) <= TO_DAYS(?) and "
        "(Done != 1 OR Done is Null)))? GROUP BY futureitems.id  ORDER BY ?IF(type=4,bills.refnumber,futureitems.id)+0,"
        "`Date`, BuildingName,UnitName",
        invoiceJoin, from, from, to, to, from, more.andEach(), typeOrder);
}
// Reads columns by the names that futureItemsQuery gives them, so an alias changed there must be
// changed here as well.
TODOPARAM futureItemFromRow(const CRow& row)
{
    TODOPARAM item;
    item.sql = row("sql").str();
    item.Description = row("Description").str();
    item.ID = row("ID").longVal();
    item.Done = row("Done").intVal();
    item.Date = futureDate(row("Date"));
    // A missing due date becomes the present moment, time of day included, while a stored one is
    // cut to its day.
    item.DueDate = row("DueDate").isNull() ? COleDateTime::GetCurrentTime() : futureDate(row("DueDate"));
    item.Priority = row("Priority").isNull() ? 1 : row("Priority").intVal();
    item.PercentComplete = row("PercentComplete").intVal();
    item.User = row("User").str();
    item.BuildingID = row("BuildingID").longVal();
    item.AptID = row("AptID").longVal();
    item.PersonID = row("PersonID").longVal();
    item.persontype = row("persontype").intVal();
    item.Type = row("Type").str();
    item.Recurrence = row("Recurrence").str();
    item.DeleteSql = row("DeleteSql").str();
    item.BuildingName = row("BuildingName").str();
    item.UnitName = row("UnitName").str();
    item.tenantid = row("tenantid").longVal();
    // The Bills columns come from a left join and are taken over for work orders alone; other
    // items keep the bill's defaults.
    if (item.Type == QLatin1String(TODOPARAM::kWorkOrder)) {
        item.bill.ID = row("BillID").longVal();
        item.bill.TodoID = item.ID;
        item.bill.Reported = futureDate(row("Reported"));
        item.bill.Completed = futureDate(row("Completed"));
        item.bill.RefNumber = row("RefNumber").str();
        item.bill.JobID = row("JobID").longVal();
        item.bill.access_notes = row("access_notes").str();
    }
    return item;
}
