#pragma once
// The columns of a record's table and the members they are bound to. A record
// lists them once; the record base builds the SET part of its INSERT and
// UPDATE, the select list and the reading of a row from that list, resets and
// copies the bound members. Every value reaches SQL through the helpers of
// sql_values.h.
//
//   const ht::RecordColumns& UNIT_STYLE::Columns() const
//   {
//       static const ht::RecordColumns columns = ht::ColumnsOf<UNIT_STYLE>()
//           .text("Name", &UNIT_STYLE::name)
//           .number("Bedrooms", &UNIT_STYLE::bedrooms, 1)   // reset() makes it 1
//           .decimal("Rent", &UNIT_STYLE::rent, 2)
//           .date("Built", &UNIT_STYLE::built);             // reset() makes it null
//       return columns;
//   }
//
// A record derived from another record starts from its base's list:
// ht::ColumnsOf<DERIVED>(BASE::Columns()).text(...).

#include "core/db/row.h"
#include "core/records/sql_values.h"
#include "platform/ole_date_time.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <functional>
#include <limits>
#include <type_traits>
#include <variant>
#include <vector>

class CDBItem;

namespace ht {

// One bound column. Each part may be empty: a column without `toSql` is not
// written, one without `fromRow` is not selected or read, one without a
// member (expression and custom columns) has no `reset`, `copy`, `get` or
// `set`; the record's own reset and Copy look after the members behind it.
struct RecordColumn {
    enum class Kind { Number, Decimal, Text, Date, DateTime, Binary, Expression, Custom };
    // A bound member's value: integers and bools as long long.
    using Value = std::variant<long long, double, QString, COleDateTime, QByteArray>;

    QString name;
    Kind kind = Kind::Custom;
    // Number: the range of the member's type (bool 0 to 1).
    long long minimum = 0;
    long long maximum = 0;
    // Decimal: the places written.
    int decimals = 0;
    // Date, DateTime: how a null date is written.
    NullDate nullAs = NullDate::AsNull;
    // Date: a stored no-date (NULL, the zero date) reads as an invalid date
    // of day 0 rather than a null one.
    bool noDateInvalid = false;

    std::function<SqlFragment(const CDBItem&)> toSql;
    std::function<void(CDBItem&, const CRow&)> fromRow;
    std::function<void(CDBItem&, const CDBItem&)> copy;
    std::function<void(CDBItem&)> reset;
    std::function<Value(const CDBItem&)> get;
    std::function<void(CDBItem&, const Value&)> set;

    bool written() const { return bool(toSql); }
    bool read() const { return bool(fromRow); }
};

class RecordColumns {
public:
    bool empty() const { return m_columns.empty(); }
    const std::vector<RecordColumn>& columns() const { return m_columns; }

    // "`ID`, `Name`, ..." : the ID and every column that is read.
    SqlFragment selectList() const;
    // "`Name` = 'x'", one for every column that is written: a record that
    // writes more than its columns adds its own to these.
    std::vector<SqlFragment> assignmentList(const CDBItem& item) const;
    // "SET `Name` = 'x', `Units` = 3": every column that is written; no SQL
    // when none is.
    SqlFragment assignments(const CDBItem& item) const { return setClause(assignmentList(item)); }
    // "SET a, b" of the assignments given; no SQL for none.
    static SqlFragment setClause(const std::vector<SqlFragment>& assignments);
    // Reads the ID and every read column from the row; a column the row does
    // not hold reads as SQL NULL (0, empty, no date).
    void read(CDBItem& item, const CRow& row) const;
    // Copies every bound member from `from`, when `from` has it.
    void copy(CDBItem& to, const CDBItem& from) const;
    // Gives every bound member its default.
    void reset(CDBItem& item) const;

protected:
    std::vector<RecordColumn> m_columns;
};

// A date read from a value: SQL NULL and the zero date give a null date, a
// text that is no date an invalid one.
COleDateTime dateFromValue(const CValue& value);
// A date read from a value where only a real date counts: NULL, the zero date
// and a text that is no date all give a null date.
COleDateTime validDateFromValue(const CValue& value);
// A date read from a value where nothing is null: NULL and the zero date are
// no date at all, an invalid date of day 0; a text that is no date an invalid one.
COleDateTime dateOrInvalidFromValue(const CValue& value);

// Builds the column list of record class R. Members may belong to R or to any
// of its bases (`name` of the record base included). Each binding may give
// the member's default, which reset() restores: otherwise numbers are 0,
// texts and bytes empty, dates null.
template <class R>
class ColumnsOf : public RecordColumns {
    static_assert(std::is_base_of_v<CDBItem, R>, "columns belong to a record class");

public:
    ColumnsOf() = default;
    // The columns of R's base record first.
    explicit ColumnsOf(const RecordColumns& base) { m_columns = base.columns(); }

