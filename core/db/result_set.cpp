/*
 * Holds a query's rows in shared storage, with a read position of its own for each set, so copies
 * are cheap and are walked separately. Adding a row first detaches storage that another copy
 * shares. The row count is kept apart from the rows, and -1 marks a set without a result.
 */
#include "core/db/result_set.h"

#include <algorithm>

CResultSet::CResultSet(const CResultSet& other)
    : m_rowCount(other.m_rowCount), m_rows(other.m_rows), m_columns(other.m_columns)
{
}

CResultSet& CResultSet::operator=(const CResultSet& other)
{
    if (this != &other) {
        m_rowCount = other.m_rowCount;
        m_rows = other.m_rows;
        m_columns = other.m_columns;
    }
    // Outside the check, so even assigning a set to itself rewinds it.
    m_cursor = 0;
    return *this;
}

CResultSet::CResultSet(CResultSet&& other) noexcept
    : m_rowCount(other.m_rowCount), m_rows(std::move(other.m_rows)), m_columns(std::move(other.m_columns))
{
    // The count is only copied by the move; without the reset the source would still claim a
    // result.
    other.Reset();
}

CResultSet& CResultSet::operator=(CResultSet&& other) noexcept
{
    if (this != &other) {
        m_rowCount = other.m_rowCount;
        m_rows = std::move(other.m_rows);
        m_columns = std::move(other.m_columns);
        other.Reset();
    }
    m_cursor = 0;
    return *this;
}

CRow CResultSet::GetNextRow()
{
    // The count is set separately from the rows, so the walk ends at whichever is smaller.
    if (m_rowCount < 0 || !m_rows || m_cursor >= m_rowCount || m_cursor >= int(m_rows->size()))
        return CRow();
    return (*m_rows)[size_t(m_cursor++)];
}

void CResultSet::Reset()
{
    m_rows.reset();
    m_columns.Empty();
    m_cursor = 0;
    m_rowCount = -1;
}

void CResultSet::ReserveRows(int count) { ownRows().reserve(count > 0 ? size_t(count) : 0); }

int CResultSet::AddRowToCache(char** fields, const std::vector<unsigned long>& lengths, const CColumnList& columns)
{
    static const CRow none;
    std::vector<CRow>& rows = ownRows();
    const CRow& previous = rows.empty() ? none : rows.back();
    // A count of 100 with 40 rows cached expects 60 more; an unset or exceeded count still gives
    // 1.
    const int expected = std::max(1, m_rowCount - int(rows.size()));
    // The new row is complete before push_back may move the vector's rows, so `previous` is still
    // valid while append reads it.
    rows.push_back(CRow::append(previous, fields, lengths.data(), int(lengths.size()), columns, expected));
    return int(rows.size() - 1);
}

int CResultSet::AddRowToCache(const CRow& row)
{
    std::vector<CRow>& rows = ownRows();
    rows.push_back(row);
    return int(rows.size() - 1);
}
