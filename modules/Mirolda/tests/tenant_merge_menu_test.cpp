// The letters' merge-field menu of the tenant file with its real information
// page: every field under its name and its item's command id, postal codes as
// letters show them, the signature picture, the custom fields of the unit and
// of its property, the security deposits (none when they cannot be read), ids
// unique across the whole menu, and a unit that cannot be read.

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/other_info_page.h"
#include "modules/Mirolda/tenant_file/tenant_merge_menu.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/menu_script.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_picture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <set>


namespace {

// One expected merge field. The name is its key in the field map, the path is what chooseMenuPath
// follows through the submenus, and the value is the text a letter would get. expectField checks
// the three together.
struct MergeField {
    const char* name;
    const char* path;  // as the menu shows it, "&" left out
    const char* value;
};

// Seeds one tenancy with known charges, people and addresses. Tests then change rows or page
// fields and build the menu again, so most expected figures trace back to the 700, 40 and 10 set
// here.
class TenantMergeMenuTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Rows left in these tables would turn up as extra custom fields, deposit lines or a last
        // payment, and the tests below compare exact values and whole lists of items.
        for (const char* table : {"tenanthistory", "chargetenant", "custom_fields", "labels", "security_deposit"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The deposits test inserts codes 101 to 103 under fixed ids, so that range has to be
        // free. Codes up to 100 stay.
        sql(QStringLiteral("DELETE FROM codes WHERE ID > 100"));
        // Ids of properties and units that differ, so that a field kept by the wrong one shows.
        addProperty(QStringLiteral("Spare"));
        property = addProperty(QStringLiteral("Elm Court"));
        // The fillers also give the custom fields test its neighbour: it takes unit - 1 as another
        // unit of the same property, which needs at least one unit added just before this one.
        for (int i = 0; i < 3; ++i)
            addUnit(property, QStringLiteral("x%1").arg(i));
        unit = addUnit(property, QStringLiteral("101"));
        // The rent of 700 is expected back both as "Rent Charge" and as "Maximum Rent", and Ida
        // Hart becomes the primary tenant whose name and numbers the menu shows.
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 700);
        // The owner columns come out as the "Manager" fields. The phones are stored as bare digits
        // and the postal code without its space, so the tests can tell formatted fields from those
        // passed through.
        sql(QStringLiteral("UPDATE buildings SET OwnerName = 'Ridge Homes', OwnerAddress = '1 Main St', OwnerCity = "
                           "'Ottawa', OwnerPostal = 'K1A0B1', OwnerPhone = '6135550101', email = 'office@ridge.ca', "
                           "fax = '6135550102', NameOfSigner = 'Ann Ridge', SuperFirstName = 'Bo', SuperLastName = "
                           "'Lund', SuperPhone = '6135550103', IncreasePercent = 2.5 WHERE ID = %1")
                .arg(property));
        // "Building Address", "Building City" and "Building Postal Code" are read from this unit
        // row, not from the property's row, which is why the expected address is 20 Elm St.
        sql(QStringLiteral("UPDATE apts SET unit_name = 'Unit 101', Address = '20 Elm St', City = 'Kanata', Postal = "
                           "'K2K 1X1' WHERE ID = %1")
                .arg(unit));
        // With the rent of 700, parking of 40 and other charge of 10 make the current total of
        // 750.00 that the tests start from.
        sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 40, ExtraCharge = 10, Balance = 1234.5, username = "
                           "'ida', default_password = 'pw1' WHERE ID = %1")
                .arg(tenant));
        // This matches on the tenancy alone, so it has to run before the occupants are inserted;
        // afterwards it would give them the primary tenant's numbers too. The three-digit second
        // home number is there to show a value that is left unformatted.
        sql(QStringLiteral("UPDATE people SET PhoneNumber = '6135550110', HomePhone2 = '555', WorkPhone = "
                           "'6135550111', MobilePhone = '6135550112', FaxPhone = '', SIN = '123 456 789', "
                           "DriverLicense = 'D123' WHERE TenantID = %1")
                .arg(tenant));
        // A string fills three columns at once through %2: first name, last name and onLease.
        // Sam's 1 puts him among the leaseholders after Ida, while the 0 of Lee and Kim makes them
        // non-lease occupants.
        for (const char* person : {"'Sam', 'Hart', 1", "'Lee', 'Moss', 0", "'Kim', 'Roe', 0"})
            sql(QStringLiteral("INSERT INTO people (TenantID, FirstName, LastName, onLease, Type) VALUES (%1, %2, "
                               "'Occupant')")
                    .arg(tenant)
                    .arg(QLatin1String(person)));
    }

    // The file opened on the unit, its information page loaded.
    CTenantSheet* openUnit()
    {
        // A sheet whose information page is of another type also comes back as null, so a test
        // that has checked the result may cast the page to CTenantInfo1 and use it.
        CTenantSheet* sheet = openTenantFile(property, unit);
        if (!sheet)
            return nullptr;
        return dynamic_cast<CTenantInfo1*>(sheet->informationPage()) ? sheet : nullptr;
    }

    // The file opened on the unit with its merge menu built; null when either failed.
    CTenantSheet* openAndMerge(ht::FieldMap& values, QMenu& menu)
    {
        // A result of 1 from mergeMenu means the menu was built. The caller owns the map and the
        // menu, which are filled in place, and a null sheet is never asked to merge.
        CTenantSheet* sheet = openUnit();
        return sheet && sheet->mergeMenu(values, &menu) == 1 ? sheet : nullptr;
    }

    // Every command id of the menu, submenus included, in menu order.
    static void collectIds(const QMenu& menu, std::vector<int>& ids)
    {
        // An entry that opens a submenu is replaced by the ids inside it, and separators are
        // passed over. An item without an id would be collected as 0, which the test for one run
        // from 32000 would catch.
        for (const QAction* action : menu.actions()) {
            if (const QMenu* sub = action->menu())
                collectIds(*sub, ids);
            else if (!action->isSeparator())
                ids.push_back(action->data().toInt());
        }
    }

    // The field is in the map under its name and its item's id, and the item at its path inserts it.
    void expectField(const ht::FieldMap& values, const QMenu& menu, const MergeField& field)
    {
        // An ASSERT in here leaves only this helper, so a caller's loop goes on to its next field.
        // The trace names the field that failed.
        SCOPED_TRACE(field.name);
        const QString name = QString::fromUtf8(field.name);
        // Checked apart from the value, because value() on a missing name gives an empty string,
        // and a field expected to be empty would then pass without being there.
        ASSERT_TRUE(values.contains(name));
        EXPECT_EQ(QString::fromUtf8(field.value), values.value(name));
        // chooseMenuPath gives 0 when no item lies at the path. Otherwise the id leads to a second
        // key in the map: id 32000 is looked up as "MENU_32000" and has to hold the same text as
        // the name.
        const int id = ht::test::chooseMenuPath(menu, QString::fromUtf8(field.path));
        ASSERT_NE(0, id) << field.path;
        EXPECT_EQ(values.value(name), values.value(QStringLiteral("MENU_%1").arg(id)));
    }

    int property = 0;
    int unit = 0;
    int tenant = 0;
};

