#include "core/db/column_list.h"

#include <stdexcept>

int CColumnList::operator()(const QString& name) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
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
