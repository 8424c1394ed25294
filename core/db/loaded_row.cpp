/*
 * Checks that a database row still holds the values a list showed. Callers collect the expected
 * amounts and days through chained calls, each keeping a SQL expression beside its shown value;
 * lock then selects all the expressions in one locking read and compares them in the same order,
 * stopping at the first difference.
 */
#include "core/db/loaded_row.h"

#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <QDate>

#include <cmath>

namespace ht {

namespace {

// The tolerance for rounding in doubles: 10.00 against 10.004 is the same amount, against 10.01 a
// change.
constexpr double kCent = 0.005;

// A stored day as text; empty for NULL, the zero date or anything else that is no day.
QString storedDay(const QString& text)
{
    // Ten characters are the date alone, so a time after it does not matter.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

}  // namespace

LoadedRow::LoadedRow(SqlFragment from) : m_from(std::move(from)) {}

LoadedRow& LoadedRow::amount(SqlFragment expression, double shown)
{
    Value value;
    value.expression = std::move(expression);
    value.isAmount = true;
    value.amount = shown;
    m_values.push_back(std::move(value));
    return *this;
}

LoadedRow& LoadedRow::day(SqlFragment expression, const COleDateTime& shown)
{
    Value value;
    value.expression = sql("DATE_FORMAT(?, '%Y-%m-%d')", expression);
    // A day that is not valid stays empty text, which equals what storedDay makes of NULL.
    if (shown.GetStatus() == COleDateTime::valid)
        value.day = shown.Format(QStringLiteral("%Y-%m-%d"));
    m_values.push_back(std::move(value));
    return *this;
}

LoadedRow::Found LoadedRow::lock(TransactionScope& scope) const
{
    // A constant first: the list is not empty when no value is compared.
    std::vector<SqlFragment> columns{trustedSql("1")};
    for (const Value& value : m_values)
        columns.push_back(value.expression);
    CResultSet stored = scope.select(sql("SELECT ? FROM ? FOR UPDATE", joined(columns, ", "), m_from));
    // Asked before the row is looked at, so that a failed read is not reported as a row that is
    // gone.
    if (!scope.ok())
        return Failed;
    const CRow row = stored.GetNextRow();
    if (!row)
        return Moved;
    for (size_t at = 0; at < m_values.size(); ++at) {
        const Value& value = m_values[at];
        // Column 0 is the constant, so value 0 is in column 1.
        const CValue now = row(int(at) + 1);
        // A NULL amount counts as moved, even when the list showed 0.00.
        const bool same = value.isAmount ? !now.isNull() && std::abs(now.doubleVal() - value.amount) < kCent
                                         : storedDay(now.str()) == value.day;
        if (!same)
            return Moved;
    }
    return Unchanged;
}

}  // namespace ht