// Goes through OnGetData, where the other tests call mergeMenu or tenantMergeMenu, and expects the
// same result of 1.
TEST_F(TenantMergeMenuTest, EveryFieldUnderItsNameAndItsItemsId)
{
    CTenantSheet* sheet = openUnit();
    ASSERT_NE(nullptr, sheet);
    ht::FieldMap values;
    QMenu menu;
    ASSERT_EQ(1, sheet->OnGetData(values, &menu));

    // The texts are compared with their "&" marks and in order. Other tests rely on that order
    // when they take actions()[1] as the unit's submenu.
    QStringList top;
    for (const QAction* action : menu.actions())
        top << action->text();
    EXPECT_EQ((QStringList{"Property Data", "&Unit Data", "&Primary Tenant Data"}), top);
    EXPECT_EQ(QStringLiteral("Manager Information"), menu.actions()[0]->menu()->actions()[0]->text());
    // The ids are pinned as numbers. Numbering starts at 32000 and runs on from one submenu to the
    // next: the super's phone has 32016 and "Maximum Rent", in the unit's submenu, has 32017. An
    // item added ahead of these shifts them.
    EXPECT_EQ(32000, ht::test::chooseMenuPath(menu, QStringLiteral("Property Data/Manager Information/Name")));
    EXPECT_EQ(32013, ht::test::chooseMenuPath(menu, QStringLiteral("Property Data/Signer Name")));
    EXPECT_EQ(32016, ht::test::chooseMenuPath(menu, QStringLiteral("Property Data/Super's Phone Number")));
    EXPECT_EQ(32017, ht::test::chooseMenuPath(menu, QStringLiteral("Unit Data/Maximum Rent")));

    // Formatting differs by field. Ten-digit phones gain brackets, a dash and a trailing space,
    // while the manager's fax stays as stored; the balance has a thousands comma. People are
    // joined by line breaks in one field and by ", " in its one-line twin. "Last Payment" has
    // nothing to show because the history was cleared.
    const MergeField fields[] = {
        {"Manager Name", "Property Data/Manager Information/Name", "Ridge Homes"},
        {"Manager Address", "Property Data/Manager Information/Address", "1 Main St"},
        {"Manager City", "Property Data/Manager Information/City", "Ottawa"},
        {"Manager Phone Number", "Property Data/Manager Information/Phone Number", "(613) 555-0101 "},
        {"Manager Email", "Property Data/Manager Information/Email", "office@ridge.ca"},
        {"Manager Fax", "Property Data/Manager Information/Fax", "6135550102"},
        {"Building Name", "Property Data/Name", "Elm Court"},
        {"Building Address", "Property Data/Address", "20 Elm St"},
        {"Building City", "Property Data/City", "Kanata"},
        {"Signer Name", "Property Data/Signer Name", "Ann Ridge"},
        {"Super First Name", "Property Data/Super's First Name", "Bo"},
        {"Super Last Name", "Property Data/Super's Last Name", "Lund"},
        {"Super Phone", "Property Data/Super's Phone Number", "(613) 555-0103 "},
        {"Maximum Rent", "Unit Data/Maximum Rent", "700.00"},
        {"Unit Name", "Unit Data/Name", "Unit 101"},
        {"Rent Charge", "Unit Data/Rent Charge", "700.00"},
        {"Parking Charge", "Unit Data/Parking Charge", "40.00"},
        {"Other Charge", "Unit Data/Other Charge", "10.00"},
        {"Current Total Amount", "Unit Data/Current Total Amount", "750.00"},
        {"Current Discounted Amount", "Unit Data/Current Discounted Amount", "750.00"},
        {"Balance", "Unit Data/Balance", "1,234.50"},
        {"Leaseholders", "Unit Data/Leaseholders", "Ida Hart\nSam Hart"},
        {"Nonlease occupants", "Unit Data/Non-lease Occupants", "Lee Moss\nKim Roe"},
        {"Leaseholders comma", "Unit Data/Leaseholders on one line", "Ida Hart, Sam Hart"},
        {"Nonlease occupants comma", "Unit Data/Non-lease Occupants on one line", "Lee Moss, Kim Roe"},
        {"Last Payment", "Unit Data/Last Payment", ""},
        {"Last Name", "Primary Tenant Data/Last Name", "Hart"},
        {"First Name", "Primary Tenant Data/First Name", "Ida"},
        {"Home Number", "Primary Tenant Data/Phone Number/Home Number", "(613) 555-0110 "},
        {"Home Number 2", "Primary Tenant Data/Phone Number/Home Number 2", "555"},
        {"Work Number", "Primary Tenant Data/Phone Number/Work Number", "(613) 555-0111 "},
        {"Mobile Number", "Primary Tenant Data/Phone Number/Mobile Number", "(613) 555-0112 "},
        {"Fax Number", "Primary Tenant Data/Phone Number/Fax Number", ""},
        {"SIN", "Primary Tenant Data/SIN", "123 456 789"},
        {"License", "Primary Tenant Data/Driver License", "D123"},
        {"Username", "Primary Tenant Data/Username", "ida"},
        {"Tenant Password", "Primary Tenant Data/Password", "pw1"},
    };
    for (const MergeField& field : fields)
        expectField(values, menu, field);
    // A value without an item.
    EXPECT_EQ(QStringLiteral("2.5000"), values.value(QStringLiteral("Building Increase Percent")));  // as stored

    // The menu as the letter editor shows it.
    menu.popup(QPoint(0, 0));
    // popup() returns at once, unlike exec(), so the test can go on and take the pictures. The
    // unit's submenu is opened by itself because it is a separate widget with a picture of its
    // own.
    QMenu* unitData = menu.actions()[1]->menu();
    unitData->popup(QPoint(0, 0));
    ht::test::saveScreenshot(&menu, QStringLiteral("tenant_merge_menu"));
    ht::test::saveScreenshot(unitData, QStringLiteral("tenant_merge_menu_unit_data"));
    unitData->hide();
    menu.hide();
}

