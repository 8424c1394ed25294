/*
 * Writes, deletes and names ledger lines through a database session. WriteVector stores a batch
 * with one INSERT and DeletePrevious removes the lines of one record; both choose the main or the
 * extra table by the same flag, so replacing a record's lines takes the same flag in both calls.
 * Their result is the session's last error, read straight after the statement. TypeLookup stands
 * apart and resolves the IDs of several kinds of record to names in one query.
 */
#include "core/accounting/expense_entry.h"

#include "core/accounting/accounting_month.h"
#include "core/db/dbperm.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <algorithm>
#include <vector>

namespace {

// Any failure goes through the query road's reconnect and report.
constexpr int kLedgerReportEveryError = 1;

// The ledger table a line is written to: the extra ledger's or the main one.
ht::SqlFragment ledgerTable(int extra)
{
    return extra ? ht::trustedSql("ExtraExpenseEntry") : ht::trustedSql("ExpenseEntry");
}

// One line's values, in the order of the INSERT's column list.
ht::SqlFragment ledgerTuple(const EXPENSEENTRY& line)
{
    // Anything but a valid date is stored as NULL.
    const ht::SqlFragment reconcileDate = line.reconcile_date.GetStatus() == COleDateTime::valid
        ? ht::sqlDate(line.reconcile_date)
        : ht::trustedSql("NULL");
    // The twenty values must keep the order of the column list in WriteVector. The period is cut
    // to the first of its month whatever day the line holds, so 17 March is written as 1 March.
    return ht::sql(" (?, ?, ?, ?, ?, ?,  ?, ?, ?, ?, ?, ?, ?,?,?,?,?,?,?,?) ", line.recordid, line.chartid,
                   ht::money(line.amount), ht::sqlLiteral(line.description), int(line.recordtype), line.jobid,
                   line.buildingid, line.unitid, line.recordid2, line.cam, line.companyid, ht::date(line.date),
                   ht::date(ht::firstOfMonth(line.period)), line.changedby, line.id, line.reconciled, reconcileDate,
                   ht::decimals(line.quantity, 2), ht::decimals(line.unitprice, 2), line.itemid);
}

// "0" and the ids of a list ",5,9", each read as a number: the caller's
// text never reaches the statement.
ht::SqlFragment ledgerIdList(const QString& list)
{
    std::vector<int> ids{0};
    // The text ",5,x,9" gives 0, 5 and 9, as a part that is no number is dropped. An empty text
    // leaves only the 0, which keeps the IN list valid SQL.
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids.push_back(id);
    }
    return ht::idList(ids);
}

}  // namespace

// Refuses the whole batch if a single line lacks a valid date, before any line is changed or
// written. An empty batch counts as success and sends no statement.
bool EXPENSEENTRY::WriteVector(DBPERM* session, std::vector<EXPENSEENTRY>& lines, int extra)
{
    if (!session)
        return false;
    // Without a date the line's month and its date column would be made up.
    if (std::any_of(lines.begin(), lines.end(),
                    [](const EXPENSEENTRY& line) { return line.date.GetStatus() != COleDateTime::valid; }))
        return false;
    if (lines.empty())
        return true;

    std::vector<ht::SqlFragment> tuples;
    for (EXPENSEENTRY& line : lines) {
        // Fills the period in the caller's own line, where it stays even if the INSERT then fails.
        // A valid period is left alone, so a line may be booked in another month than its date.
        if (line.period.GetStatus() != COleDateTime::valid)
            line.period = ht::firstOfMonth(line.date);
        tuples.push_back(ledgerTuple(line));
    }
    session->PerformQuery(
        ht::sql("INSERT INTO ? (RecordID, ChartID, Amount, Description, RecordType, JobID, buildingid, unitid, "
                "recordid2, cam, companyid, `date`, period, changedby,id,reconciled,reconcile_date,quantity,unitprice,"
                "itemid) VALUES ?",
                ledgerTable(extra), ht::joined(tuples, ", ")),
        nullptr, kLedgerReportEveryError);
    return session->LastError() == 0;
}

// Succeeds as well when no line matches, since deleting nothing is no SQL error. Only the table
// chosen by `extra` is touched.
bool EXPENSEENTRY::DeletePrevious(DBPERM* session, int recordId, int recordType, int extra)
{
    if (!session)
        return false;
    session->PerformQuery(
        ht::sql("DELETE FROM ? WHERE RecordID = ? AND RecordType = ?", ledgerTable(extra), recordId, recordType),
        nullptr, kLedgerReportEveryError);
    return session->LastError() == 0;
}

std::vector<std::map<int, QString>> EXPENSEENTRY::TypeLookup(DBPERM* session, std::map<QString, QString>& ids)
{
    // The index is the type number that the query below selects, 0 for buildings to 6 for account
    // numbers. Without a session the caller still gets seven empty maps and can index them.
    std::vector<std::map<int, QString>> names(7);
    if (!session)
        return names;
    // operator[] adds a missing key with an empty list, as callers expect.
    const ht::SqlFragment property = ledgerIdList(ids[QStringLiteral("property")]);
    const ht::SqlFragment unit = ledgerIdList(ids[QStringLiteral("unit")]);
    // Used for two types: for account 5, names[2][5] holds its name and names[6][5] its account
    // number.
    const ht::SqlFragment account = ledgerIdList(ids[QStringLiteral("account")]);
    const ht::SqlFragment job = ledgerIdList(ids[QStringLiteral("job")]);
    const ht::SqlFragment cam = ledgerIdList(ids[QStringLiteral("cam")]);
    const ht::SqlFragment company = ledgerIdList(ids[QStringLiteral("company")]);
    // The type column keeps rows apart that share an ID and a name across tables, which UNION
    // would otherwise merge.
    CResultSet result = session->MakeResultSet(ht::sql(
        "SELECT 0 as type, name,id from buildings where id in (?) UNION SELECT 1 as type, name, id from apts where id "
        "in (?) UNION SELECT 2 as type,name,id from chartofaccounts where id in (?) UNION SELECT 3 as type,name,id "
        "from jobs where id in (?) UNION SELECT 4 as type,name,id from cam_charges where id in (?) UNION SELECT 5 as "
        "type,name,id from companies where id in (?) UNION SELECT 6 as type,accountnumber as name,id from "
        "chartofaccounts where id in (?)",
        property, unit, account, job, cam, company, account));
    while (CRow row = result.GetNextRow()) {
        const int type = row(QStringLiteral("type")).intVal();
        // Guards the vector's bounds: a further type in the query also needs a larger vector, or
        // its rows are dropped here. An ID that was not found simply has no entry.
        if (type >= 0 && type < int(names.size()))
            names[size_t(type)][row(QStringLiteral("id")).intVal()] = row(QStringLiteral("name")).str();
    }
    return names;
}