    // Integers and bools (written 0 / 1).
    template <class B, std::integral M>
    ColumnsOf& number(const char* column, M B::*member, std::type_identity_t<M> defaultValue = M())
    {
        RecordColumn& c = bind<B, M>(
            RecordColumn::Kind::Number, column, member, defaultValue, [](const M& v) { return sqlNumber(v); },
            [](const CRow& row, const QString& name) {
                if constexpr (std::is_same_v<M, bool>)
                    return row(name).boolVal();
                else if constexpr (sizeof(M) <= 4)
                    return M(row(name).longVal());
                else
                    return M(row(name).str().toLongLong());
            });
        c.minimum = std::numeric_limits<M>::min();
        if constexpr (std::is_same_v<M, bool> || std::numeric_limits<M>::digits < 64)
            c.maximum = (long long)std::numeric_limits<M>::max();
        else
            c.maximum = std::numeric_limits<long long>::max();
        return *this;
    }

    // Amounts and other fractions, written with `decimals` places.
    template <class B>
    ColumnsOf& decimal(const char* column, double B::*member, int decimals, double defaultValue = 0.0)
    {
        bind<B, double>(
            RecordColumn::Kind::Decimal, column, member, defaultValue,
            [decimals](const double& v) { return sqlNumber(v, decimals); },
            [](const CRow& row, const QString& name) { return row(name).doubleVal(); })
            .decimals = decimals;
        return *this;
    }

    // Text as a quoted, escaped literal.
    template <class B>
    ColumnsOf& text(const char* column, QString B::*member, const QString& defaultValue = QString())
    {
        bind<B, QString>(
            RecordColumn::Kind::Text, column, member, defaultValue, [](const QString& v) { return sqlText(v); },
            readText);
        return *this;
    }

    template <class B>
    ColumnsOf& date(const char* column, COleDateTime B::*member, NullDate nullAs = NullDate::AsNull,
                    const COleDateTime& defaultValue = nullDate())
    {
        bind<B, COleDateTime>(
            RecordColumn::Kind::Date, column, member, defaultValue,
            [nullAs](const COleDateTime& v) { return sqlDate(v, nullAs); }, readDate)
            .nullAs = nullAs;
        return *this;
    }

    // A date whose stored no-date (NULL, the zero date) reads as an invalid
    // date of day 0, as any text that is no date does.
    template <class B>
    ColumnsOf& dateOrInvalid(const char* column, COleDateTime B::*member, NullDate nullAs = NullDate::AsNull)
    {
        RecordColumn& c = bind<B, COleDateTime>(
            RecordColumn::Kind::Date, column, member, nullDate(),
            [nullAs](const COleDateTime& v) { return sqlDate(v, nullAs); },
            [](const CRow& row, const QString& name) { return dateOrInvalidFromValue(row(name)); });
        c.nullAs = nullAs;
        c.noDateInvalid = true;
        return *this;
    }

    // A date where only a real date counts: a stored text that is no date
    // (NULL, the zero date, 2013-00-00) reads as null, and a date that is not
    // valid is written as NULL.
    template <class B>
    ColumnsOf& validDate(const char* column, COleDateTime B::*member)
    {
        bind<B, COleDateTime>(
            RecordColumn::Kind::Date, column, member, nullDate(),
            [](const COleDateTime& v) {
                return sqlDate(v.GetStatus() == COleDateTime::valid ? v : nullDate(), NullDate::AsNull);
            },
            [](const CRow& row, const QString& name) { return validDateFromValue(row(name)); });
        return *this;
    }

    template <class B>
    ColumnsOf& dateTime(const char* column, COleDateTime B::*member, NullDate nullAs = NullDate::AsNull,
                        const COleDateTime& defaultValue = nullDate())
    {
        bind<B, COleDateTime>(
            RecordColumn::Kind::DateTime, column, member, defaultValue,
            [nullAs](const COleDateTime& v) { return sqlDateTime(v, nullAs); }, readDate)
            .nullAs = nullAs;
        return *this;
    }

