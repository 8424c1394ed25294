#pragma once
// The columns of a record's table and the members they are bound to. A record
// lists them once; the record base builds the SET part of its INSERT and
// UPDATE, the select list and the reading of a row from that list, and copies
// the bound members. Every value reaches SQL through the helpers of
// sql_values.h.
//
//   const ht::RecordColumns& UNIT_STYLE::Columns() const
//   {
//       static const ht::RecordColumns columns = ht::ColumnsOf<UNIT_STYLE>()
//           .text("Name", &UNIT_STYLE::name)
//           .number("Bedrooms", &UNIT_STYLE::bedrooms)
//           .decimal("Rent", &UNIT_STYLE::rent, 2)
//           .date("Built", &UNIT_STYLE::built);
//       return columns;
//   }

#include "core/db/row.h"
#include "core/records/sql_values.h"
#include "platform/ole_date_time.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

class CDBItem;

namespace ht {

// One bound column. Each part may be empty: a column without `toSql` is not
// written, one without `fromRow` is not selected or read, one without `copy`
// is copied by the record's own Copy.
struct RecordColumn {
    QString name;
    std::function<QString(const CDBItem&)> toSql;
    std::function<void(CDBItem&, const CRow&)> fromRow;
    std::function<void(CDBItem&, const CDBItem&)> copy;
};

class RecordColumns {
public:
    bool empty() const { return m_columns.empty(); }
    const std::vector<RecordColumn>& columns() const { return m_columns; }

    // "`ID`, `Name`, ..." : the ID and every column that is read.
    QString selectList() const;
    // "SET `Name` = 'x', `Units` = 3": every column that is written.
    QString assignments(const CDBItem& item) const;
    // Reads the ID and every read column that the row holds; columns missing
    // from the row leave their members as they are.
    void read(CDBItem& item, const CRow& row) const;
    // Copies every member with a copy part from `from`, when `from` has it.
    void copy(CDBItem& to, const CDBItem& from) const;

protected:
    std::vector<RecordColumn> m_columns;
};

// A date read from a value: SQL NULL and the zero date give a null date, a
// text that is no date an invalid one.
COleDateTime dateFromValue(const CValue& value);

// Builds the column list of record class R. Members may belong to R or to any
// of its bases (`name` of the record base included).
template <class R>
class ColumnsOf : public RecordColumns {
    static_assert(std::is_base_of_v<CDBItem, R>, "columns belong to a record class");

public:
    // Integers and bools (written 0 / 1).
    template <class B, std::integral M>
    ColumnsOf& number(const char* column, M B::*member)
    {
        return bind<B, M>(
            column, member, [](const M& v) { return sqlNumber(v); },
            [](const CRow& row, const QString& name) {
                if constexpr (std::is_same_v<M, bool>)
                    return row(name).boolVal();
                else if constexpr (sizeof(M) <= 4)
                    return M(row(name).longVal());
                else
                    return M(row(name).str().toLongLong());
            });
    }

    // Amounts and other fractions, written with `decimals` places.
    template <class B>
    ColumnsOf& decimal(const char* column, double B::*member, int decimals)
    {
        return bind<B, double>(
            column, member, [decimals](const double& v) { return sqlNumber(v, decimals); },
            [](const CRow& row, const QString& name) { return row(name).doubleVal(); });
    }

    // Text as a quoted, escaped literal.
    template <class B>
    ColumnsOf& text(const char* column, QString B::*member)
    {
        return bind<B, QString>(column, member, [](const QString& v) { return sqlText(v); }, readText);
    }

    // Text as DBPERM::RetEscapeString makes it (a hex literal beyond ASCII).
    template <class B>
    ColumnsOf& literal(const char* column, QString B::*member)
    {
        return bind<B, QString>(column, member, [](const QString& v) { return sqlLiteral(v); }, readText);
    }

    template <class B>
    ColumnsOf& date(const char* column, COleDateTime B::*member, NullDate nullDate = NullDate::AsNull)
    {
        return bind<B, COleDateTime>(
            column, member, [nullDate](const COleDateTime& v) { return sqlDate(v, nullDate); }, readDate);
    }

    template <class B>
    ColumnsOf& dateTime(const char* column, COleDateTime B::*member, NullDate nullDate = NullDate::AsNull)
    {
        return bind<B, COleDateTime>(
            column, member, [nullDate](const COleDateTime& v) { return sqlDateTime(v, nullDate); }, readDate);
    }

    // Bytes as a hex literal, read back as the raw bytes.
    template <class B>
    ColumnsOf& binary(const char* column, QByteArray B::*member)
    {
        return bind<B, QByteArray>(
            column, member, [](const QByteArray& v) { return sqlBinary(v); },
            [](const CRow& row, const QString& name) { return row.GetMBS(name); });
    }

    // A fixed SQL expression of the program's own (for example "NOW()"),
    // written on every save and never read. Never pass outside text here.
    ColumnsOf& expression(const char* column, const char* sql)
    {
        const QString value = QString::fromUtf8(sql);
        m_columns.push_back({QString::fromUtf8(column), [value](const CDBItem&) { return value; }, {}, {}});
        return *this;
    }

    // A column that needs more than one member or a rule of its own. `toSql`
    // must build its value with the helpers of sql_values.h. Either part may
    // be empty. The record's Copy copies the members behind it.
    ColumnsOf& custom(const char* column, std::function<QString(const R&)> toSql,
                      std::function<void(R&, const CRow&)> fromRow)
    {
        RecordColumn c{QString::fromUtf8(column), {}, {}, {}};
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

private:
    static QString readText(const CRow& row, const QString& name) { return row(name).str(); }
    static COleDateTime readDate(const CRow& row, const QString& name) { return dateFromValue(row(name)); }

    template <class B, class M, class Write, class Read>
    ColumnsOf& bind(const char* column, M B::*member, Write write, Read read)
    {
        static_assert(std::is_base_of_v<B, R>, "the member belongs to the record or one of its bases");
        const QString name = QString::fromUtf8(column);
        RecordColumn c;
        c.name = name;
        c.toSql = [member, write](const CDBItem& item) { return write(static_cast<const R&>(item).*member); };
        c.fromRow = [member, read, name](CDBItem& item, const CRow& row) {
            static_cast<R&>(item).*member = read(row, name);
        };
        c.copy = [member](CDBItem& to, const CDBItem& from) {
            if (const B* source = dynamic_cast<const B*>(&from))
                static_cast<R&>(to).*member = source->*member;
        };
        m_columns.push_back(std::move(c));
        return *this;
    }
};

}  // namespace ht
