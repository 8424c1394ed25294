#pragma once
// The merge fields that the unit and property editors give the letters
// written from them: each value under its field name and under "MENU_" + the
// command id of the menu item that inserts it, in the menus the letter editor
// offers.

#include "controls/documents/merge_data_source.h"
#include "controls/documents/property_merge_menu.h"

#include <QString>

class APT;
class DBPERM;
class QMenu;
class QWidget;

namespace castova {

// What the unit editor holds of the unit that a letter is about.
struct UnitMergeData {
    int buildingId = 0;
    QString unitName;
    QString address;
    QString city;
    int province = 0;
    QString postal;
    QString rent;

    static UnitMergeData of(int buildingId, const QString& unitName, const APT& unit);
};

// The property's, manager's, super's, unit's and the property's custom
// fields; the menu gets "Property Data" and "&Unit Data". 0, with nothing
// added, when the property row is missing. `parent` is told a failed query.
int unitMergeFields(DBPERM* session, QWidget* parent, const UnitMergeData& unit, ht::FieldMap& fields, QMenu* menu);

// What the property editor's pages hold, saved or not.
using PropertyMergeData = ht::PropertyMergeData;

// The menu gets "Property Data" holding "Manager Information"; always 1.
int propertyMergeFields(DBPERM* session, const PropertyMergeData& data, ht::FieldMap& fields, QMenu* menu);

}  // namespace castova
