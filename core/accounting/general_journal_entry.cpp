/*
 * Reads, numbers, saves and deletes the header of a journal entry, in generalledger or, after
 * SetRecur has switched the record, in generalledger_recur. GetNextSequence proposes an item
 * number and remembers it, and BeforeSave hands both to the number check. AfterSave needs the
 * row's ID, since a template's scheduled item and link refer to it. The recurring flag chooses the
 * path there and in DeleteItem, so SetRecur has to come first for a template.
 */
#include "core/accounting/general_journal_entry.h"

#include "core/accounting/accounting_month.h"
#include "core/accounting/document_restrictions.h"
#include "core/accounting/expense_entry.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

HT_IMPLEMENT_RECORD_WITHOUT_CLASS(general_journal)

namespace {

// The table of an entry, or of a template when recurring.
ht::SqlFragment journalTable(bool recurring)
{
    return recurring ? ht::trustedSql("generalledger_recur") : ht::trustedSql("generalledger");
}

}  // namespace

// The list is built once and shared by all entries, so the lambdas work on the record passed in.
// The stored period comes from postedPeriod(), not straight from the field. changedby has no
// reader: it is stamped from the session and not loaded.
const ht::RecordColumns& general_journal::Columns() const
{
    using ht::NullDate;
    static const ht::RecordColumns columns =
        ht::ColumnsOf<general_journal>()
            .text("ItemNumber", &general_journal::itemnumber)
            .date("date", &general_journal::date, NullDate::AsEmpty)
            .custom(
                "BuildingID", [](const general_journal& g) { return ht::sqlNumber(g.building.ID); },
                [](general_journal& g, const CRow& row) { g.building.ID = row("BuildingID").longVal(); })
            .custom(
                "UnitID", [](const general_journal& g) { return ht::sqlNumber(g.unit.ID); },
                [](general_journal& g, const CRow& row) { g.unit.ID = row("UnitID").longVal(); })
            .text("Memo", &general_journal::memo)
            .custom(
                "companyid", [](const general_journal& g) { return ht::sqlNumber(g.company.ID); },
                [](general_journal& g, const CRow& row) { g.company.ID = row("companyid").longVal(); })
            .custom(
                "period", [](const general_journal& g) { return ht::sqlDate(g.postedPeriod(), NullDate::AsEmpty); },
                [](general_journal& g, const CRow& row) { g.period = ht::dateFromValue(row("period")); })
            .custom(
                "changedby", [](const general_journal& g) { return ht::sqlText(g.db ? g.db->GetUser() : QString()); },
                nullptr);
    return columns;
}

bool general_journal::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    // The select delivers no name: an entry read has none.
    PutName(row("Name").str());
    return true;
}

// Order matters: the base reset and the fresh objects clear the old values first, then takePresent
// fills in what the restrictions hold. Run earlier, its company would be wiped again. SetRecur
// points the record back to generalledger.
void general_journal::reset()
{
    CDBItem::reset();
    building = BUILDING();
    unit = APT();
    company = COMPANY();
    period = ht::nullDate();
    ht::DocumentRestrictions{company.ID, date, ID}.takePresent(restrictions);
    SetRecur(false, QString());
}

void general_journal::Copy(const CDBItem* other)
{
    if (const auto* g = dynamic_cast<const general_journal*>(other)) {
        period = g->period;
        recurring = g->recurring;
        recurrence = g->recurrence;
        building.ID = g->building.ID;
        unit.ID = g->unit.ID;
        company.ID = g->company.ID;
    }
    CDBItem::Copy(other);
}

COleDateTime general_journal::postedPeriod() const
{
    // A period equal to the date, day for day, counts as not chosen. With a date of 15 March, a
    // period of 1 March is chosen and goes through cutOffPeriod; a period of 15 March, or a null
    // or invalid one, leaves the month to be derived from the date.
    const bool chosen = period.GetStatus() == COleDateTime::valid && period.m_dt != 0.0
        && date.GetStatus() == COleDateTime::valid
        && (period.GetYear() != date.GetYear() || period.GetMonth() != date.GetMonth()
            || period.GetDay() != date.GetDay());
    // A month chosen for the entry is its own, as it is its lines'; the cut-off
    // day moves it on only when it is the date's month.
    return chosen ? ht::cutOffPeriod(db, date, period) : ht::endOfMonthPeriod(db, date);
}

// Flag and table name change together, because the select goes by the table while AfterSave and
// DeleteItem go by the flag. No stored row is moved.
bool general_journal::SetRecur(bool isRecurring, const QString& recurrenceText)
{
    recurring = isRecurring;
    recurrence = recurrenceText;
    table = journalTable(recurring);
    return true;
}

bool general_journal::GetNextSequence()
{
    if (!db)
        return false;
    // Company 7 is numbered within companyid=7, while company 0 passes an empty condition.
    // BeforeSave must build the same condition, or it would check against a different series.
    const QString next = ht::proposedNumber(*db, ht::NumberSeries::Journal,
                                            company.ID > 0 ? ht::sql("companyid=?", company.ID) : ht::SqlFragment());
    itemnumber = next.isEmpty() ? QStringLiteral("1") : next;
    m_proposedNumber = itemnumber;
    return true;
}

