/*
 * Binds the unit_style columns to the record's members and builds the select that reads the styles
 * in name order.
 */
#include "core/property/unit_style.h"

#include "core/records/property_sql.h"
#include "core/records/restriction_value.h"

HT_IMPLEMENT_RECORD(UNIT_STYLE, CDBItem)

const ht::RecordColumns& UNIT_STYLE::Columns() const
{
    static const ht::RecordColumns columns = [] {
        ht::PropertyColumns<UNIT_STYLE> c;
        c.literal("Name", &UNIT_STYLE::name);
        c.literal("short_name", &UNIT_STYLE::short_name);
        c.number("type", &UNIT_STYLE::type);
        return c;
    }();
    return columns;
}

ht::SqlFragment UNIT_STYLE::GetSelectString()
{
    ht::SqlFragment where;
    const int id = ht::restrictionInt(restrictions, QStringLiteral("id"));
    // With a restriction of 7 the clause is ID = 7; an id of 0 or below adds no condition, so the
    // whole table is read.
    AppendCondition(where, id > 0, ht::sql("ID = ?", id));
    return ht::sql("SELECT ? FROM unit_style? ORDER BY Name", Columns().selectList(), ht::whereClause(where));
}
