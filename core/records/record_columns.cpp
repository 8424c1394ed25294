/*
 * Applies a record's column list by running the function objects each column carries, passing over
 * a column whose function for the task is empty. Selecting and reading test the same fromRow, so a
 * select built here names the columns that read then looks up. The date helpers turn stored values
 * into dates that are null, valid or invalid.
 */
#include "core/records/record_columns.h"

#include "core/records/db_item.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

namespace ht {

SqlFragment RecordColumns::selectList() const
{
    std::vector<SqlFragment> names{sqlIdentifier(QStringLiteral("ID"))};
    for (const RecordColumn& c : m_columns)
        if (c.fromRow)
            names.push_back(sqlIdentifier(c.name));
    return joined(names, ", ");
}

std::vector<SqlFragment> RecordColumns::assignmentList(const CDBItem& item) const
{
    std::vector<SqlFragment> parts;
    for (const RecordColumn& c : m_columns)
        if (c.toSql)
            parts.push_back(sql("? = ?", sqlIdentifier(c.name), c.toSql(item)));
    return parts;
}

SqlFragment RecordColumns::setClause(const std::vector<SqlFragment>& assignments)
{
    // Otherwise an empty list would give a bare SET.
    if (assignments.empty())
        return {};
    return sql("SET ?", joined(assignments, ", "));
}

void RecordColumns::read(CDBItem& item, const CRow& row) const
{
    // ID is read apart from the list, just as selectList names it apart; copy and reset have no
    // such step.
    item.ID = row("ID").longVal();
    for (const RecordColumn& c : m_columns)
        if (c.fromRow)
            c.fromRow(item, row);
}

void RecordColumns::copy(CDBItem& to, const CDBItem& from) const
{
    for (const RecordColumn& c : m_columns)
        if (c.copy)
            c.copy(to, from);
}

void RecordColumns::reset(CDBItem& item) const
{
    for (const RecordColumn& c : m_columns)
        if (c.reset)
            c.reset(item);
}

COleDateTime dateFromValue(const CValue& value)
{
    if (value.isNull())
        return nullDate();
    COleDateTime date;
    date.ParseDateTime(value.str());
    return date;
}

COleDateTime validDateFromValue(const CValue& value)
{
    const COleDateTime date = dateFromValue(value);
    return date.GetStatus() == COleDateTime::valid ? date : nullDate();
}

COleDateTime dateOrInvalidFromValue(const CValue& value)
{
    COleDateTime date = dateFromValue(value);
    // Only null is rewritten; a date that parsing left invalid passes through with its m_dt as it
    // is.
    if (date.GetStatus() == COleDateTime::null) {
        date.m_dt = 0.0;
        date.SetStatus(COleDateTime::invalid);
    }
    return date;
}

}  // namespace ht