bool general_journal::GetCompany()
{
    if (!db || ID < 1)
        return false;
    CResultSet result = db->MakeResultSet(ht::sql("SELECT companyid from ? where id = ?", journalTable(recurring), ID));
    const CRow row = result.GetNextRow();
    if (!row)
        return false;
    company.ID = row(0).longVal();
    return true;
}

ht::SqlFragment general_journal::GetRestrictionsString()
{
    return ht::DocumentRestrictions{company.ID, date, ID}.condition();
}

ht::SqlFragment general_journal::GetSelectString()
{
    return ht::sql("SELECT ? FROM ? g? order by g.`date`", Columns().selectList(), table,
                   ht::whereClause(GetRestrictionsString()));
}

bool general_journal::BeforeSave()
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    // The numbers of the company set-up's year-end entries come from the same lock.
    const ht::SqlFragment condition = company.ID > 0 ? ht::sql("companyid = ?", company.ID) : ht::SqlFragment();
    return ht::keepProposedNumber(scope, ht::NumberSeries::Journal, condition, ID, m_proposedNumber, itemnumber)
        && scope.commit();
}

bool general_journal::AfterSave(bool isNew)
{
    if (ID <= 0 || !db)
        return false;
    if (!recurring)
        return true;
    const ht::SqlDate day = ht::date(date, ht::NullDate::AsEmpty);
    // When the item is deleted, its template goes with the template's lines
    // and the link: statements kept as text in the item, each after its "1".
    const QString deleteSql = ht::sql("1DELETE FROM generalledger_recur WHERE id=?;1DELETE FROM extraexpenseentry "
                                      "WHERE recordtype=4 and recordid=?;1delete from futureitems_generalledger where "
                                      "journal_id=?",
                                      ID, ID, ID);
    // For template 12 the sql text becomes "612;" and the delete text carries 12 three times. Both
    // are tied to the ID, which is why the item is written after the row and not before.
    const ht::SqlFragment item = ht::sql(
        "`date`=?, `sql`=?, description=concat('Recurring GJ Entry:',  ?), user='',duedate=?,buildingid=?,aptid=?,"
        "deletesql=?,type=7,recurrence=?,persontype=1",
        day, QStringLiteral("6%1;").arg(ID), memo, day, building.ID, unit.ID, deleteSql, recurrence);
    ht::TransactionScope scope(*db);
    if (isNew) {
        // The link is written only after a successful insert, since LastInsertID would otherwise
        // not be the number of this item.
        if (scope.run(ht::sql("INSERT INTO futureitems SET ?", item)))
            scope.run(ht::sql("REPLACE INTO futureitems_generalledger SET future_id=?, journal_id=?",
                              db->LastInsertID(), ID));
    } else {
        scope.run(ht::sql("UPDATE futureitems_generalledger, futureitems SET ? WHERE "
                          "futureitems_generalledger.future_id=futureitems.id and "
                          "futureitems_generalledger.journal_id=?",
                          item, ID));
    }
    return scope.commit();
}

bool general_journal::DeleteItem()
{
    if (!db || ID <= 0)
        return true;
    ht::TransactionScope scope(*db);
    if (recurring) {
        // The item goes before the link, because the join finds it through the link table. In the
        // other order it would match nothing and the item would stay scheduled.
        scope.run(ht::sql("DELETE f FROM futureitems f, futureitems_generalledger l WHERE f.id = l.future_id AND "
                          "l.journal_id = ?",
                          ID));
        scope.run(ht::sql("DELETE FROM futureitems_generalledger WHERE journal_id = ?", ID));
        // DeletePrevious is given the session and not the scope, so its failure has to be passed
        // on by hand. The last argument 1 selects ExtraExpenseEntry.
        if (scope.ok() && !EXPENSEENTRY::DeletePrevious(db, ID, 4, 1))
            scope.fail();
        return scope.commit();
    }
    // Header and lines are archived before either is deleted, as both copies select from the live
    // rows. The archived changedby is the user who deletes, not the one who last wrote the entry.
    scope.run(ht::sql("REPLACE INTO deleted_header  (id,recordtype,address,memo,itemnumber,date,buildingid,unitid,"
                      "companyid,name,period,changedby) SELECT id,4,address,'',itemnumber,`date`,buildingid,"
                      "unitid,IFNULL(companyid,0),name,period,? FROM generalledger WHERE id=?",
                      db->GetUser(), ID));
    // SELECT * copies by position, so both tables must keep the same columns in the same order.
    scope.run(ht::sql("INSERT INTO deleted_expenseentry SELECT * from expenseentry where recordtype=4 and recordid=?",
                      ID));
    if (scope.ok() && !EXPENSEENTRY::DeletePrevious(db, ID, 4, 0))
        scope.fail();
    scope.run(ht::sql("DELETE g from generalledger g where g.id = ?", ID));
    return scope.commit();
}
