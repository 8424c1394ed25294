#include "modules/accounting/cam/cam_reconciliation.h"

#include "core/db/dbperm.h"
#include "core/property/apt.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <map>

namespace accounting {

namespace {

// The style from which a unit is commercial, as everywhere else.
constexpr int kCommercialStyle = 100;

}  // namespace

std::vector<CamUnit> camReconciliation(DBPERM& session, int propertyId, const QDate& from, const QDate& until)
{
    std::vector<CamUnit> units;
    CDBItemList<APT> list(&session);
    std::map<QString, QString> occupied{{QStringLiteral("buildingid"), QString::number(propertyId)},
                                        {QStringLiteral("inunit"), QStringLiteral("1")}};
    list.m_Item.SetRestrictions(occupied);
    // 0 names no unit: the list is never empty.
    std::vector<int> ids{0};
    for (APT& unit : list.GetAll()) {
        if (unit.bedroom < kCommercialStyle)
            continue;
        units.push_back({unit.GetID(), unit.GetName(), {}});
        ids.push_back(unit.GetID());
    }
    // Run even for no unit: the session answers a SELECT identical to the one
    // before from its last result, so a second Go must not send the unit list
    // twice in a row, or a unit changed since would not show.
    const ht::SqlFragment range = ht::sql("`Date` BETWEEN ? AND ?", ht::date(COleDateTime::fromDate(from)),
                                          ht::date(COleDateTime::fromDate(until)));
    CResultSet result = session.MakeResultSet(ht::sql(
        "SELECT apts.id, IFNULL((SELECT SUM(amount) FROM expenseentry WHERE ? AND recordtype=10 AND "
        "apts.tenantid=(SELECT tenantid from tenanthistory where id=recordid) AND chartid = (SELECT prop_custom5 from "
        "buildings WHERE id = apts.buildingid))*-1,0) AS collected, IFNULL((SELECT SUM(amount) FROM expenseentry "
        "WHERE ? AND cam in (SELECT recordID FROM cam_information WHERE tenantid=apts.tenantid) and "
        "expenseentry.buildingid = apts.buildingid),0) as remitted, IFNULL((SELECT "
        "SUM(expenseentry.amount*area_percent/100) FROM expenseentry INNER JOIN cam_information ON cam = "
        "cam_information.recordID WHERE cam_information.tenantid=apts.tenantid AND (cam_information.calc_type=2 or "
        "cam_information.calc_type=1) and expenseentry.buildingid = apts.buildingid AND ?),0)+IFNULL((SELECT "
        "SUM(unit_area*calc_amount) FROM cam_information WHERE cam_information.tenantid = apts.tenantid and "
        "calc_type=0),0) AS percent FROM apts WHERE ID IN (?)",
        range, range, range, ht::idList(ids)));
    std::map<int, CAM_DATA> figures;
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow())
        figures[row(QStringLiteral("id")).intVal()] = {row(QStringLiteral("remitted")).doubleVal(),
                                                       row(QStringLiteral("collected")).doubleVal(),
                                                       row(QStringLiteral("percent")).doubleVal()};
    for (CamUnit& unit : units)
        if (const auto found = figures.find(unit.unitId); found != figures.end())
            unit.data = found->second;
    return units;
}

}  // namespace accounting
