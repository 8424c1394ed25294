#include "core/accounting/expense_entry.h"

#include "core/accounting/accounting_month.h"
#include "core/db/dbperm.h"
#include "core/records/sql_values.h"

#include <QStringList>
#include <algorithm>

namespace {

// Any failure goes through the query road's reconnect and report.
constexpr int kLedgerReportEveryError = 1;

QString ledgerTable(int extra) { return extra ? QStringLiteral("ExtraExpenseEntry") : QStringLiteral("ExpenseEntry"); }

// One line's values, in the order of the INSERT's column list.
QString ledgerTuple(const EXPENSEENTRY& line)
{
    const ht::SqlFragment reconcileDate = line.reconcile_date.GetStatus() == COleDateTime::valid
        ? ht::sqlDate(line.reconcile_date)
        : ht::trustedSql("NULL");
    return QStringLiteral(" (") + ht::sqlNumber(line.recordid) + QStringLiteral(", ") + ht::sqlNumber(line.chartid)
        + QStringLiteral(", ") + ht::sqlNumber(line.amount, 2) + QStringLiteral(", ") + ht::sqlLiteral(line.description)
        + QStringLiteral(", ") + ht::sqlNumber(int(line.recordtype)) + QStringLiteral(", ") + ht::sqlNumber(line.jobid)
        + QStringLiteral(",  ") + ht::sqlNumber(line.buildingid) + QStringLiteral(", ") + ht::sqlNumber(line.unitid)
        + QStringLiteral(", ") + ht::sqlNumber(line.recordid2) + QStringLiteral(", ") + ht::sqlNumber(line.cam)
        + QStringLiteral(", ") + ht::sqlNumber(line.companyid) + QStringLiteral(", ") + ht::sqlDate(line.date)
        + QStringLiteral(", ") + ht::sqlDate(ht::firstOfMonth(line.period)) + QStringLiteral(",")
        + ht::sqlText(line.changedby) + QStringLiteral(",") + ht::sqlNumber(line.id) + QStringLiteral(",")
        + ht::sqlNumber(line.reconciled) + QStringLiteral(",") + reconcileDate + QStringLiteral(",")
        + ht::sqlNumber(line.quantity, 2) + QStringLiteral(",") + ht::sqlNumber(line.unitprice, 2) + QStringLiteral(",")
        + ht::sqlNumber(line.itemid) + QStringLiteral(") ");
}

// "0" and the ids of a list ",5,9", each read as a number: the caller's
// text never reaches the statement.
ht::SqlFragment ledgerIdList(const QString& list)
{
    ht::SqlFragment ids = ht::sqlNumber(0);
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids += ht::trustedSql(",") + ht::sqlNumber(id);
    }
    return ids;
}

}  // namespace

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

    QString statement = QStringLiteral("INSERT INTO ") + ledgerTable(extra)
        + QStringLiteral(" (RecordID, ChartID, Amount, Description, RecordType, JobID, buildingid, unitid, recordid2, "
                         "cam, companyid, `date`, period, changedby,id,reconciled,reconcile_date,quantity,unitprice,"
                         "itemid) VALUES ");
    QStringList tuples;
    for (EXPENSEENTRY& line : lines) {
        if (line.period.GetStatus() != COleDateTime::valid)
            line.period = ht::firstOfMonth(line.date);
        tuples << ledgerTuple(line);
    }
    statement += tuples.join(QStringLiteral(", "));
    session->PerformQuery(statement, nullptr, kLedgerReportEveryError);
    return session->LastError() == 0;
}

bool EXPENSEENTRY::DeletePrevious(DBPERM* session, int recordId, int recordType, int extra)
{
    if (!session)
        return false;
    session->PerformQuery(QStringLiteral("DELETE FROM ") + ledgerTable(extra) + QStringLiteral(" WHERE RecordID = ")
                              + ht::sqlNumber(recordId) + QStringLiteral(" AND RecordType = ")
                              + ht::sqlNumber(recordType),
                          nullptr, kLedgerReportEveryError);
    return session->LastError() == 0;
}

std::vector<std::map<int, QString>> EXPENSEENTRY::TypeLookup(DBPERM* session, std::map<QString, QString>& ids)
{
    std::vector<std::map<int, QString>> names(7);
    if (!session)
        return names;
    // operator[] adds a missing key with an empty list, as callers expect.
    const ht::SqlFragment property = ledgerIdList(ids[QStringLiteral("property")]);
    const ht::SqlFragment unit = ledgerIdList(ids[QStringLiteral("unit")]);
    const ht::SqlFragment account = ledgerIdList(ids[QStringLiteral("account")]);
    const ht::SqlFragment job = ledgerIdList(ids[QStringLiteral("job")]);
    const ht::SqlFragment cam = ledgerIdList(ids[QStringLiteral("cam")]);
    const ht::SqlFragment company = ledgerIdList(ids[QStringLiteral("company")]);
    const QString select = QStringLiteral("SELECT 0 as type, name,id from buildings where id in (") + property
        + QStringLiteral(") UNION SELECT 1 as type, name, id from apts where id in (") + unit
        + QStringLiteral(") UNION SELECT 2 as type,name,id from chartofaccounts where id in (") + account
        + QStringLiteral(") UNION SELECT 3 as type,name,id from jobs where id in (") + job
        + QStringLiteral(") UNION SELECT 4 as type,name,id from cam_charges where id in (") + cam
        + QStringLiteral(") UNION SELECT 5 as type,name,id from companies where id in (") + company
        + QStringLiteral(") UNION SELECT 6 as type,accountnumber as name,id from chartofaccounts where id in (")
        + account + QStringLiteral(")");
    CResultSet result = session->MakeResultSet(select);
    while (CRow row = result.GetNextRow()) {
        const int type = row(QStringLiteral("type")).intVal();
        if (type >= 0 && type < int(names.size()))
            names[size_t(type)][row(QStringLiteral("id")).intVal()] = row(QStringLiteral("name")).str();
    }
    return names;
}
