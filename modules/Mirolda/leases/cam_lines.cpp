/*
 * Turns CAM lines into database rows and back, decides which lines count on a given day, and loads
 * and saves a tenant's whole set. Loading works in two passes: the first builds unused offers from
 * every charge paired with every stored period, the second lays the tenant's own rows over them.
 * Saving is a full replacement, so a line that is missing from the list or not marked used is gone
 * from the table afterwards. Both directions share the date helpers, which keep a missing date
 * apart from an unreadable one until both are written as NULL.
 */
#include "modules/Mirolda/leases/cam_lines.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/db/transaction_scope.h"
#include "core/db/value.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <cmath>
#include <vector>

namespace {

// Dropping the time of day makes the callers compare whole days. A null or unreadable date comes
// out as an invalid QDate, which they must test before comparing.
QDate camDayOf(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? QDate(date.GetYear(), date.GetMonth(), date.GetDay()) : QDate();
}

// NULL for a date that holds no valid day.
ht::SqlFragment camSqlDate(const COleDateTime& date)
{
    return ht::sqlDate(date.GetStatus() == COleDateTime::valid ? date : ht::nullDate());
}

}  // namespace

namespace mirolda {

COleDateTime camDateFromText(const QString& text, bool isNull)
{
    if (isNull || text.trimmed().isEmpty())
        return ht::nullDate();
    // Ten characters are the yyyy-MM-dd part, so "2024-03-01 00:00:00" reads as 2024-03-01.
    const QDate day = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    COleDateTime date;
    // A text such as "0000-00-00" ends here as invalid rather than null, and camSameStart then
    // matches it with nothing, not even with the same text read again.
    if (!day.isValid() || date.SetDate(day.year(), day.month(), day.day()) != 0)
        date.SetStatus(COleDateTime::invalid);
    return date;
}

bool camSameStart(const COleDateTime& first, const COleDateTime& second)
{
    // The double counts days, so 1/172800 of a day is half a second; the tolerance absorbs
    // rounding that an exact comparison would trip over.
    if (first.GetStatus() == COleDateTime::valid && second.GetStatus() == COleDateTime::valid)
        return std::abs(double(first) - double(second)) < 1.0 / 172800.0;
    return first.GetStatus() == COleDateTime::null && second.GetStatus() == COleDateTime::null;
}

bool camLineCurrentOn(const CAM_INFORMATION& line, const QDate& day)
{
    const QDate start = camDayOf(line.start);
    const QDate end = camDayOf(line.end);
    return start.isValid() && end.isValid() && start <= day && day <= end;
}

double camChargeOn(const CamLines& lines, const QDate& day)
{
    double total = 0.0;
    for (const CAM_INFORMATION& line : lines) {
        const QDate start = camDayOf(line.start);
        const QDate end = camDayOf(line.end);
        // A missing bound is open here, unlike in camLineCurrentOn: a line from 2024-01-01 without
        // an end adds its amount on 2024-05-01 although it is not current then.
        if ((end.isValid() && end < day) || (start.isValid() && start > day))
            continue;
        total += line.amount;
    }
    return total;
}

CAM_INFORMATION camLineFromRow(const CRow& row, const QDate& day)
{
    CAM_INFORMATION line;
    line.name = row("name").str();
    line.prop_area = row("prop_area").doubleVal();
    line.unit_area = row("unit_area").doubleVal();
    line.area_percent = row("area_percent").doubleVal();
    line.calc_type = row("calc_type").intVal();
    line.calc_amount = row("calc_amount").doubleVal();
    line.amount = row("amount").doubleVal();
    line.recordid = row("recordid").intVal();
    line.account_count = row("count").intVal();
    // Without this flag the next writeCamLines would delete the stored row and not insert it
    // again.
    line.used = true;
    const CValue start = row("start");
    const CValue end = row("end");
    line.start = camDateFromText(start.str(), start.isNull());
    line.end = camDateFromText(end.str(), end.isNull());
    // Needs both dates, so it has to follow their assignment.
    line.current = camLineCurrentOn(line, day);
    return line;
}

ht::SqlFragment camInsertColumns()
{
    return ht::trustedSql(
        "(recordtype,prop_area,unit_area,area_percent,calc_type,calc_amount,amount,recordid,tenantid,start,end)");
}

// The leading 0 is the recordtype that loadCamLines and the DELETE in writeCamLines filter on. It
// and the ten values must stay in step with the eleven names in camInsertColumns.
ht::SqlFragment camLineTuple(const CAM_INFORMATION& line, int tenantId)
{
    return ht::sql("(0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", ht::decimals(line.prop_area, 2),
                   ht::decimals(line.unit_area, 2), ht::decimals(line.area_percent, 2), line.calc_type,
                   ht::decimals(line.calc_amount, 2), ht::decimals(line.amount, 2), line.recordid, tenantId,
                   camSqlDate(line.start), camSqlDate(line.end));
}

std::optional<CamLines> loadCamLines(DBPERM& session, int tenantId, const QDate& day)
{
    // The join condition 1=1 pairs everything: three charges and two distinct stored periods give
    // six offers. Being a LEFT JOIN, it still returns each charge when cam_information is empty,
    // and IFNULL then supplies the default period.
    CamLines lines;
    // Every period that any tenant stored is offered for every charge.
    CResultSet candidates = session.MakeResultSet(ht::sql(
        "SELECT distinct IFNULL(start,'2000-01-01') as start,IFNULL(end,'2030-01-01') as end, name, cam_charges.id "
        "FROM cam_charges LEFT JOIN cam_information ON 1=1 ORDER BY start, cam_charges.id"));
    if (!candidates)
        return std::nullopt;
    while (CRow row = candidates.GetNextRow()) {
        CAM_INFORMATION line;
        line.name = row("name").str();
        line.recordid = row("id").intVal();
        // The offer's id stays 0 and used stays false; the matching below recognises a free offer
        // by that id.
        line.calc_type = 1;
        const CValue start = row("start");
        const CValue end = row("end");
        line.start = camDateFromText(start.str(), start.isNull());
        line.end = camDateFromText(end.str(), end.isNull());
        line.current = camLineCurrentOn(line, day);
        lines.push_back(line);
    }
    // Ordering by row_id last settles which of two rows with the same charge and start comes first
    // and so takes the offer.
    CResultSet stored = session.MakeResultSet(
        ht::sql("SELECT name, prop_area, unit_area, area_percent, calc_type, calc_amount, amount, "
                "cam_charges.id as recordid, (SELECT count(*) FROM chartofaccounts where cam=cam_charges.id) as count, "
                "start,end, cam_information.id AS row_id FROM cam_charges INNER JOIN cam_information ON "
                "cam_information.recordid=cam_charges.id and cam_information.recordtype=0 and "
                "cam_information.tenantid = ? ORDER BY Start, recordid, row_id",
                tenantId));
    if (!stored)
        return std::nullopt;
    // A stored line takes the place of the first offered line of its charge and start that no stored line took;
    // the others are added. Each stored row is kept, so the next save writes every one of them again.
    const size_t candidateCount = lines.size();
    while (CRow row = stored.GetNextRow()) {
        CAM_INFORMATION line = camLineFromRow(row, day);
        line.id = row("row_id").intVal();
        bool replaced = false;
        // The search stops at the offers, so a stored line appended earlier is never overwritten
        // by a later one.
        for (size_t i = 0; i < candidateCount && !replaced; ++i) {
            CAM_INFORMATION& candidate = lines[i];
            // Taking an offer copies the row's id into it, which closes it to later rows: of two
            // stored rows for one charge and start, the second is appended. The end date is not
            // compared; the stored line's end replaces the offered one.
            if (candidate.id == 0 && candidate.recordid == line.recordid && camSameStart(candidate.start, line.start)) {
                candidate = line;
                replaced = true;
            }
        }
        if (!replaced)
            lines.push_back(line);
    }
    return lines;
}

bool writeCamLines(DBPERM& session, const CamLines& lines, int tenantId)
{
    ht::TransactionScope scope(session);
    // The delete and the insert share the scope, so a failed insert does not cost the tenant the
    // old lines.
    scope.run(ht::sql("DELETE FROM cam_information where recordtype=0 and tenantid=?", tenantId));
    std::vector<ht::SqlFragment> tuples;
    for (const CAM_INFORMATION& line : lines)
        if (line.used)
            tuples.push_back(camLineTuple(line, tenantId));
    // VALUES with no tuple is not valid SQL; with no used line only the delete runs and the tenant
    // is left without lines.
    if (!tuples.empty())
        scope.run(ht::sql("INSERT INTO cam_information ? VALUES ?", camInsertColumns(), ht::joined(tuples, ", ")));
    return scope.commit();
}

}  // namespace mirolda
