#pragma once

#include "core/db/column_list.h"
#include "core/db/row.h"

#include <memory>
#include <vector>

class DBPERM;

// A query result held completely in memory. GetNextRow walks it and gives an
// empty row after the last one. Copies share the rows until one of them adds
// a row.
class CResultSet {
public:
    CResultSet() = default;
    // A copy, and equally a moved-to set, starts at its first row.
    CResultSet(const CResultSet& other);
    CResultSet& operator=(const CResultSet& other);
    CResultSet(CResultSet&& other) noexcept;
    CResultSet& operator=(CResultSet&& other) noexcept;

    // 1 when the set holds a result, even one without rows.
    operator int() const { return m_rowCount >= 0 ? 1 : 0; }
    bool IsEmptyResult() const { return m_rowCount < 0; }
    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return m_rowCount < 0 ? -1 : m_columns.GetCount(); }
    CColumnList& GetColumnList() { return m_columns; }
    const CColumnList& GetColumnList() const { return m_columns; }

    CRow GetNextRow();
    void Rewind() { m_cursor = 0; }
    void Reset();

    // Filling; used by the session.
    int AddColumn(const COLUMN& column) { return m_columns.Add(column); }
    int AddRowToCache(char** fields, const std::vector<unsigned long>& lengths, const CColumnList& columns);
    int AddRowToCache(const CRow& row);
    void SetRowCount(int count) { m_rowCount = count; }
    void ReserveRows(int count);

private:
    // The rows, no longer shared with a copy of the set.
    std::vector<CRow>& ownRows()
    {
        if (!m_rows || m_rows.use_count() > 1) [[unlikely]]
            m_rows = m_rows ? std::make_shared<std::vector<CRow>>(*m_rows) : std::make_shared<std::vector<CRow>>();
        return *m_rows;
    }

    int m_rowCount = -1;
    std::shared_ptr<std::vector<CRow>> m_rows;
    int m_cursor = 0;
    CColumnList m_columns;
};