// Builds the menu straight from the database with no pages passed in, so a row changed between two
// cases is seen without opening the file again.
TEST_F(TenantMergeMenuTest, PostalCodesAsLettersShowThem)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    // A six-character code gets a space after its third character, one that has the space already
    // is not given a second, and 12345, which does not fit the pattern, passes through unchanged.
    const Case cases[] = {{"K1A0B1", "K1A 0B1"}, {"K1A 0B1", "K1A 0B1"}, {"12345", "12345"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The two statements feed different fields: the property's OwnerPostal becomes the
        // manager's code and the unit's Postal the building's. Both get the same text so that one
        // expected value serves for both.
        sql(QStringLiteral("UPDATE buildings SET OwnerPostal = '%1' WHERE ID = %2").arg(QLatin1String(c.stored)).arg(property));
        sql(QStringLiteral("UPDATE apts SET Postal = '%1' WHERE ID = %2").arg(QLatin1String(c.stored)).arg(unit));
        ht::FieldMap values;
        QMenu menu;
        ASSERT_EQ(1, mirolda::tenantMergeMenu(&session, tenant, unit, {}, values, &menu));
        expectField(values, menu, {"Manager Postal Code", "Property Data/Manager Information/Postal Code", c.shown});
        expectField(values, menu, {"Building Postal Code", "Property Data/Postal Code", c.shown});
    }
}

TEST_F(TenantMergeMenuTest, SignaturePictureOnlyWhenThePropertyHasOne)
{
    // The same open sheet is merged before and after the picture is stored, which shows that the
    // signature is looked up at each merge and not kept from the opening of the file.
    CTenantSheet* sheet = openUnit();
    ASSERT_NE(nullptr, sheet);
    {
        ht::FieldMap values;
        QMenu menu;
        ASSERT_EQ(1, sheet->mergeMenu(values, &menu));
        // Without a picture the name is still in the map, but the menu offers no item for it. The
        // presence check is needed because a missing key would also read as an empty string.
        ASSERT_TRUE(values.contains(QStringLiteral("Picture Signature")));
        EXPECT_EQ(QString(), values.value(QStringLiteral("Picture Signature")));
        EXPECT_EQ(0, ht::test::chooseMenuPath(menu, QStringLiteral("Property Data/Manager Information/Signature")));
        // "Last Payment" takes the id after the pages' last item: the parking page's, which comes last.
        const int lastPageItem =
            ht::test::chooseMenuPath(menu, QStringLiteral("Unit Data/Number Garage Parking Spaces"));
        EXPECT_EQ(lastPageItem + 1, ht::test::chooseMenuPath(menu, QStringLiteral("Unit Data/Last Payment")));
    }

    // The picture is written as an unquoted hexadecimal literal, which the database takes as raw
    // bytes. It goes in as a PNG.
    sql(QStringLiteral("UPDATE buildings SET Signature = 0x%1 WHERE ID = %2")
            .arg(QString::fromLatin1(ht::test::pngBytes(40, 20, Qt::darkBlue).toHex()))
            .arg(property));
    ht::FieldMap values;
    QMenu menu;
    ASSERT_EQ(1, sheet->mergeMenu(values, &menu));
    const int id = ht::test::chooseMenuPath(menu, QStringLiteral("Property Data/Manager Information/Signature"));
    ASSERT_NE(0, id);
    // The field's value is the path of a picture file made during the merge. The stored PNG comes
    // out there as a JPEG, so the picture is converted on its way.
    const QString path = values.value(QStringLiteral("Picture Signature"));
    EXPECT_EQ(path, values.value(QStringLiteral("MENU_%1").arg(id)));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String("img")));
    EXPECT_EQ(QByteArray("jpeg"), QImageReader(path).format());
    // The merge leaves its file behind for the letter to use, so the test has to delete it.
    QFile::remove(path);
}

