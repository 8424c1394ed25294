/*
 * Builds the merge fields about a property, its manager and its super in one pass, and the menu
 * that offers them when a menu is given. Each AddMenuItem call carries the submenu, the command
 * id, the field name, the caption and the value, so menu and field map are filled from the same
 * line. The order of the calls is the order of the items in each submenu. Provinces, postal codes
 * and phone numbers are turned into display text on the way in.
 */
#include "controls/documents/property_merge_menu.h"

#include "controls/documents/merge_fields.h"
#include "core/accounting/lookups.h"
#include "core/util/phone.h"

#include <QMenu>

namespace ht {

void addPropertyMergeMenu(DBPERM* session, const PropertyMergeData& data, FieldMap& fields, QMenu* menu)
{
    // Without a menu both pointers stay null and the calls below still run, because the fields
    // have to be set either way.
    QMenu* property = menu ? menu->addMenu(QStringLiteral("Property Data")) : nullptr;
    QMenu* manager = property ? property->addMenu(QStringLiteral("Manager Information")) : nullptr;
    // The ids run from 32000 to 32016, one for each item. They also name fields (32000 gives
    // "MENU_32000"), so renumbering an item changes which value a letter finds under that key.
    AddMenuItem(fields, manager, 32000, QStringLiteral("Manager Name"), QStringLiteral("&Name"), data.managerName);
    AddMenuItem(fields, manager, 32001, QStringLiteral("Manager Address"), QStringLiteral("&Address"),
                data.managerStreet);
    AddMenuItem(fields, manager, 32002, QStringLiteral("Manager City"), QStringLiteral("&City"), data.managerCity);
    AddMenuItem(fields, manager, 32003, QStringLiteral("Manager Province"), QStringLiteral("&Province"),
                GetProvince2(session, data.managerProvince));
    AddMenuItem(fields, manager, 32004, QStringLiteral("Manager Postal Code"), QStringLiteral("&Postal Code"),
                regroupPostal(data.managerPostal));
    AddMenuItem(fields, manager, 32005, QStringLiteral("Manager Phone Number"), QStringLiteral("&Phone Number"),
                toProperPhone(data.managerPhone));
    AddMenuItem(fields, manager, 32006, QStringLiteral("Manager Email"), QStringLiteral("&Email"), data.managerEmail);
    AddMenuItem(fields, manager, 32007, QStringLiteral("Manager Fax"), QStringLiteral("&Fax"), data.managerFax);
    AddMenuItem(fields, property, 32008, QStringLiteral("Building Name"), QStringLiteral("&Name"), data.name);
    AddMenuItem(fields, property, 32009, QStringLiteral("Building Address"), QStringLiteral("&Address"), data.street);
    AddMenuItem(fields, property, 32010, QStringLiteral("Building City"), QStringLiteral("&City"), data.city);
    AddMenuItem(fields, property, 32011, QStringLiteral("Building Province"), QStringLiteral("&Province"),
                GetProvince2(session, data.province));
    AddMenuItem(fields, property, 32012, QStringLiteral("Building Postal Code"), QStringLiteral("&Postal Code"),
                regroupPostal(data.postal));
    // The place of this call matters: the signer comes after the building's postal code and before
    // the separator, or else last under the manager, after the fax.
    AddMenuItem(fields, data.signerWithProperty ? property : manager, 32013, QStringLiteral("Signer Name"), data.signerCaption, data.signerName);
    if (property)
        property->addSeparator();
    AddMenuItem(fields, property, 32014, QStringLiteral("Super First Name"), QStringLiteral("&Super's First Name"),
                data.superFirstName);
    AddMenuItem(fields, property, 32015, QStringLiteral("Super Last Name"), QStringLiteral("Super's &Last Name"),
                data.superLastName);
    AddMenuItem(fields, property, 32016, QStringLiteral("Super Phone"), QStringLiteral("Super's P&hone Number"),
                toProperPhone(data.superPhone));
}

}  // namespace ht
