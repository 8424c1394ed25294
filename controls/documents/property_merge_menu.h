#pragma once
// The "Property Data" menu of merge fields that the person editor and the
// property editor give their letters: the property, its manager and its super,
// each value under its field name and under "MENU_" + the item's command id.

#include "controls/documents/merge_data_source.h"

#include <QString>

class DBPERM;
class QMenu;

namespace ht {

// The texts the menu offers.
struct PropertyMergeData {
    QString name;
    // the property and its super
    QString street;
    QString city;
    int province = 0;
    QString postal;
    QString superFirstName;
    QString superLastName;
    QString superPhone;
    // the manager
    QString managerName;
    QString managerStreet;
    QString managerCity;
    int managerProvince = 0;
    QString managerPostal;
    QString managerPhone;
    QString managerEmail;
    QString managerFax;
    QString signerName;
    QString signerCaption = QStringLiteral("S&igner Name");  // the person editor's item has no mnemonic
    bool signerWithProperty = false;                          // the tenant file lists the signer with the property
};

// Adds "Property Data" holding "Manager Information" to `menu` (none: the
// fields alone), provinces named through `session`.
void addPropertyMergeMenu(DBPERM* session, const PropertyMergeData& data, FieldMap& fields, QMenu* menu);

}  // namespace ht