TEST_F(TenantMergeMenuTest, CustomFieldsOfTheUnitAndOfItsProperty)
{
    // Both neighbours are found by counting one back: the last filler unit, and the "Spare"
    // property. This holds while ids are handed out in sequence and SetUp adds those rows directly
    // before.
    const int otherUnit = unit - 1;
    const int otherProperty = property - 1;
    // If the two ids were equal, a field looked up by the wrong one would still be found and the
    // test would prove nothing.
    ASSERT_NE(unit, property);
    // Type 4 labels name the unit's fields and type 7 the property's. Types 2 and 9 have labels
    // and values as well, but must add nothing to this menu.
    sql(QStringLiteral("INSERT INTO labels (recordtype, label, recordid) VALUES (4, 'Keys', 1), (4, 'Colour', 2), "
                       "(4, '', 3), (7, 'Lot', 1), (2, 'Pet', 1), (9, 'Odd', 1)"));
    // recordid picks the label and recordid2 says whose value it is. The rows for the other unit
    // and the other property reuse type and recordid, so only recordid2 keeps "other unit" from
    // replacing "3 keys".
    sql(QStringLiteral("INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES (4, 1, %1, '3 keys'), "
                       "(4, 2, %1, 'Blue'), (4, 3, %1, 'no label'), (4, 1, %2, 'other unit'), (7, 1, %3, 'Lot 9'), "
                       "(7, 1, %4, 'other property'), (2, 1, %1, 'tenant field'), (9, 1, %1, 'odd type')")
            .arg(unit)
            .arg(otherUnit)
            .arg(property)
            .arg(otherProperty));
    ht::FieldMap values;
    QMenu menu;
    ASSERT_EQ(1, mirolda::tenantMergeMenu(&session, tenant, unit, {}, values, &menu));
    const MergeField fields[] = {
        {"Unit_Custom 1", "Unit Data/Unit Custom Fields/Keys", "3 keys"},
        {"Unit_Custom 2", "Unit Data/Unit Custom Fields/Colour", "Blue"},
        {"Building_Custom 1", "Property Data/Building Custom Fields/Lot", "Lot 9"},
    };
    for (const MergeField& field : fields)
        expectField(values, menu, field);
    // The whole list of custom items is compared, since checking the three expected ones alone
    // would let a stray item through, such as one for the value "no label".
    QStringList custom;
    for (const QString& line : ht::test::menuOutline(menu))
        if (line.contains(QLatin1String("Custom Fields")))
            custom << line;
    EXPECT_EQ((QStringList{"Property Data/Building Custom Fields/Lot", "Unit Data/Unit Custom Fields/Keys",
                           "Unit Data/Unit Custom Fields/Colour"}),
              custom);
    // The map is searched too, because it can hold a value that has no item in the menu, as the
    // building's increase percent does.
    for (const QString& key : values.keys())
        EXPECT_FALSE(key.startsWith(QLatin1String("Tenant_Custom")) || key.startsWith(QLatin1String("Occupant_Custom")))
            << key.toStdString();
}

