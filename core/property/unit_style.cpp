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

QString UNIT_STYLE::GetSelectString()
{
    QString select = QStringLiteral("SELECT ") + Columns().selectList() + QStringLiteral(" FROM unit_style");
    const int id = ht::restrictionInt(restrictions, QStringLiteral("id"));
    if (id > 0)
        select += QStringLiteral(" WHERE ") + (ht::trustedSql("ID = ") + ht::sqlNumber(id)).toString();
    return select + QStringLiteral(" ORDER BY Name");
}
