#pragma once
// One storage locker (table lockers) with its monthly price and the tenancy
// that uses it. Like a parking spot it serves one or more properties (table
// lockers_buildings), which every save replaces by `buildings`.
//
// Restriction "buildingid": the lockers whose own property is that one.

#include "core/property/building.h"

#include <vector>

class LOCKER : public CDBItem {
    HT_RECORD(LOCKER, "Lockers")
public:
    const ht::RecordColumns& Columns() const override;

    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;

    int building_id = 0;
    int tenantid = 0;  // 0 when free
    double price = 0.0;
    int included = 0;  // 1: the price is part of the rent
    // The properties the locker serves, as the editor fills them, each
    // written as often as it is named. Neither a row nor a copy fills them.
    std::vector<BUILDING> buildings;

protected:
    void initDefaults() { flag1 = true; }
    // Not narrowed to the record's own ID; by name.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    bool AfterSave(bool isNew) override;
};
