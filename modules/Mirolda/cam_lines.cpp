/*
 * Converts CAM lines between database rows and CAM_INFORMATION records, and works out which lines
 * apply on a day. camLineFromRow reads a row and sets its current flag for the given day, while
 * camChargeOn adds up the amounts in force. For writing, camInsertColumns and camLineTuple give
 * the two halves of an insert and must keep the same order.
 */
#include "modules/Mirolda/cam_lines.h"

#include "core/db/row.h"
#include "core/db/value.h"
#include "core/records/sql_values.h"

namespace {

// Gives an invalid QDate for a null or invalid date, which the callers test with isValid().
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

// Keeps missing and unreadable dates apart: NULL or blank text gives the null date, other text
// that is no date gives the invalid status. Only the first ten characters count, so "2024-03-01
// 00:00:00" reads as 2024-03-01.
COleDateTime camDateFromText(const QString& text, bool isNull)
{
    if (isNull || text.trimmed().isEmpty())
        return ht::nullDate();
    const QDate day = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    COleDateTime date;
    if (!day.isValid() || date.SetDate(day.year(), day.month(), day.day()) != 0)
        date.SetStatus(COleDateTime::invalid);
    return date;
}

// Both dates must be present, and both end days count as inside.
bool camLineCurrentOn(const CAM_INFORMATION& line, const QDate& day)
{
    const QDate start = camDayOf(line.start);
    const QDate end = camDayOf(line.end);
    return start.isValid() && end.isValid() && start <= day && day <= end;
}

// A missing date leaves that side open, unlike in camLineCurrentOn. A line that starts on
// 2024-01-01 with no end adds its amount on 2024-06-15, although camLineCurrentOn calls it not
// current.
double camChargeOn(const CamLines& lines, const QDate& day)
{
    double total = 0.0;
    for (const CAM_INFORMATION& line : lines) {
        const QDate start = camDayOf(line.start);
        const QDate end = camDayOf(line.end);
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
    line.used = true;
    const CValue start = row("start");
    const CValue end = row("end");
    line.start = camDateFromText(start.str(), start.isNull());
    line.end = camDateFromText(end.str(), end.isNull());
    line.current = camLineCurrentOn(line, day);
    return line;
}

ht::SqlFragment camInsertColumns()
{
    return ht::trustedSql(
        "(recordtype,prop_area,unit_area,area_percent,calc_type,calc_amount,amount,recordid,tenantid,start,end)");
}

// The eleven values follow the column order of camInsertColumns, beginning with a fixed recordtype
// of 0. A change to one needs the same change in the other.
ht::SqlFragment camLineTuple(const CAM_INFORMATION& line, int tenantId)
{
    const ht::SqlFragment comma = ht::trustedSql(", ");
    return ht::trustedSql("(0, ") + ht::sqlNumber(line.prop_area, 2) + comma + ht::sqlNumber(line.unit_area, 2)
         + comma + ht::sqlNumber(line.area_percent, 2) + comma + ht::sqlNumber(line.calc_type) + comma
         + ht::sqlNumber(line.calc_amount, 2) + comma + ht::sqlNumber(line.amount, 2) + comma
         + ht::sqlNumber(line.recordid) + comma + ht::sqlNumber(tenantId) + comma + camSqlDate(line.start) + comma
         + camSqlDate(line.end) + ht::trustedSql(")");
}

}  // namespace mirolda
