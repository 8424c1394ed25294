/*
 * Builds a menu of merge fields together with the map that turns a chosen command id into the
 * placeholder text for the letter. Fixed fields come from a table, custom ones from the labels in
 * the database, and both draw their ids from one running number, so menu data and map keys stay in
 * step. A separate helper works out the size at which a picture is inserted.
 */
#include "modules/Notes/default_field_menu.h"

#include "controls/documents/merge_fields.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

#include <QMenu>

namespace notes {

namespace {

// The first four values index submenus[] in buildDefaultFieldMenu, so the two orders must agree.
// Phone stands last because it has no slot there.
enum Submenu { Manager, Property, Unit, Tenant, Phone };

struct DefaultField {
    Submenu submenu;
    const char* label;
    const char* name;
};

// In command id order from kFirstDefaultField.
constexpr DefaultField kDefaultFields[] = {
    {Manager, "&Name", "Manager Name"},
    {Manager, "&Address", "Manager Address"},
    {Manager, "&City", "Manager City"},
    {Manager, "&Province", "Manager Province"},
    {Manager, "P&ostal Code", "Manager Postal Code"},
    {Manager, "P&hone Number", "Manager Phone Number"},
    {Manager, "&Email", "Manager Email"},
    {Manager, "&Fax", "Manager Fax"},
    {Property, "&Name", "Building Name"},
    {Property, "&Address", "Building Address"},
    {Property, "&City", "Building City"},
    {Property, "&Province", "Building Province"},
    {Property, "P&ostal Code", "Building Postal Code"},
    {Property, "&Super's First Name", "Super First Name"},
    {Property, "Super's &Last Name", "Super Last Name"},
    {Property, "Super's P&hone Number", "Super Phone"},
    {Manager, "&Signature", "Picture Signature"},
    {Manager, "&Signer Name", "Signer Name"},
    {Unit, "&Name", "Unit Name"},
    {Unit, "&Rent Charge", "Rent Charge"},
    {Unit, "&Parking Charge", "Parking Charge"},
    {Unit, "&Other Charge", "Other Charge"},
    {Unit, "&Current Total Amount", "Current Total Amount"},
    {Unit, "C&urrent Discounted Amount", "Current Discounted Amount"},
    {Unit, "Last Payment", "Last Payment"},
    {Unit, "&Balance", "Balance"},
    {Unit, "&LMR/SD Credit", "LMR Credit"},
    {Unit, "&Maximum Rent", "Maximum Rent"},
    {Unit, "&Increase Month", "Increase Month"},
    {Unit, "Increase Month &Number", "Increase Month Number"},
    {Unit, "Lease Start", "Lease Start"},
    {Unit, "Lease Expire", "Lease Expire"},
    {Unit, "&Start Date", "Start date"},
    {Tenant, "&Last Name", "Last Name"},
    {Tenant, "&First Name", "First Name"},
    {Unit, "&Leaseholders", "Leaseholders"},
    {Unit, "Non-lease &Occupants", "Nonlease occupants"},
    {Unit, "Leaseholders on one line", "Leaseholders comma"},
    {Unit, "Non-lease Occupants on one line", "Nonlease occupants comma"},
    {Unit, "Nu&mber Parking Spaces", "Number Parking"},
    {Unit, "&Parking Spots", "Parking"},
    {Phone, "&Home Number", "Home Number"},
    {Phone, "&Home Number 2", "Home Number 2"},
    {Phone, "&Work Number", "Work Number"},
    {Phone, "&Mobile Number", "Mobile Number"},
    {Phone, "&Fax Number", "Fax Number"},
    {Tenant, "&SIN", "SIN"},
    {Tenant, "&Driver License", "License"},
    {Tenant, "&Username", "Username"},
    {Tenant, "Pass&word", "Tenant Password"},
    {Unit, "&Total Future Amount", "New Total Amount"},
    {Unit, "&Discounted Future Rent", "New Discounted Amount"},
    {Unit, "&Percent Increase", "Percent Increase"},
    {Unit, "New LM&R Credit", "New LMR Credit"},
    {Unit, "LMR &Interest", "LMR Interest"},
    {Unit, "Par&king", "Parking"},
    {Unit, "Security Deposits", "Security Deposits"},
};

// Writes both halves of a field under the same id: the first one gets 32000 as its action data,
// and MENU_32000 maps to <<[Manager Name]>>.
void addField(QMenu* submenu, ht::FieldMap& fields, int id, const QString& label, const QString& name)
{
    fields.insert(QStringLiteral("MENU_") + QString::number(id), QStringLiteral("<<[") + name + QStringLiteral("]>>"));
    submenu->addAction(label)->setData(id);
}

}  // namespace

void buildDefaultFieldMenu(QMenu& menu, ht::FieldMap& fields, DBPERM* session)
{
    // Ids start again at the same number on each build, so entries left from an earlier one could
    // pair an id with the wrong field.
    fields.clear();
    QMenu* property = menu.addMenu(QStringLiteral("Property Data"));
    QMenu* unit = menu.addMenu(QStringLiteral("&Unit Data"));
    QMenu* tenant = menu.addMenu(QStringLiteral("&Primary Tenant Data"));
    QMenu* manager = property->addMenu(QStringLiteral("Manager Information"));
    QMenu* phone = nullptr;
    QMenu* const submenus[] = {manager, property, unit, tenant};

    int id = kFirstDefaultField;
    for (const DefaultField& field : kDefaultFields) {
        QMenu* target = nullptr;
        // Still null at the first phone field; the menu is made further down, before the field is
        // added to it. The names that get a separator must therefore not be the first phone field.
        if (field.submenu == Phone) {
            target = phone;
        } else {
            target = submenus[field.submenu];
        }
        const QString name = QString::fromLatin1(field.name);
        // The superintendent's items stand apart from the building's; the deposit
        // credit and the increase month each start a group of the unit's items.
        if (name == QLatin1String("Super First Name") || name == QLatin1String("LMR Credit")
            || name == QLatin1String("Increase Month"))
            target->addSeparator();
        // Made when the table reaches its first phone field, which puts the submenu after the
        // tenant's names and before the items that follow. Making it with the others above would
        // put it first.
        if (field.submenu == Phone && !phone) {
            phone = tenant->addMenu(QStringLiteral("&Phone Number"));
            target = phone;
        }
        // The id follows the table position, so inserting or moving a row in kDefaultFields shifts
        // the ids of the rows behind it and of the custom fields.
        addField(target, fields, id++, QString::fromLatin1(field.label), name);
    }

    // The fixed fields need no database; without a session the menu ends here.
    if (!session)
        return;
    CResultSet labels = session->MakeResultSet(
        ht::sql("SELECT l.label,recordtype,recordid FROM labels l where recordtype in (2,3,4,5,7) and label != ''"),
        nullptr);
    std::map<int, QMenu*> custom;
    // The table has 57 rows with ids 32000 to 32056, so the first custom field gets 32057.
    id = kFirstDefaultField + int(std::size(kDefaultFields));
    for (CRow row = labels.GetNextRow(); row; row = labels.GetNextRow()) {
        const int type = row(1).intVal();
        const QString owner = ht::customFieldOwner(type);
        // A row whose type has no menu here, such as 5, or no owner name is skipped before an id
        // is taken, so the ids stay without gaps.
        QMenu* parent = type == 2 || type == 3 ? tenant : type == 4 ? unit : type == 7 ? property : nullptr;
        if (owner.isEmpty() || !parent)
            continue;
        // The reference goes into the map, so the menu made below is found again at the next row
        // of this type. The rows may come in mixed order, and types 2 and 3 keep separate submenus
        // under the tenant.
        QMenu*& submenu = custom[type];
        if (!submenu)
            submenu = parent->addMenu(owner + QStringLiteral(" Custom Fields"));
        // The label is just what the menu shows. The placeholder is built from the record id, so a
        // changed label does not alter it.
        addField(submenu, fields, id++, row(0).str(), owner + QStringLiteral("_Custom ") + row(2).str());
    }
}

// The height test works on the height already scaled for the width: 400 x 600 becomes 200 x 300,
// then 100 x 150, while 800 x 600 is done at 200 x 150. Divisions drop the fraction, so 301 x 100
// gives 200 x 66. Smaller pictures keep their size, and a zero side is never a divisor.
QSize insertedPictureSize(QSize size)
{
    int width = size.width();
    int height = size.height();
    if (width > 200) {
        height = height * 200 / width;
        width = 200;
    }
    if (height > 150) {
        width = width * 150 / height;
        height = 150;
    }
    return {width, height};
}

}  // namespace notes
