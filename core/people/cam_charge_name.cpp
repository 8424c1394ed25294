#include "core/people/cam_charge_name.h"

HT_IMPLEMENT_RECORD(CAMCHARGE, CDBItem)

const ht::RecordColumns& CAMCHARGE::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<CAMCHARGE>().text("Name", &CAMCHARGE::name);
    return columns;
}

QString CAMCHARGE::GetSelectString() { return CDBItem::GetSelectString() + QStringLiteral(" ORDER BY Name"); }

QString CAMCHARGE::GetRestrictionsString()
{
    QString where;
    AppendCondition(where, hasRestriction(QStringLiteral("id")),
                    ht::trustedSql("ID = ") + restrictionNumber(QStringLiteral("id")));
    return where;
}
