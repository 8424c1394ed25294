#include "core/records/sql_statement.h"

namespace ht {

SqlFragment SqlStatementText::fill(std::initializer_list<SqlFragment> values) const
{
    QString out;
    qsizetype length = qsizetype(m_size);
    for (const SqlFragment& value : values)
        length += value.toString().size();
    out.reserve(length);
    std::size_t from = 0;
    for (const SqlFragment& value : values) {
        // ht::sql checked the count at compile time; a value beyond it has no place.
        const std::size_t at = detail::nextSqlPlaceholder(m_text, m_size, from);
        if (at >= m_size)
            break;
        out += QString::fromUtf8(m_text + from, qsizetype(at - from));
        out += value.toString();
        from = at + 1;
    }
    out += QString::fromUtf8(m_text + from, qsizetype(m_size - from));
    return SqlFragment(std::move(out));
}

}  // namespace ht
