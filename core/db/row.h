#pragma once

#include "core/db/column_list.h"
#include "core/db/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QExplicitlySharedDataPointer>
#include <QString>
#include <vector>

// One row of a result, read by column index or by name (letter case ignored).
// Copies share their data.
class CRow {
public:
    CRow();
    CRow(const CRow& other);
    CRow(CRow&& other) noexcept;
    CRow& operator=(const CRow& other);
    CRow& operator=(CRow&& other) noexcept;
    ~CRow();

    // Builds a row from the connector's values: one pointer per column (null
    // for SQL NULL) and one byte length per column.
    CRow(char** fields, const std::vector<unsigned long>& lengths, const CColumnList& columns);

    bool IsEmpty() const;
    operator int() const { return IsEmpty() ? 0 : 1; }
    int GetCount() const;  // number of values

    // Null value past the end, for a NULL column and for an unknown name;
    // std::invalid_argument for a negative index.
    CValue operator()(int index) const;
    CValue operator()(const QString& name) const;
    CValue operator()(const char* name) const;  // UTF-8
    CValue operator()(QLatin1StringView name) const;

    bool IsNull(int index) const;
    unsigned long GetLength(int index) const;
    unsigned long GetLength(const QString& name) const;  // 0 for an unknown name
    QByteArray GetMBS(int index) const;                  // the raw bytes
    QByteArray GetMBS(const QString& name) const;        // empty for an unknown name
    // The raw bytes where the row holds them, valid while the row or a copy of
    // it is; found as operator() finds the value: null for NULL and past the
    // end, std::invalid_argument for a negative index.
    QByteArrayView GetBytes(int index) const;
    // (*this)(index).intVal() and .doubleVal(), read from the bytes without
    // making the value's text: a list reads thousands of ids and amounts.
    int GetInt(int index) const;
    double GetDouble(int index) const;
    // The raw bytes widened one character per byte.
    QString GetBinary(int index) const;

    const CColumnList& GetColumns() const;

private:
    friend class CResultSet;
    friend class CSharedTexts;
    // Rows live in blocks that hold many rows of one result, so that a large
    // result costs few allocations; a row keeps its block alive.
    struct Block;
    struct Record;
    CRow(Block* block, const Record* record);
    // A row from the connector's values, written after `previous` in its block
    // while that block has room and holds rows of the same column list, else
    // in a new block with room for about `expectedRows` such rows.
    static CRow append(const CRow& previous, char** fields, const unsigned long* lengths, int count,
                       const CColumnList& columns, int expectedRows);

    QExplicitlySharedDataPointer<Block> m_block;
    const Record* m_record = nullptr;
};

// The texts of a column whose values repeat down a large result (dates, names,
// places): each distinct text is made once and shared by the rows that repeat
// it, so that a list of thousands of rows makes, and later frees, a few
// hundred texts instead of one a row. The texts last made are kept by the hash
// of their bytes, a few thousand of them.
class CSharedTexts {
public:
    // (*row)(index).str(), the same text made before when there is one.
    QString operator()(const CRow& row, int index);

private:
    static constexpr int kSlotBits = 11;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    std::vector<QString> m_slots;
};
