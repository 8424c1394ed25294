#pragma once
// One placement of an appliance (table appliance_unit): the property and unit
// it stood in, from when to when. A placement without an end date is the
// current one; the unit id -1 means the appliance is in storage at the
// property, 0 that no unit is named. The appliance is kept in extra_number.

#include "core/property/apt.h"

namespace ht {
// "<unit>-<property>", the property alone without a unit name (storage),
// nothing without a property.
QString applianceLocation(const QString& unitName, const QString& buildingName);
}  // namespace ht

class CApplianceUnitItem : public CDBItem {
public:
    // Its ID is unit_id, its building's ID building_id; the names are read with the placement.
    APT unit;
    QString location;  // "<unit>-<property>", or the property alone for storage
    COleDateTime dateStart = ht::nullDate();
    COleDateTime dateEnd = ht::nullDate();  // null: the placement is current
};

class APPLIANCE_UNIT : public CApplianceUnitItem {
    HT_RECORD_OWN_MAP_CONSTRUCTOR(APPLIANCE_UNIT, "appliance_unit")
    // The record selects by its own fields, not by a restriction map: made
    // from a map, it is a default record.
    explicit APPLIANCE_UNIT(std::map<QString, QString>& restrictionMap);

    static constexpr int kStorage = -1;

    const ht::RecordColumns& Columns() const override;

    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;

    int applianceId() const { return extra_number; }
    void setApplianceId(int id) { extra_number = id; }

protected:
    // The placements of the appliance in extra_number, the current one first,
    // then the others by end date, latest first.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    bool MakeFromRow(CRow& row) override;
};
