/*
 * Builds the letters' merge fields from one row of property, unit and tenant columns, adding them
 * to the value map and to nested popups. The property popup comes first, then the pages fill the
 * unit and tenant popups, and the signature, last payment, custom fields and deposits follow. A
 * single id counter runs through the pages and all the items added after them.
 */
#include "modules/Mirolda/tenant_file/tenant_merge_menu.h"

#include "controls/documents/merge_fields.h"
#include "controls/documents/property_merge_menu.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Mirolda/increases/tenancy_letter_fields.h"
#include "modules/Mirolda/tenant_file/tenant_page.h"

#include <optional>

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace mirolda {

namespace {

// The popup that `menu`'s last item opens.
QMenu* lastPopup(QMenu* menu) { return menu->actions().isEmpty() ? nullptr : menu->actions().last()->menu(); }

}  // namespace

int tenantMergeMenu(DBPERM* session, int tenant, int unit, const std::vector<CTenantPage*>& pages,
                    ht::FieldMap& values, QMenu* menu)
{
    if (!session)
        return 0;
    // The unit decides whether there is a row; the LEFT JOIN lets a unit without a matching tenant
    // through with null login columns. last_payment takes the latest history entry of the unit's
    // tenant, summed over its group if it has one, and flips the sign: a stored -950 becomes 950.
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT Buildings.Name, Apts.Address, Apts.City, Apts.Province, Apts.Postal, Buildings.OwnerName, "
                "Buildings.OwnerAddress, Buildings.OwnerCity, Buildings.OwnerProvince,\tBuildings.OwnerPostal, "
                "Buildings.OwnerPhone, Apts.unit_name AS Name, NameOfSigner, IncreasePercent, IncreaseRound, "
                "IncreaseRoundHow, DecreasePercent, DecreaseType, Signature, SuperFirstName, SuperLastName, "
                "SuperPhone,buildings.lmrincreaseamount,buildings.email,buildings.fax as buildingfax, -1*(SELECT "
                "sum(amount) from (tenanthistory t, codes c) LEFT JOIN tenanthistory_group tg ON "
                "tg.tenanthistory_id=t.id WHERE t.tenantid=Apts.tenantid AND t.code=c.id AND ((c.plusminus=-1 AND "
                "(c.id in(1,6) OR (c.ledger_id > 0 AND c.debit_type=7))) OR (c.plusminus=0 AND c.deposit>0)) GROUP "
                "BY IFNULL(tg.id,t.id) ORDER BY t.date DESC limit 1) as last_payment, tenantinfo.username, "
                "tenantinfo.default_password FROM (Buildings, Apts) LEFT JOIN tenantinfo ON tenantinfo.id=? WHERE "
                "Apts.ID = ? AND Buildings.ID = Apts.BuildingID",
                tenant, unit));
    const CRow row = result.GetNextRow();
    if (!row)
        return 0;
    // Fields are read by their position in the SELECT, so a column inserted in the middle shifts
    // every index after it, here and for any page that reads this row by position.
    auto column = [&row](int index) { return row(index).str(); };

    // Without a menu the fields still reach the map.
    QMenu scratch;
    // With no menu given, the same code fills a local one. Its popups go when the function
    // returns, while the values stay in the map.
    QMenu* target = menu ? menu : &scratch;

    ht::PropertyMergeData property;
    property.name = column(0);
    property.street = column(1);
    property.city = column(2);
    property.province = row(3).intVal();
    property.postal = column(4);
    property.managerName = column(5);
    property.managerStreet = column(6);
    property.managerCity = column(7);
    property.managerProvince = row(8).intVal();
    property.managerPostal = column(9);
    property.managerPhone = column(10);
    property.signerName = column(12);
    property.superFirstName = column(19);
    property.superLastName = column(20);
    property.superPhone = column(21);
    property.managerEmail = row("email").str();
    property.managerFax = row("buildingfax").str();
    property.signerCaption = QStringLiteral("&Signer Name");
    property.signerWithProperty = true;
    ht::addPropertyMergeMenu(session, property, values, target);
    // This must directly follow addPropertyMergeMenu, since the property popup is found as the
    // last item of the menu. Its first item is taken as the manager's popup, which receives the
    // signature below.
    QMenu* propertyMenu = lastPopup(target);
    QMenu* manager = propertyMenu->actions().first()->menu();
    // This value goes into the map only and gets no menu item.
    values[QStringLiteral("Building Increase Percent")] = column(13);

    MergeMenuContext context;
    context.values = &values;
    QMenu* unitMenu = target->addMenu(QStringLiteral("&Unit Data"));
    // Adding an existing QMenu as a submenu does not transfer ownership, so the parent given here
    // is what deletes it.
    auto* tenantMenu = new QMenu(QStringLiteral("&Primary Tenant Data"), target);
    context.popups[QStringLiteral("unit")] = unitMenu;
    context.popups[QStringLiteral("tenant")] = tenantMenu;
    // Each id also forms a "MENU_" key in the map, so a repeated id would overwrite another item's
    // value. If the pages add three items, they take 32017 to 32019 and the next one gets 32020.
    context.nextId = 32017;
    for (CTenantPage* page : pages)
        if (page)
            page->AddMergeFields(row, &context);
    target->addMenu(tenantMenu);

    const QString signature = ht::SignaturePictureFile(row.GetMBS(18));
    if (!signature.isEmpty())
        ht::AddMenuItem(values, manager, context.nextId++, QStringLiteral("Picture Signature"),
                        QStringLiteral("&Signature"), signature);
    else
        values[QStringLiteral("Picture Signature")] = QString();

    ht::AddMenuItem(values, unitMenu, context.nextId++, QStringLiteral("Last Payment"), QStringLiteral("Last Payment"),
                    row("last_payment").str());

    // The unit's fields and its property's, each kind in its own popup.
    CResultSet custom = session->MakeResultSet(
        ht::sql("SELECT c.value,c.recordid,l.label,c.recordtype FROM custom_fields c,labels l, buildings b, apts a "
                "where c.recordid=l.recordid and l.recordtype=c.recordtype and label != '' and ((c.recordtype =4 and "
                "recordid2=a.id) or (c.recordtype=7 and recordid2=b.id)) and a.id=? and b.id=a.buildingid",
                unit));
    // One popup per record type, made when the first field of that type turns up, so a type
    // without fields leaves no empty popup.
    std::map<int, QMenu*> customMenus;
    while (const CRow field = custom.GetNextRow()) {
        const int type = field(3).intVal();
        const QString owner = ht::customFieldOwner(type);
        if (owner.isEmpty())
            continue;
        QMenu*& popup = customMenus[type];
        if (!popup) {
            // The query returns type 4 for the unit and type 7 for its property.
            QMenu* parent = type == 4 ? unitMenu : type == 7 ? propertyMenu : tenantMenu;
            popup = parent->addMenu(owner + QStringLiteral(" Custom Fields"));
        }
        // The map key uses the record id, not the label: record 12 ends in "_Custom 12" whatever
        // its label says.
        ht::AddMenuItem(values, popup, context.nextId++, owner + QStringLiteral("_Custom ") + field(1).str(),
                        field(2).str(), field(0).str());
    }

    // Deposits that could not be read are left out, not shown as none.
    if (const std::optional<QString> deposits = ht::readSecurityDeposits(session, ht::LetterTenancy::OfUnit, unit))
        ht::AddMenuItem(values, unitMenu, context.nextId++, QStringLiteral("Security Deposits"),
                        QStringLiteral("Security Deposits"), *deposits);
    return 1;
}

}  // namespace mirolda
