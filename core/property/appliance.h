#pragma once
// One appliance (table appliances) with the place where it stands now: the
// current placement is joined in by the select. Its placements are loaded on
// demand (GetLocations) and written on their own. Work orders hold appliances
// by value and link them through appliance_work_order.
//
// The filters select by the current placement's unit or property, or by a
// linked work order; a name selects the appliances whose names contain it.

#include "core/property/appliance_unit.h"

#include <vector>

class APPLIANCES : public CDBItem {
    HT_RECORD_OWN_MAP_CONSTRUCTOR(APPLIANCES, "appliances")
    // The record selects by its own fields, not by a restriction map: made
    // from a map, it is a default record.
    explicit APPLIANCES(std::map<QString, QString>& restrictionMap);

    const ht::RecordColumns& Columns() const override;

    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // The editor of the appliances module, loaded for this call alone.
    void EditItem(DBPERM* session, QWidget* parent) override;

    // Replaces `placements` by the appliance's placements, the current one
    // first; their number, or -1 without a session or a stored appliance.
    int GetLocations();
    // Loads the placements once: kept as they are in memory (edited, not yet
    // written) once loaded, and on every copy made since.
    void SetExtraInfo();

    COleDateTime dateBought = ht::nullDate();
    COleDateTime warrantyEnds = ht::nullDate();
    QString warranty;
    QString otherInformation;
    QString serial;
    QString model;
    QString manufacturer;
    QString location;  // where it stands now, read with the current placement
    int vendorId = 0;
    int unitFilter = 0;       // unit of the current placement; 0 none
    int buildingFilter = 0;   // property of the current placement; 0 none
    int workOrderFilter = 0;  // a work order the appliance is linked to; 0 none
    int companyId = 0;
    std::vector<APPLIANCE_UNIT> placements;
    bool placementsLoaded = false;
    bool excluded = false;  // a work order's save leaves it out of the work order's links

protected:
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    bool MakeFromRow(CRow& row) override;
    bool AfterSave(bool isNew) override;
};
