/*
 * Builds lists, conditions and clauses from fragments at run time. The list and condition builders
 * rest on joined, and empty input passes through as an empty fragment, so no stray keyword is left
 * behind.
 */
#include "core/records/sql_compose.h"

#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace ht {

namespace {

// Between two conditions of one WHERE clause.
SqlFragment andSeparator() { return trustedSql(" AND "); }

}  // namespace

SqlFragment joined(const std::vector<SqlFragment>& pieces, const SqlFragment& separator)
{
    SqlFragment result;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            result += separator;
        result += pieces[i];
    }
    return result;
}

SqlFragment idList(const std::vector<int>& ids)
{
    std::vector<SqlFragment> numbers;
    numbers.reserve(ids.size());
    for (const int id : ids)
        numbers.push_back(sqlNumber(id));
    // {4, 7} gives "4, 7". As no ids give nothing, a caller writing IN (...) checks for an empty
    // list first.
    return joined(numbers, ", ");
}

// No parentheses are added, so a condition containing OR must bring its own to stay one condition
// beside the AND.
void appendCondition(SqlFragment& where, bool test, const SqlFragment& condition)
{
    if (test)
        where = where.isEmpty() ? condition : joined({where, condition}, andSeparator());
}

SqlFragment whereClause(const SqlFragment& conditions)
{
    return conditions.isEmpty() ? SqlFragment() : sql(" WHERE ?", conditions);
}

SqlFragment SqlConditions::all() const { return joined(m_conditions, andSeparator()); }

SqlFragment SqlConditions::andEach() const { return isEmpty() ? SqlFragment() : sql(" AND ?", all()); }

SqlFragment SqlConditions::where() const { return whereClause(all()); }

}  // namespace ht
