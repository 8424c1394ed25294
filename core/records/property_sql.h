#pragma once
// SQL pieces that the property and unit records share.

#include "core/records/permitted_ids.h"
#include "core/records/record_columns.h"
#include "core/records/sql_fragment.h"

#include <QString>
#include <map>

namespace ht {

// The list permissions (DBPERM::listPerms) of properties and of units.
inline constexpr int kPropertiesList = 0;
inline constexpr int kUnitsList = 1;

// "<table>.`ID`, <table>.`Name`, ...": the ID and every read column of
// `columns`, named through `table` so that a select that joins other tables
// with columns of the same names stays unambiguous.
SqlFragment qualifiedSelectList(const RecordColumns& columns, const SqlFragment& table);

// Column builder of the property records: the binders of ColumnsOf, plus text
// written as DBPERM::RetEscapeString makes it, and integers kept in a map
// under their column's name.
template <class R>
class PropertyColumns : public ColumnsOf<R> {
public:
    // Text as a complete literal of RetEscapeString's form (sqlLiteral).
    template <class B>
    PropertyColumns& literal(const char* column, QString B::*member)
    {
        this->text(column, member);
        this->m_columns.back().toSql = [member](const CDBItem& item) {
            return sqlLiteral(static_cast<const R&>(item).*member);
        };
        return *this;
    }

    // An integer held in `map` under the column's name; an absent entry reads
    // and writes as 0, reset and a copy of a record without it remove it.
    PropertyColumns& mapped(const char* column, std::map<QString, int> R::*map)
    {
        const QString key = QString::fromUtf8(column);
        RecordColumn c;
        c.name = key;
        c.kind = RecordColumn::Kind::Number;
        c.minimum = std::numeric_limits<int>::min();
        c.maximum = std::numeric_limits<int>::max();
        auto value = [map, key](const CDBItem& item) {
            const std::map<QString, int>& m = static_cast<const R&>(item).*map;
            const auto found = m.find(key);
            return found == m.end() ? 0 : found->second;
        };
        c.toSql = [value](const CDBItem& item) { return sqlNumber(value(item)); };
        c.fromRow = [map, key](CDBItem& item, const CRow& row) {
            (static_cast<R&>(item).*map)[key] = int(row(key).longVal());
        };
        c.copy = [map, key](CDBItem& to, const CDBItem& from) {
            std::map<QString, int>& target = static_cast<R&>(to).*map;
            const R* source = dynamic_cast<const R*>(&from);
            const auto found = source ? (source->*map).find(key) : target.end();
            if (source && found != (source->*map).end())
                target[key] = found->second;
            else
                target.erase(key);
        };
        c.reset = [map, key](CDBItem& item) { (static_cast<R&>(item).*map).erase(key); };
        c.get = [value](const CDBItem& item) { return RecordColumn::Value((long long)value(item)); };
        c.set = [map, key](CDBItem& item, const RecordColumn::Value& v) {
            (static_cast<R&>(item).*map)[key] = int(std::get<long long>(v));
        };
        this->m_columns.push_back(std::move(c));
        return *this;
    }
};

}  // namespace ht
