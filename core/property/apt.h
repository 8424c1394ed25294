#pragma once
// One rental unit (table Apts) with what a unit list shows beside it: the
// current tenant and balance, and the unit's building. A unit is never
// removed: Delete marks it deleted (InDatabase -1).
//
// Restrictions read by the select: one entry of any key names a unit by its
// value; two entries are "buildingid" (the units of one building) and
// "inunit" ("0" vacant, "1" occupied, "4" one row per tenancy, "-1" occupied
// after vacant, another value all) or "indatabase" ("2" deleted units too).
// With no restriction, a building ID selects that building's units.

#include "core/property/building.h"

#include <vector>

class CAptItem : public CDBItem {
public:
    std::vector<int> featureIds;   // UnitFeature ids, as the unit editor fills them
    std::vector<int> featureIds2;  // a second list of them, written the same way
    bool useBuildingAddress = true;
    QString unitName;  // the unit's name as used in its own address
    QString address;
    QString city;
    int province = 1;
    QString postal;
    int country = 1;
    BUILDING building;  // its ID, name and state (delete_state) are read with the unit
    double area = 0.0;
    // Halves and other fractions are stored ten times over; see apt.cpp.
    double bathrooms = 0.0;
    int bedroom = -1;  // -1: any, when the record is a filter
    int areaType = 0;
    int facing = 0;
    int tenantId = 0;
    int lastRenovated = 0;  // the current year after reset()
    int balconies = 0;
    QString tenantName = QStringLiteral("N/A");
    QString balance = QStringLiteral("N/A");
    double rent = 0.0;
    bool isCurrentTenant = false;
};

class APT : public CAptItem {
    HT_RECORD_PLAIN_COPIES(APT, "Apts")
public:
    const ht::RecordColumns& Columns() const override;

    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // Ends the unit's open occupancies and marks it deleted, without a tenant,
    // in one transaction; the row stays. False without a session or a row, or
    // when a statement failed.
    bool Delete() override;
    // Black for the current tenant's row, red for an earlier tenancy.
    COLORREF GetColor() override;
    // 0 the unit's name, 1 the tenant, 2 the balance.
    QString GetColumnText(int column) override;
    // Replaces the features of unit `unitId` with both feature lists, in one
    // transaction; false when a statement failed.
    bool WriteFeatures(DBPERM* session, int unitId);

protected:
    void initDefaults();
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;
    ht::SqlFragment GetWriteData() override;
    std::vector<ht::SqlFragment> NameAssignments(const std::vector<ht::SqlFragment>& before) override;
    // Frees the unit's name for a new unit of its building: "4B" with ID 17
    // becomes "4B( id 17)".
    bool DeleteItem() override;
};