TEST_F(TenantMergeMenuTest, SecurityDepositsOneLineEach)
{
    {
        // With no deposits set up the item is still offered, with nothing in it. That differs from
        // deposits that cannot be read, tested at the end.
        ht::FieldMap values;
        QMenu menu;
        ASSERT_EQ(1, mirolda::tenantMergeMenu(&session, tenant, unit, {}, values, &menu));
        expectField(values, menu, {"Security Deposits", "Unit Data/Security Deposits", ""});
    }
    // deposit_into is matched with the codes below. Code 101 has 5 as its credit_type and pays
    // into "Damage", code 102 has 5 as its debit_type and takes out of it, and code 103 pays into
    // "Key" through 6.
    sql(QStringLiteral("INSERT INTO security_deposit (id, name, deposit_into) VALUES (1, 'Damage', 5), (2, 'Key', 6)"));
    sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, deposit, credit_type, debit_type) VALUES "
                       "(101, 'Damage in', 0, 1, 5, 0), (102, 'Damage out', 0, 1, 0, 5), (103, 'Key in', 0, 2, 6, 0)"));
    // Deposits move no balance: the tenancy's is what its other rows (none here) add up to.
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0 WHERE ID = %1").arg(tenant));
    // A second tenancy with a deposit under the same code. Its 999 would show up in the "Damage"
    // line if the sum were not limited to one tenant.
    const int neighbour = moveIn(addUnit(property, QStringLiteral("102")), QStringLiteral("Moss"),
                                 QStringLiteral("Lee"));
    // Money paid in is stored as a negative amount and shown as a positive one. For "Damage", -500
    // + 125 = -375 reads 375.00, and for "Key", -25 reads 25.00.
    sql(QStringLiteral(
            "INSERT INTO tenanthistory (TenantID, Date, Code, Amount) VALUES (%1, '2026-01-01', 101, "
            "-500), (%1, '2026-02-01', 102, 125), (%1, '2026-01-01', 103, -25), (%2, '2026-01-01', 101, -999)")
            .arg(tenant)
            .arg(neighbour));
    {
        ht::FieldMap values;
        QMenu menu;
        ASSERT_EQ(1, mirolda::tenantMergeMenu(&session, tenant, unit, {}, values, &menu));
        expectField(values, menu, {"Security Deposits", "Unit Data/Security Deposits", "Damage:\t375.00\nKey:\t25.00"});
    }
    // Deposits that could not be read are no item at all, not an empty one; the rest of the menu stands.
    recordProblemReports();
    // Moving the table away makes the deposit query fail while the rest of the data stays
    // readable.
    sql(QStringLiteral("RENAME TABLE security_deposit TO security_deposit_away"));
    ht::FieldMap values;
    QMenu menu;
    const int built = mirolda::tenantMergeMenu(&session, tenant, unit, {}, values, &menu);
    // The table is put back before anything is asserted. A failing ASSERT leaves the test at once,
    // and the later tests, whose SetUp deletes from this table, would then find it missing.
    sql(QStringLiteral("RENAME TABLE security_deposit_away TO security_deposit"));
    ASSERT_EQ(1, built);
    EXPECT_FALSE(values.contains(QStringLiteral("Security Deposits")));
    EXPECT_EQ(nullptr, ht::test::menuItemAt(menu, QStringLiteral("Unit Data/Security Deposits")));
    EXPECT_NE(nullptr, ht::test::menuItemAt(menu, QStringLiteral("Unit Data/Last Payment")));
}

TEST_F(TenantMergeMenuTest, IdsAreUniqueAcrossTheWholeMenu)
{
    // Adds the optional items, two custom fields and below them a signature, so that their ids are
    // part of the check too.
    sql(QStringLiteral("INSERT INTO labels (recordtype, label, recordid) VALUES (4, 'Keys', 1), (7, 'Lot', 1)"));
    sql(QStringLiteral("INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES (4, 1, %1, 'k'), "
                       "(7, 1, %2, 'l')")
            .arg(unit)
            .arg(property));
    sql(QStringLiteral("UPDATE buildings SET Signature = 0x%1 WHERE ID = %2")
            .arg(QString::fromLatin1(ht::test::pngBytes(8, 8, Qt::red).toHex()))
            .arg(property));
    CTenantSheet* sheet = openUnit();
    ASSERT_NE(nullptr, sheet);
    ht::FieldMap values;
    QMenu menu;
    ASSERT_EQ(1, sheet->mergeMenu(values, &menu));
    std::vector<int> ids;
    collectIds(menu, ids);
    // The set drops repeated ids, so equal sizes mean that none was given twice.
    const std::set<int> unique(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), unique.size());
    // One run of ids from 32000, each inserting what the map holds for it.
    ASSERT_FALSE(unique.empty());
    // With no repeats, the lowest and highest id are enough to prove there is no gap: three
    // distinct ids from 32000 to 32002 can only be consecutive.
    EXPECT_EQ(32000, *unique.begin());
    EXPECT_EQ(int(32000 + unique.size() - 1), *unique.rbegin());
    for (int id : ids)
        EXPECT_TRUE(values.contains(QStringLiteral("MENU_%1").arg(id))) << id;
    QFile::remove(values.value(QStringLiteral("Picture Signature")));
}

// The amounts are typed into the page and never saved, so the results show that the merge reads
// the page's fields and not the stored tenancy.
TEST_F(TenantMergeMenuTest, DiscountedAmountIsWhatTheMonthlyChargeBills)
{
    CTenantSheet* sheet = openUnit();
    ASSERT_NE(nullptr, sheet);
    auto* info = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
    struct Case {
        const char* rent;
        const char* parking;
        bool discount;
        const char* discounted;
        const char* value;
    };
    // The share is the discounted amount over rent and parking, and it is then applied to the
    // total with the other charge included. So 666 / 740 = 0.9 also lowers the other charge of 10,
    // giving 675.00. With rent and parking at zero there is nothing to divide by, and the total is
    // that other charge alone.
    const Case cases[] = {
        {"700.00", "40.00", false, "0", "750.00"},     // no discount: the current total
        {"700.00", "40.00", true, "666.00", "675.00"},  // 750 x 666/740
        {"0.00", "0.00", true, "10.00", "10.00"},       // nothing to share out: the current total
        {"700.00", "40.00", true, "0.00", "750.00"},    // ticked with no discounted amount: no discount
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Rent and parking go in before the discounted amount, which is measured against them. All
        // four controls are set in each case, so nothing carries over from the one before.
        info->findChild<QLineEdit*>(QStringLiteral("rentCharge"))->setText(QLatin1String(c.rent));
        info->findChild<QLineEdit*>(QStringLiteral("parkingCharge"))->setText(QLatin1String(c.parking));
        info->findChild<QCheckBox*>(QStringLiteral("discountRent"))->setChecked(c.discount);
        info->findChild<QLineEdit*>(QStringLiteral("discountedAmount"))->setText(QLatin1String(c.discounted));
        ht::FieldMap values;
        QMenu menu;
        ASSERT_EQ(1, sheet->mergeMenu(values, &menu));
        EXPECT_EQ(QLatin1String(c.value), values.value(QStringLiteral("Current Discounted Amount")));
    }
}

