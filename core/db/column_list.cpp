#include "core/db/column_list.h"

#include <stdexcept>

namespace {

// Whether a column's name is `name`, letter case ignored. Names are looked up for every value of every row a list
// reads: names of another length never match (case is folded one character for one), and ASCII names, nearly all
// of them, are compared here without Qt's folding tables.
template <typename View>
bool sameColumnName(const QString& column, View name)
{
    if (column.size() != name.size())
        return false;
    for (qsizetype i = 0; i < column.size(); ++i) {
        const char16_t a = column.at(i).unicode();
        const char16_t b = QChar(name.at(i)).unicode();
        if (a == b)
            continue;
        if (a >= 0x80 || b >= 0x80)
            return QStringView(column).compare(name, Qt::CaseInsensitive) == 0;
        if ((a | 0x20) != (b | 0x20) || (a | 0x20) < u'a' || (a | 0x20) > u'z')
            return false;
    }
    return true;
}

}  // namespace

int CColumnList::operator()(const QString& name) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (sameColumnName(m_columns[i].name, QStringView(name)))
            return int(i);
    return -1;
}

int CColumnList::operator()(QLatin1StringView name) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (sameColumnName(m_columns[i].name, name))
            return int(i);
    return -1;
}

QString CColumnList::operator()(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw std::invalid_argument("column index out of range");
    return m_columns[index].name;
}

COLUMN CColumnList::GetColumnInformation(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw std::invalid_argument("column index out of range");
    return m_columns[index];
}

int CColumnList::Add(const COLUMN& column)
{
    m_columns.append(column);
    return int(m_columns.size() - 1);
}
