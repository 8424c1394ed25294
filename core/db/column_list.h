#pragma once

#include "core/db/column.h"

#include <QList>
#include <QString>

// The column descriptions of a result, in select-list order. Copies share
// their data, so every row of a result can carry the list cheaply.
class CColumnList {
public:
    // Index of the first column of that name, letter case ignored; -1 when none.
    int operator()(const QString& name) const;
    int operator()(QLatin1StringView name) const;
    // Name of the column at `index`; std::invalid_argument outside the list.
    QString operator()(int index) const;
    COLUMN GetColumnInformation(int index) const;  // std::invalid_argument outside the list
    int GetCount() const { return int(m_columns.size()); }
    void Empty() { m_columns.clear(); }
    int Add(const COLUMN& column);

private:
    friend class CRow;
    // True when both are copies of one list, without comparing the columns.
    bool SharesList(const CColumnList& other) const
    {
        return m_columns.constData() == other.m_columns.constData() && m_columns.size() == other.m_columns.size();
    }

    QList<COLUMN> m_columns;
};
