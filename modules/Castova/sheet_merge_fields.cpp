/*
 * Fills the field map and the insert menus for letters written from a unit or a property. For a
 * unit, the names, manager and super come from the building's row, while the address, unit name
 * and rent come from the UnitMergeData snapshot, so a letter can show values not saved yet. The
 * fixed fields use the ids 32000 to 32017, and the signature and custom fields are numbered after
 * them. For a property the work is passed on whole to the shared property menu.
 */
#include "modules/Castova/sheet_merge_fields.h"

#include "controls/documents/merge_fields.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/property/apt.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/phone.h"

#include <QMenu>

namespace castova {

// Copies the values out of the unit, so later changes to it do not reach the snapshot. The rent is
// turned into money text here and is inserted into letters as it stands.
UnitMergeData UnitMergeData::of(int buildingId, const QString& unitName, const APT& unit)
{
    UnitMergeData data;
    data.buildingId = buildingId;
    data.unitName = unitName;
    data.address = unit.address;
    data.city = unit.city;
    data.province = unit.province;
    data.postal = unit.postal;
    data.rent = ht::moneyText(unit.rent);
    return data;
}

int unitMergeFields(DBPERM* session, QWidget* parent, const UnitMergeData& unit, ht::FieldMap& fields, QMenu* menu)
{
    if (!session)
        return 0;
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT Buildings.Name, Buildings.OwnerName, Buildings.OwnerAddress, Buildings.OwnerCity, "
                "Buildings.OwnerProvince,\tBuildings.OwnerPostal, Buildings.OwnerPhone, Signature, "
                "SuperFirstName, SuperLastName, SuperPhone, NameOfSigner,email FROM Buildings WHERE "
                "Buildings.ID = ?",
                unit.buildingId),
        parent);
    // The query asks for one building by its ID, so a single read is enough. Returning here,
    // before the first AddMenuItem, is what leaves the map and the menu untouched when the row is
    // missing.
    const CRow row = result.GetNextRow();
    if (!row)
        return 0;
    auto text = [&row](const char* column) { return row(QString::fromLatin1(column)).str(); };

    // Without a menu the submenus stay null, yet the calls below still run, because the field map
    // is filled through them too.
    QMenu* property = menu ? menu->addMenu(QStringLiteral("Property Data")) : nullptr;
    QMenu* manager = property ? property->addMenu(QStringLiteral("Manager Information")) : nullptr;
    ht::AddMenuItem(fields, manager, 32000, QStringLiteral("Manager Name"), QStringLiteral("&Name"), text("OwnerName"));
    ht::AddMenuItem(fields, manager, 32001, QStringLiteral("Manager Address"), QStringLiteral("&Address"),
                    text("OwnerAddress"));
    ht::AddMenuItem(fields, manager, 32002, QStringLiteral("Manager City"), QStringLiteral("&City"), text("OwnerCity"));
    ht::AddMenuItem(fields, manager, 32003, QStringLiteral("Manager Province"), QStringLiteral("&Province"),
                    GetProvince2(session, row(QStringLiteral("OwnerProvince")).intVal()));
    ht::AddMenuItem(fields, manager, 32004, QStringLiteral("Manager Postal Code"), QStringLiteral("&Postal Code"),
                    ht::regroupPostal(text("OwnerPostal")));
    ht::AddMenuItem(fields, manager, 32005, QStringLiteral("Manager Email"), QStringLiteral("&Email"), text("email"));
    ht::AddMenuItem(fields, manager, 32006, QStringLiteral("Manager Phone Number"), QStringLiteral("&Phone Number"),
                    toProperPhone(text("OwnerPhone")));

    ht::AddMenuItem(fields, property, 32007, QStringLiteral("Building Name"), QStringLiteral("&Name"), text("Name"));
    // The "Building" address fields take the unit's values: a unit with an address of its own puts
    // that one into the letter, not the property's.
    ht::AddMenuItem(fields, property, 32008, QStringLiteral("Building Address"), QStringLiteral("&Address"),
                    unit.address);
    ht::AddMenuItem(fields, property, 32009, QStringLiteral("Building City"), QStringLiteral("&City"), unit.city);
    ht::AddMenuItem(fields, property, 32010, QStringLiteral("Building Province"), QStringLiteral("&Province"),
                    GetProvince2(session, unit.province));
    ht::AddMenuItem(fields, property, 32011, QStringLiteral("Building Postal Code"), QStringLiteral("&Postal Code"),
                    ht::regroupPostal(unit.postal));
    ht::AddMenuItem(fields, property, 32012, QStringLiteral("Signer Name"), QStringLiteral("S&igner Name"),
                    text("NameOfSigner"));
    if (property)
        property->addSeparator();
    ht::AddMenuItem(fields, property, 32013, QStringLiteral("Super First Name"), QStringLiteral("&Super's First Name"),
                    text("SuperFirstName"));
    ht::AddMenuItem(fields, property, 32014, QStringLiteral("Super Last Name"), QStringLiteral("Super's &Last Name"),
                    text("SuperLastName"));
    ht::AddMenuItem(fields, property, 32015, QStringLiteral("Super Phone"), QStringLiteral("Super's P&hone Number"),
                    toProperPhone(text("SuperPhone")));

    QMenu* unitMenu = menu ? menu->addMenu(QStringLiteral("&Unit Data")) : nullptr;
    ht::AddMenuItem(fields, unitMenu, 32016, QStringLiteral("Unit Name"), QStringLiteral("&Name"), unit.unitName);
    ht::AddMenuItem(fields, unitMenu, 32017, QStringLiteral("Rent Charge"), QStringLiteral("&Rent Charge"), unit.rent);

    // Ids from here on depend on what is present. With a signature it takes 32018 and the first
    // custom field 32019; without one the first custom field takes 32018.
    int next = 32018;
    // Offered only when its picture really became a JPEG file: the letter
    // editor would otherwise insert a missing picture.
    const QByteArray signature = row.GetMBS(QStringLiteral("Signature"));
    const QString jpeg = ht::SignaturePictureFile(signature);
    // Without a picture the field still exists with an empty value, but gets no menu item and uses
    // up no id.
    if (!jpeg.isEmpty())
        ht::AddMenuItem(fields, manager, next++, QStringLiteral("Picture Signature"), QStringLiteral("&Signature"),
                        jpeg);
    else
        fields.insert(QStringLiteral("Picture Signature"), QString());

    CResultSet custom = session->MakeResultSet(
        ht::sql("SELECT c.value,c.recordid,l.label FROM custom_fields c,labels l where c.recordid=l.recordid and "
                "l.recordtype=c.recordtype and c.recordtype=7 and recordid2=? and label != ''",
                unit.buildingId));
    QMenu* customMenu = nullptr;
    while (const CRow field = custom.GetNextRow()) {
        // The submenu is made at the first row, so a property without custom fields shows no empty
        // "Custom Fields" entry.
        if (!customMenu && property)
            customMenu = property->addMenu(QStringLiteral("Custom Fields"));
        // The field name is built from the record id, not the label: record 3 becomes
        // "Building_Custom 3". Two fields with the same label therefore stay apart, and a changed
        // label leaves the field name as it was.
        ht::AddMenuItem(fields, customMenu, next++,
                        QStringLiteral("Building_Custom ") + field(QStringLiteral("recordid")).str(),
                        field(QStringLiteral("label")).str(), field(QStringLiteral("value")).str());
    }
    return 1;
}

int propertyMergeFields(DBPERM* session, const PropertyMergeData& data, ht::FieldMap& fields, QMenu* menu)
{
    ht::addPropertyMergeMenu(session, data, fields, menu);
    return 1;
}

}  // namespace castova
