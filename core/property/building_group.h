#pragma once
// A named set of properties (table building_group, members in
// building_building_group). A user who holds a group in the list permissions
// (table id 6) is given a property permission (table id 0) for each of its
// properties: saving a group withdraws those it gave and grants them again
// from every group each user holds.

#include "core/property/building.h"

#include <vector>

class CBuildingGroupItem : public CDBItem {
public:
    std::vector<BUILDING> memberBuildings;  // only their IDs are written
};

class BUILDING_GROUP : public CBuildingGroupItem {
    HT_RECORD(BUILDING_GROUP, "building_group")
public:
    const ht::RecordColumns& Columns() const override;

    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // Removes the group's row and the list permissions that name it, in one
    // transaction. Its members and the property permissions it gave stay.
    bool Delete() override;
    // Reloads the group's properties from its membership rows, whatever
    // properties the user may see and deactivated ones too (a save writes
    // them back), deleted ones left out; without a session, those held.
    std::vector<BUILDING> GetBuildings();

protected:
    // Every group, whatever the ID and restrictions.
    ht::SqlFragment GetSelectString() override;
    // Withdraws the property permissions given through this group.
    bool BeforeSave() override;
    // Writes the members and grants every user the properties of the groups
    // the user holds.
    bool AfterSave(bool isNew) override;
};
