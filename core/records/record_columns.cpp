#include "core/records/record_columns.h"

#include "core/records/db_item.h"

#include <QStringList>

namespace ht {

namespace {

QString quotedColumn(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

}  // namespace

QString RecordColumns::selectList() const
{
    QStringList names{quotedColumn(QStringLiteral("ID"))};
    for (const RecordColumn& c : m_columns)
        if (c.fromRow)
            names << quotedColumn(c.name);
    return names.join(QStringLiteral(", "));
}

QString RecordColumns::assignments(const CDBItem& item) const
{
    QStringList parts;
    for (const RecordColumn& c : m_columns)
        if (c.toSql)
            parts << quotedColumn(c.name) + QStringLiteral(" = ") + c.toSql(item).toString();
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("SET ") + parts.join(QStringLiteral(", "));
}

void RecordColumns::read(CDBItem& item, const CRow& row) const
{
    const CColumnList& present = row.GetColumns();
    if (present(QStringLiteral("ID")) >= 0)
        item.ID = row("ID").longVal();
    for (const RecordColumn& c : m_columns)
        if (c.fromRow && present(c.name) >= 0)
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

}  // namespace ht