    // Bytes as a hex literal, read back as the raw bytes.
    template <class B>
    ColumnsOf& binary(const char* column, QByteArray B::*member)
    {
        bind<B, QByteArray>(
            RecordColumn::Kind::Binary, column, member, QByteArray(), [](const QByteArray& v) { return sqlBinary(v); },
            [](const CRow& row, const QString& name) { return row.GetMBS(name); });
        return *this;
    }

    // A fixed SQL expression of the program's own, e.g. trustedSql("NOW()"),
    // written on every save and never read.
    ColumnsOf& expression(const char* column, const SqlFragment& sql)
    {
        RecordColumn c;
        c.name = QString::fromUtf8(column);
        c.kind = RecordColumn::Kind::Expression;
        c.toSql = [sql](const CDBItem&) { return sql; };
        m_columns.push_back(std::move(c));
        return *this;
    }

    // A column that needs more than one member or a rule of its own. `toSql`
    // builds its value with the helpers of sql_values.h. Either part may be
    // empty. The record's reset and Copy look after the members behind it.
    ColumnsOf& custom(const char* column, std::function<SqlFragment(const R&)> toSql,
                      std::function<void(R&, const CRow&)> fromRow)
    {
        RecordColumn c;
        c.name = QString::fromUtf8(column);
        if (toSql)
            c.toSql = [toSql](const CDBItem& item) { return toSql(static_cast<const R&>(item)); };
        if (fromRow)
            c.fromRow = [fromRow](CDBItem& item, const CRow& row) { fromRow(static_cast<R&>(item), row); };
        m_columns.push_back(std::move(c));
        return *this;
    }

    // The column added last is only read (the database fills it) ...
    ColumnsOf& readOnly()
    {
        if (!m_columns.empty())
            m_columns.back().toSql = nullptr;
        return *this;
    }
    // ... or only written (the select does not name it).
    ColumnsOf& writeOnly()
    {
        if (!m_columns.empty())
            m_columns.back().fromRow = nullptr;
        return *this;
    }
    // The column added last keeps its value through a reset (the record's
    // reset leaves it as it is).
    ColumnsOf& keptOnReset()
    {
        if (!m_columns.empty())
            m_columns.back().reset = nullptr;
        return *this;
    }

private:
    static QString readText(const CRow& row, const QString& name) { return row(name).str(); }
    static COleDateTime readDate(const CRow& row, const QString& name) { return dateFromValue(row(name)); }

    template <class M>
    static RecordColumn::Value toValue(const M& v)
    {
        if constexpr (std::is_integral_v<M>)
            return (long long)v;
        else
            return v;
    }
    template <class M>
    static M fromValue(const RecordColumn::Value& v)
    {
        if constexpr (std::is_integral_v<M>)
            return M(std::get<long long>(v));
        else
            return std::get<M>(v);
    }

    // Adds the column of `kind` bound to `member`; the caller adds what only
    // its kind knows.
    template <class B, class M, class Write, class Read>
    RecordColumn& bind(RecordColumn::Kind kind, const char* column, M B::*member, const M& defaultValue, Write writer,
                       Read reader)
    {
        static_assert(std::is_base_of_v<B, R>, "the member belongs to the record or one of its bases");
        const QString name = QString::fromUtf8(column);
        RecordColumn c;
        c.name = name;
        c.kind = kind;
        c.toSql = [member, writer](const CDBItem& item) { return writer(static_cast<const R&>(item).*member); };
        c.fromRow = [member, reader, name](CDBItem& item, const CRow& row) {
            static_cast<R&>(item).*member = reader(row, name);
        };
        c.copy = [member](CDBItem& to, const CDBItem& from) {
            if (const B* source = dynamic_cast<const B*>(&from))
                static_cast<R&>(to).*member = source->*member;
        };
        c.reset = [member, defaultValue](CDBItem& item) { static_cast<R&>(item).*member = defaultValue; };
        c.get = [member](const CDBItem& item) { return toValue(static_cast<const R&>(item).*member); };
        c.set = [member](CDBItem& item, const RecordColumn::Value& v) {
            static_cast<R&>(item).*member = fromValue<M>(v);
        };
        return m_columns.emplace_back(std::move(c));
    }
};

}  // namespace ht
