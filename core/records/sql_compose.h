#pragma once
// Pieces of a statement that are composed at run time, each built here by the
// helper that says what it composes, then passed to ht::sql as one value:
//
//   ht::SqlConditions more;
//   if (building > 0)
//       more.add(ht::sql("Apts.BuildingID = ?", building));
//   session.MakeResultSet(ht::sql("SELECT ID FROM Apts WHERE InDatabase > 0? ORDER BY Name", more.andEach()));
//
// Every piece is itself a fragment (a value, a fixed text, a filled
// statement), so composing never lets a text into a statement unescaped.

#include "core/records/sql_fragment.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace ht {

// The pieces with `separator` between each two ("a, b, c", "x OR y"); no
// pieces give no SQL at all.
SqlFragment joined(const std::vector<SqlFragment>& pieces, const SqlFragment& separator);
template <std::size_t N>
SqlFragment joined(const std::vector<SqlFragment>& pieces, const char (&separator)[N])
{
    return joined(pieces, trustedSql(separator));
}

// The ids as numbers between commas, for an IN (...) list; no ids give no SQL.
SqlFragment idList(const std::vector<int>& ids);

// The record restrictions' form (CDBItem::GetRestrictionsString): appends
// `condition` when `test` holds, after " AND " when `where` already holds a
// condition.
void appendCondition(SqlFragment& where, bool test, const SqlFragment& condition);

// " WHERE <conditions>" (a record's restrictions, say); no SQL when
// `conditions` holds none.
SqlFragment whereClause(const SqlFragment& conditions);

// The conditions of a WHERE clause that apply to one query, added one by one
// where the caller decides they apply.
class SqlConditions {
public:
    void add(const SqlFragment& condition) { m_conditions.push_back(condition); }
    bool isEmpty() const { return m_conditions.empty(); }

    // "a AND b"; no SQL when none was added.
    SqlFragment all() const;
    // " AND a AND b": conditions after a fixed one; no SQL when none was added.
    SqlFragment andEach() const;
    // " WHERE a AND b"; no SQL when none was added.
    SqlFragment where() const;

private:
    std::vector<SqlFragment> m_conditions;
};

}  // namespace ht
