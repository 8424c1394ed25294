#pragma once
// One parking spot (table Parking) with its monthly price, the tenancy that
// uses it and the vehicle kept there. A spot serves one or more properties
// (table parking_building); every save replaces those links by `buildings`.
//
// Restrictions: "buildingid" lists the spots linked to that property;
// "tenantid" (1 or more) lists only the spots no current tenancy holds.

#include "core/property/building.h"

#include <vector>

class PARKING : public CDBItem {
    HT_RECORD(PARKING, "Parking")
public:
    const ht::RecordColumns& Columns() const override;

    // The bound columns' defaults, with the property and tenancy of the
    // restrictions "buildingid" and "tenantid" when they are there.
    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;

    int BuildingID = 0;  // the property the spot was made for
    int tenantid = 0;    // 0 when free
    int included = 0;    // 1: the price is part of the rent
    double price = 0.0;
    QString location;  // "Indoor", "Outdoor", "Covered" or "Garage"
    QString licensePlate;
    QString car;
    QString other;
    QString license;
    // The properties the spot serves, as the editor fills them; only their
    // IDs are written. Neither a row nor a copy fills them.
    std::vector<BUILDING> buildings;

protected:
    void initDefaults() { flag1 = true; }
    // Not narrowed to the record's own ID: by location, then by the names'
    // numbers, then by name.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    bool AfterSave(bool isNew) override;
};
