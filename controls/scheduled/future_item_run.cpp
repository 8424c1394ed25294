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
#include "core/records/sql_values.h"

namespace {

// The types of a filter's type list ("6,7,8" or "'0','5'"), each as a literal.
ht::SqlFragment futureTypeList(const QString& list)
{
    ht::SqlFragment result;
    for (QString type : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        type = type.trimmed();
        if (type.size() >= 2 && type.startsWith(QLatin1Char('\'')) && type.endsWith(QLatin1Char('\'')))
            type = type.mid(1, type.size() - 2);
        if (!result.isEmpty())
            result += ht::trustedSql(",");
        result += ht::sqlText(type);
    }
    return result;
}

COleDateTime futureDate(const CValue& value)
{
    COleDateTime date;
    if (value.isNull() || !date.ParseDateTime(value.str()))
        date.SetStatus(value.isNull() ? COleDateTime::null : COleDateTime::invalid);
    return date;
}

// The id of a recurring row that a kind-5 to 7 command string names; 0 when none.
int futureRecurringRow(const QString& commands)
{
    const std::vector<FutureCommand> parsed = splitFutureCommands(commands);
    if (parsed.empty())
        return 0;
    bool ok = false;
    const int id = parsed.front().payload.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

}  // namespace

bool futureCommandsCallModules(const QString& commands)
{
    for (const FutureCommand& command : splitFutureCommands(commands))
        if (command.kind == QLatin1Char('2') || command.kind == QLatin1Char('4'))
            return true;
    return false;
}

FutureItemRun runFutureItem(DBPERM& session, QWidget* parent, TODOPARAM& item, FutureItemWindows windows,
                            TODOPARAM* next)
{
    if (next)
        next->ID = 0;
    if (item.sql.isEmpty())
        return FutureItemRun::NotClaimed;
    const bool windowless = windows == FutureItemWindows::None;
    if (windowless && futureCommandsCallModules(item.sql))
        return FutureItemRun::Held;
    // Claim the item: only the client whose update takes its command runs it.
    const QString claim = ht::trustedSql("UPDATE FutureItems SET FutureItems.`SQL`=NULL, Done=1, deletesql=NULL "
                                         "WHERE ID = ")
        + ht::sqlNumber(item.ID) + ht::trustedSql(" AND FutureItems.`SQL` IS NOT NULL AND FutureItems.`SQL` != ''");
    // On a cluster two nodes may both change the row: the one whose commit
    // comes second learns it lost only then, and its next attempt, once its
    // node caught up, changes no row. Inside the caller's transaction the
    // claim stands or falls with it, and the caller runs it again.
    bool took = false;
    const auto claimIt = [&](ht::TransactionScope& scope) {
        took = scope.run(ht::causally(session, claim)) && session.GetAffectedRows() == 1;
        return scope.ok();
    };
    const bool claimed = ht::retryingConflicts(session, claimIt) && took;
    bool ran = false;
    if (claimed) {
        ran = FutureCommandRunner(&session, parent, !windowless).run(item.sql, item.Date);
        TODOPARAM written;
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

bool writeNextOccurrence(DBPERM& session, TODOPARAM& item, bool markDone, TODOPARAM& next)
{
    next = item;
    next.ID = 0;
    next.Done = 0;
    COleDateTime day;
    // An unreadable rule stays on the item rather than ending its series.
    const ht::recurrence::Next outcome = ht::recurrence::nextOccurrence(next.Recurrence, day, next.Date, item.Description);
    if (outcome != ht::recurrence::Next::Given && outcome != ht::recurrence::Next::Ended)
        return false;
    const QString held = item.Recurrence;
    ht::TransactionScope scope(session);
    int newId = 0;
    if (!next.Recurrence.isEmpty()) {
        next.Date = day;
        next.DueDate = day;
        if (next.Type == QLatin1String("0") || next.Type == QLatin1String("5") || next.Type == QLatin1String("9")) {
            if (next.sql.startsWith(QLatin1Char('3'))) {
                TRANSACTION transaction = GetTransaction(next.sql.mid(1));
                transaction.date = day;
                next.sql = MakeTransaction(transaction);
            }
        }
        if (!scope.run(ht::trustedSql("INSERT INTO FutureItems SET Type = ") + ht::sqlText(next.Type)
                       + ht::trustedSql(", FutureItems.sql=") + ht::sqlText(next.sql)
                       + ht::trustedSql(", Description = ") + ht::sqlText(next.Description)
                       + ht::trustedSql(", `Date` = ") + ht::sqlDate(day, ht::NullDate::AsEmpty)
                       + ht::trustedSql(", Done=0, Priority = ") + ht::sqlNumber(next.Priority)
                       + ht::trustedSql(", PercentComplete = ") + ht::sqlNumber(next.PercentComplete)
                       + ht::trustedSql(", DueDate=") + ht::sqlDate(day, ht::NullDate::AsEmpty)
                       + ht::trustedSql(", BuildingID = ") + ht::sqlNumber(next.BuildingID)
                       + ht::trustedSql(", AptID = ") + ht::sqlNumber(next.AptID) + ht::trustedSql(", PersonID = ")
                       + ht::sqlNumber(next.PersonID) + ht::trustedSql(", User=NULL, persontype=")
                       + ht::sqlNumber(next.persontype) + ht::trustedSql(", recurrence = ")
                       + ht::sqlText(next.Recurrence)))
            return false;
        newId = session.LastInsertID();
        next.ID = newId;
        const ht::SqlFragment id = ht::sqlNumber(newId);
        if (next.Type == QLatin1String(TODOPARAM::kWorkOrder)) {
            if (!scope.run(ht::trustedSql("INSERT INTO Bills SET TodoID=") + id + ht::trustedSql(", Reported=")
                           + ht::sqlDate(next.bill.Reported, ht::NullDate::AsEmpty) + ht::trustedSql(", Completed=")
                           + ht::sqlDate(next.bill.Completed)))
                return false;
            next.bill.ID = session.LastInsertID();
            next.bill.TodoID = newId;
        } else if (next.Type == QLatin1String(TODOPARAM::kBonus) && next.tenantid >= 1) {
            if (!scope.run(ht::trustedSql("REPLACE INTO bonuses_tenant (tenantid, futureitem_id)VALUES (")
                           + ht::sqlNumber(next.tenantid) + ht::trustedSql(", ") + id + ht::trustedSql(")")))
                return false;
        }
        const int recurring = futureRecurringRow(item.sql);
        const ht::SqlFragment r = ht::sqlNumber(recurring);
        const ht::SqlFragment moveDate = ht::trustedSql(" p,futureitems f set p.`date`=f.`date` WHERE p.id=") + r
            + ht::trustedSql(" and f.id=") + id;
        bool linked = true;
        if (recurring > 0 && next.Type == QLatin1String("6"))
            linked = scope.run(ht::trustedSql("REPLACE INTO futureitems_payment (payment_id, future_id) VALUES (") + r
                               + ht::trustedSql(", ") + id + ht::trustedSql(")"))
                && scope.run(ht::trustedSql("UPDATE payment_recur") + moveDate);
        else if (recurring > 0 && next.Type == QLatin1String("7"))
            linked = scope.run(ht::trustedSql("REPLACE INTO futureitems_generalledger (journal_id, future_id) VALUES (")
                               + r + ht::trustedSql(", ") + id + ht::trustedSql(")"))
                && scope.run(ht::trustedSql("UPDATE generalledger_recur") + moveDate);
        else if (recurring > 0 && next.Type == QLatin1String("8"))
            linked = scope.run(ht::trustedSql("REPLACE INTO futureitems_sales (sales_id, future_id) VALUES (") + r
                               + ht::trustedSql(", ") + id + ht::trustedSql(")"))
                && scope.run(ht::trustedSql("UPDATE sales_recur") + moveDate);
        if (!linked)
            return false;
    }
    // The rule moves on only from a row that still carries it: a second
    // client, or a tick after an untick, writes no second occurrence.
    if (!scope.run(ht::trustedSql("UPDATE FutureItems SET Recurrence=''")
                   + (markDone ? ht::trustedSql(", Done=1") : ht::SqlFragment()) + ht::trustedSql(" WHERE ID = ")
                   + ht::sqlNumber(item.ID) + ht::trustedSql(" AND Recurrence = ") + ht::sqlText(held)))
        return false;
    if (session.GetAffectedRows() != 1) {
        scope.fail();
        return false;
    }
    if (!scope.commit())
        return false;
    item.Recurrence.clear();
    return true;
}

QString futureItemsQuery(DBPERM* session, const TODOPARAM& f)
{
    const ht::SqlFragment from = ht::sqlDate(f.Date, ht::NullDate::AsEmpty);
    const ht::SqlFragment to = ht::sqlDate(f.DueDate, ht::NullDate::AsEmpty);
    ht::SqlFragment q = ht::trustedSql(
        "SELECT FutureItems.`sql`, Description, FutureItems.ID, Done,FutureItems.`Date`, DueDate, Priority, "
        "PercentComplete, FutureItems.`User`, FutureItems.BuildingID, AptID, PersonID, Type, Recurrence, DeleteSql, "
        "Buildings.Name as BuildingName, Apts.Name AS UnitName,Reported, Completed, RefNumber, JobID, Bills.ID AS "
        "BillID, bonuses_tenant.tenantid, bills.access_notes,futureitems.persontype  FROM FutureItems LEFT JOIN Bills "
        "ON Bills.TodoID = FutureItems.ID LEFT JOIN Apts ON Apts.ID = FutureItems.AptID AND apts.indatabase>0 LEFT "
        "JOIN Buildings ON Buildings.ID = FutureItems.BuildingID AND buildings.indatabase > 0 LEFT JOIN "
        "bonuses_tenant ON bonuses_tenant.futureitem_id=futureitems.id ");
    if (!f.bill.invoices.empty())
        q += ht::trustedSql(" INNER JOIN workorder_invoice ON FutureItems.ID = workorder_invoice.workorder_id AND "
                            "invoice_id=")
            + ht::sqlNumber(f.bill.invoices.front());
    q += ht::trustedSql(" WHERE (((TO_DAYS(FutureItems.`Date`) >= TO_DAYS(") + from
        + ht::trustedSql(" - interval 1 year) OR TO_DAYS(DueDate - interval 1 year) >= TO_DAYS(") + from
        + ht::trustedSql(")) AND (TO_DAYS(DueDate) <= TO_DAYS(") + to
        + ht::trustedSql(") OR TO_DAYS(FutureItems.`Date`) <= TO_DAYS(") + to
        + ht::trustedSql("))) OR (TO_DAYS(FutureItems.`Date`) <= TO_DAYS(") + from
        + ht::trustedSql(") and (Done != 1 OR Done is Null)))");
    if (session && session->listPerms[ht::kPropertiesList].all == 0) {
        q += ht::trustedSql(" AND (apts.ID IN (") + ht::permittedIds(session->listPerms[ht::kUnitsList])
            + ht::trustedSql(") OR buildings.id IN (") + ht::permittedIds(session->listPerms[ht::kPropertiesList])
            + ht::trustedSql(")) AND (User = SUBSTRING_INDEX(SYSTEM_USER(),'@',1) OR User IS NULL OR User = '')");
    }
    if (f.BuildingID != 0 && f.BuildingID != -1)
        q += ht::trustedSql(" AND FutureItems.BuildingID = ") + ht::sqlNumber(f.BuildingID);
    if (!f.Description.isEmpty()) {
        ht::SqlFragment terms;
        for (const QString& term : f.Description.split(QStringLiteral("||"))) {
            const ht::SqlFragment literal = ht::sqlLiteral(term);
            if (!terms.isEmpty())
                terms += ht::trustedSql(" OR ");
            terms += ht::trustedSql(" Locate(") + literal + ht::trustedSql(", Description) != 0 OR futureitems.id=")
                + literal;
        }
        q += ht::trustedSql(" AND (") + terms + ht::trustedSql(")");
    }
    const ht::SqlFragment types = futureTypeList(f.Type);
    if (!types.isEmpty())
        q += ht::trustedSql(" AND Type IN (") + types + ht::trustedSql(")");
    if (ht::hasRight(session, ht::Right::WorkOrdersOnly))
        q += ht::trustedSql(" AND Type IN(4) ");
    if (f.PersonID != -1)
        q += ht::trustedSql(" AND PersonID = ") + ht::sqlNumber(f.PersonID) + ht::trustedSql(" AND persontype=")
            + ht::sqlNumber(f.persontype);
    if (f.AptID != -1)
        q += ht::trustedSql(" AND AptID = ") + ht::sqlNumber(f.AptID);
    if (f.ID != -1)
        q += ht::trustedSql(" AND FutureItems.ID = ") + ht::sqlNumber(f.ID);
    if (f.Done > 0)
        q += ht::trustedSql(" AND (Done != 1 OR Done is Null)");
    if (f.sql == QLatin1String("1"))
        q += ht::trustedSql(" AND (FutureItems.sql IS NOT NULL AND FutureItems.sql != '')");
    if (f.tenantid > 0)
        q += ht::trustedSql(" AND bonuses_tenant.tenantid=") + ht::sqlNumber(f.tenantid);
    if (f.User == QLatin1String("_tenant_user_"))
        q += ht::trustedSql(" AND user IN (SELECT username from tenantinfo where username is not null)");
    q += ht::trustedSql(" GROUP BY futureitems.id  ORDER BY ");
    if (!types.isEmpty())
        q += ht::trustedSql("IF(FIELD(type,") + types + ht::trustedSql("),FIELD(type,") + types
            + ht::trustedSql("),1000), ");
    q += ht::trustedSql("IF(type=4,bills.refnumber,futureitems.id)+0,`Date`, BuildingName,UnitName");
    return q;
}
TODOPARAM futureItemFromRow(const CRow& row)
{
    TODOPARAM item;
    item.sql = row("sql").str();
    item.Description = row("Description").str();
    item.ID = row("ID").longVal();
    item.Done = row("Done").intVal();
    item.Date = futureDate(row("Date"));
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