// Charges whose settings add nothing, so that a case sets only what it is about.
const char* const kNoIncrease =
    "RentIncreaseType = 1, RentIncreaseAmount = 0, RentIncreaseRound = 0, RentRoundHow = 0, RentDecreaseType = 2, "
    "ParkingIncreaseType = 1, ParkingIncreaseAmount = 0, ParkingIncreaseRound = 0, ParkingDecreaseType = 2, "
    "OtherIncreaseType = 1, OtherIncreaseAmount = 0, OtherIncreaseRound = 0, OtherDecreaseType = 2";

// Covers the fields of "Other Information" twice: first from the stored tenancy before this test
// has shown the page, then from values changed on the page and not saved.
TEST_F(TenantMergeMenuTest, TheIncreaseAndLmrFieldsFollowTheUnitsOwnFields)
{
    const QDate today = QDate::currentDate();
    sql(QStringLiteral("UPDATE apts SET province = 8 WHERE ID = %1").arg(unit));
    // The month is stored counting from zero, so 3 is April. The last LMR date lies 365 days back
    // from today, because the interest runs up to the current date and a fixed date would give a
    // different figure each day.
    sql(QStringLiteral("UPDATE tenantinfo SET %1, StartDate = '2024-03-15', RentIncreaseMonth = 3, LMRCredit = 1000, "
                       "lastlmrdate = '%2', LMRIncreaseType = 1 WHERE ID = %3")
            .arg(QLatin1String(kNoIncrease), today.addDays(-365).toString(Qt::ISODate))
            .arg(tenant));
    ht::FieldMap values;
    QMenu menu;
    CTenantSheet* sheet = openAndMerge(values, menu);
    ASSERT_NE(nullptr, sheet);

    // After the information page's fields (its lease tab's last), before the parking page's.
    const QStringList outline = ht::test::menuOutline(menu);
    const qsizetype first = outline.indexOf(QStringLiteral("Unit Data/LMR/SD Credit"));
    // indexOf gives -1 for a missing item, so this covers both an absent credit and one too near
    // the front for the three items read before it.
    ASSERT_GT(first, 2);
    EXPECT_EQ((QStringList{"Unit Data/Non-lease Occupants on one line", "Unit Data/Lease Start",
                           "Unit Data/Lease Expire"}),
              outline.mid(first - 3, 3));
    EXPECT_EQ((QStringList{"Unit Data/LMR/SD Credit", "Unit Data/Increase Month", "Unit Data/Increase Month Number",
                           "Unit Data/Start Date", "Unit Data/Total Future Amount", "Unit Data/Discounted Future Rent",
                           "Unit Data/Percent Increase", "Unit Data/New LMR Credit", "Unit Data/Cheque Amount",
                           "Unit Data/LMR Interest", "Unit Data/Parking Spots"}),
              outline.mid(first, 11));
    // "LMR/SD Credit" holds the path's separator: found by its item, which a separator follows.
    const QList<QAction*> unitItems = menu.actions()[1]->menu()->actions();
    qsizetype credit = 0;
    while (credit < unitItems.size() && unitItems[credit]->text() != QLatin1String("&LMR/SD Credit"))
        ++credit;
    // If the search found nothing, credit equals the size of the list. Asking for one more place
    // catches that and also makes reading the following item valid.
    ASSERT_LT(credit + 1, unitItems.size());
    EXPECT_TRUE(unitItems[credit + 1]->isSeparator());
    EXPECT_EQ(QStringLiteral("1000.00"), values.value(QStringLiteral("LMR Credit")));
    EXPECT_EQ(values.value(QStringLiteral("LMR Credit")),
              values.value(QStringLiteral("MENU_%1").arg(unitItems[credit]->data().toInt())));

    // These byte arrays have to outlive the table below, which keeps only pointers into them. The
    // date is built with the same pattern function instead of a fixed text, so the day and month
    // order need not be assumed.
    const QByteArray start = QDate(2024, 3, 15).toString(ht::shortDatePattern(QLatin1Char('/'))).toUtf8();
    const QByteArray april = MonthName(4).toUtf8();
    // With nothing increased, the new totals equal the current 700 + 40 + 10. LMR type 1 adds the
    // interest of 10.00 to the credit, which leaves nothing for a cheque.
    const MergeField fields[] = {
        {"Increase Month", "Unit Data/Increase Month", april.constData()},
        {"Increase Month Number", "Unit Data/Increase Month Number", "4"},
        {"Start Date", "Unit Data/Start Date", start.constData()},
        {"New Total Amount", "Unit Data/Total Future Amount", "750.00"},
        {"New Discounted Amount", "Unit Data/Discounted Future Rent", "750.00"},
        {"Percent Increase", "Unit Data/Percent Increase", "0.00"},
        {"New LMR Credit", "Unit Data/New LMR Credit", "1010.00"},  // a year at 1% on 1000
        {"Cheque Amount", "Unit Data/Cheque Amount", "0.00"},
        {"LMR Interest", "Unit Data/LMR Interest", "10.00"},
    };
    for (const MergeField& field : fields)
        expectField(values, menu, field);

    // What the page shows, saved or not.
    auto* other = dynamic_cast<CTenantInfo2*>(sheet->otherInformationPage());
    ASSERT_NE(nullptr, other);
    // The page is shown first and its controls are changed afterwards. Index 0 of the month box is
    // January, in line with the stored month that counts from zero.
    sheet->showPage(sheet->tabs()->indexOf(other));
    other->monthBox()->setCurrentIndex(0);
    other->lmrCreditEdit()->setText(QStringLiteral("1200.00"));
    // A new map and menu, so that no value from the first merge can stand in for one the second
    // failed to set. The interest follows the typed credit: 1% of 1200 is 12.00.
    ht::FieldMap shown;
    QMenu again;
    ASSERT_EQ(1, sheet->mergeMenu(shown, &again));
    EXPECT_EQ(MonthName(1), shown.value(QStringLiteral("Increase Month")));
    EXPECT_EQ(QStringLiteral("1"), shown.value(QStringLiteral("Increase Month Number")));
    EXPECT_EQ(QStringLiteral("1200.00"), shown.value(QStringLiteral("LMR Credit")));
    EXPECT_EQ(QStringLiteral("12.00"), shown.value(QStringLiteral("LMR Interest")));
}

TEST_F(TenantMergeMenuTest, NewTotalsFollowTheTenantsSettingsOrThePropertysDefaults)
{
    // These defaults apply to a charge whose increase type is 2: 2.5 percent, rounded to the
    // nearest 5. The decrease type set here is replaced in each case, while the 10 percent stays.
    sql(QStringLiteral("UPDATE buildings SET IncreasePercent = 2.5, IncreaseRound = 5, IncreaseRoundHow = 0, "
                       "DecreaseType = 2, DecreasePercent = 10 WHERE ID = %1")
            .arg(property));
    struct Case {
        const char* name;
        const char* charges;   // rent, parking and other charge
        const char* settings;  // the tenant's increase settings over kNoIncrease
        const char* property;  // the property's decrease
        const char* total;
        const char* discounted;
        const char* percent;
    };
    // The percentage compares the new discounted amount with the current total, not with the new
    // total. In the second case the rent becomes 1030, less 5% is 978.50, and parking makes it
    // 1028.50 against 1050 now, so -2.05. In the third, 721 rounds up to 725, and with 30 off the
    // rent rounds up to 700, which equals today's and gives 0.00. With nothing charged now there
    // is no base for a percentage.
    const Case cases[] = {
        {"no increase", "700, 40, 10", "RentDecreaseType = 2", "DecreaseType = 2", "750.00", "750.00", "0.00"},
        // 3% then 5% off the rent, a fixed 0 on parking: the increase letters' figures.
        {"percent, percent off", "1000, 50, 0",
         "RentIncreaseType = 0, RentIncreaseAmount = 3, RentDecreaseType = 0, RentDecreaseAmount = 5",
         "DecreaseType = 2", "1080.00", "1028.50", "-2.05"},
        {"amount, amount off, rounded up", "700, 40, 10",
         "RentIncreaseAmount = 21, RentIncreaseRound = 25, RentRoundHow = 2, RentDecreaseType = 1, "
         "RentDecreaseAmount = 30",
         "DecreaseType = 2", "775.00", "750.00", "0.00"},
        // 717.50 to 720 (halfway goes up), 41 to 40, 10.25 to 10.
        {"the property's defaults", "700, 40, 10",
         "RentIncreaseType = 2, ParkingIncreaseType = 2, OtherIncreaseType = 2", "DecreaseType = 2", "770.00",
         "770.00", "2.67"},
        // 10% off: 645.75 to 645, 36.90 to 35, 9.23 to 10.
        {"the property's decrease", "700, 40, 10",
         "RentIncreaseType = 2, ParkingIncreaseType = 2, OtherIncreaseType = 2", "DecreaseType = 0", "770.00",
         "690.00", "-8.00"},
        {"nothing charged now", "0, 0, 0", "RentIncreaseAmount = 25", "DecreaseType = 2", "25.00", "25.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList charges = QString::fromLatin1(c.charges).split(QStringLiteral(", "));
        // The case's settings stand after kNoIncrease in the same statement, and the order
        // matters: a column named twice keeps the later value. That resets whatever the previous
        // case set and then applies only what this one is about.
        sql(QStringLiteral("UPDATE tenantinfo SET RentCharge = %1, ParkingCharge = %2, ExtraCharge = %3, %4, %5 WHERE "
                           "ID = %6")
                .arg(charges[0], charges[1], charges[2], QLatin1String(kNoIncrease), QLatin1String(c.settings))
                .arg(tenant));
        sql(QStringLiteral("UPDATE buildings SET %1 WHERE ID = %2").arg(QLatin1String(c.property)).arg(property));
        ht::FieldMap values;
        QMenu menu;
        // The file is opened again for each case, after both updates, so that its pages load the
        // new rows.
        ASSERT_NE(nullptr, openAndMerge(values, menu));
        EXPECT_EQ(QLatin1String(c.total), values.value(QStringLiteral("New Total Amount")));
        EXPECT_EQ(QLatin1String(c.discounted), values.value(QStringLiteral("New Discounted Amount")));
        // The presence check matters for the last case, whose expected value could not be told
        // from a missing field.
        ASSERT_TRUE(values.contains(QStringLiteral("Percent Increase")));
        EXPECT_EQ(QLatin1String(c.percent), values.value(QStringLiteral("Percent Increase")));
    }
}

TEST_F(TenantMergeMenuTest, LmrFiguresCountInterestToTodayAndSettleItByTheTenantsLmrType)
{
    // The unit's province pays 1% a year: a year on 1000 earns 10.
    const QDate today = QDate::currentDate();
    // Whole multiples of 365 days make the interest come out as round figures. Two years on 1000
    // give 20.00 and not 20.10, so interest is not earned on interest.
    const QString yearAgo = today.addDays(-365).toString(Qt::ISODate);
    const QString twoYearsAgo = today.addDays(-730).toString(Qt::ISODate);
    sql(QStringLiteral("UPDATE apts SET province = 8 WHERE ID = %1").arg(unit));
    struct Case {
        const char* name;
        QString lastCredit;  // empty: NULL
        QString start;
        int lmrType;
        const char* rent;  // the new total, nothing else charged or increased
        const char* newCredit;
        const char* cheque;
        const char* interest;
    };
    // The LMR type decides where the interest goes only when credit and interest exceed the new
    // rent. Type 3 with a rent of 1000 pays 10.00 by cheque, but with 1100 the 1010.00 is still
    // below the rent and stays in the deposit. Type 2 leaves the credit at 1000.00 and writes no
    // cheque. The interest itself is reported the same in the first four cases.
    const Case cases[] = {
        {"kept in the deposit", yearAgo, twoYearsAgo, 1, "1000", "1010.00", "0.00", "10.00"},
        {"credited to the balance", yearAgo, twoYearsAgo, 2, "1000", "1000.00", "0.00", "10.00"},
        {"paid by cheque", yearAgo, twoYearsAgo, 3, "1000", "1000.00", "10.00", "10.00"},
        {"below the new rent it all stays", yearAgo, twoYearsAgo, 3, "1100", "1010.00", "0.00", "10.00"},
        {"from the start without a last credit", QString(), twoYearsAgo, 1, "1100", "1020.00", "0.00", "20.00"},
        {"from today without either", QString(), QString(), 1, "1100", "1000.00", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NULL has to go into the statement without quotes, whereas a date needs them.
        auto dateSql = [](const QString& day) { return day.isEmpty() ? QStringLiteral("NULL") : "'" + day + "'"; };
        // The credit is set back to 1000 and the other charges to zero for each case, so the new
        // total is the rent alone.
        sql(QStringLiteral("UPDATE tenantinfo SET %1, RentCharge = %2, ParkingCharge = 0, ExtraCharge = 0, LMRCredit "
                           "= 1000, lastlmrdate = %3, StartDate = %4, LMRIncreaseType = %5 WHERE ID = %6")
                .arg(QLatin1String(kNoIncrease), QLatin1String(c.rent), dateSql(c.lastCredit), dateSql(c.start))
                .arg(c.lmrType)
                .arg(tenant));
        ht::FieldMap values;
        QMenu menu;
        ASSERT_NE(nullptr, openAndMerge(values, menu));
        EXPECT_EQ(QLatin1String(c.newCredit), values.value(QStringLiteral("New LMR Credit")));
        EXPECT_EQ(QLatin1String(c.cheque), values.value(QStringLiteral("Cheque Amount")));
        EXPECT_EQ(QLatin1String(c.interest), values.value(QStringLiteral("LMR Interest")));
    }
}

TEST_F(TenantMergeMenuTest, NoIncreaseMonthGivesNoMonthName)
{
    // As the file used to store a new tenant's month.
    sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseMonth = -1 WHERE ID = %1").arg(tenant));
    ht::FieldMap values;
    QMenu menu;
    ASSERT_NE(nullptr, openAndMerge(values, menu));
    expectField(values, menu, {"Increase Month", "Unit Data/Increase Month", ""});
    expectField(values, menu, {"Increase Month Number", "Unit Data/Increase Month Number", "0"});
}

TEST_F(TenantMergeMenuTest, UnitNotReadAddsNothing)
{
    // The map and the menu start out with something of the caller's own, so the test can tell
    // "nothing added" from "cleared".
    ht::FieldMap values{{QStringLiteral("kept"), QStringLiteral("1")}};
    QMenu menu;
    menu.addAction(QStringLiteral("Own item"));
    // An id far above the one unit in use stands for a unit that is not there. The result is 0,
    // and the checks after it show that the failure is found before anything is written to the map
    // or the menu.
    EXPECT_EQ(0, mirolda::tenantMergeMenu(&session, tenant, unit + 1000, {}, values, &menu));
    EXPECT_EQ((ht::FieldMap{{QStringLiteral("kept"), QStringLiteral("1")}}), values);
    EXPECT_EQ(1, menu.actions().size());
}

}  // namespace
