// The merge fields of the unit and property editors: their menus as the
// letter editor offers them, and the field maps with the signature picture,
// the custom fields, regrouped postal codes and the "MENU_" entries.

#include "controls/documents/merge_fields.h"
#include "core/property/apt.h"
#include "modules/Castova/sheet_merge_fields.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "tests/support/menu_script.h"
#include "tests/support/test_picture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>

namespace {

// A real picture, so the signature can be turned into the JPEG that the first unit test opens. A
// later test stores bytes that give none.
QByteArray sheetMergePng() { return ht::test::pngBytes(30, 12, Qt::darkBlue); }

// Every item of `menu` as "path=id" (submenus by their texts without "&").
QStringList sheetMergeItems(const QMenu& menu, const QString& path = QString())
{
    // Lists the items in menu order and puts a submenu's items where the submenu stands, so
    // comparing two lists checks nesting, order and ids at once.
    QStringList items;
    for (QAction* action : menu.actions()) {
        const QString text = path + QString(action->text()).remove(QLatin1Char('&'));
        // A separator has no id and is listed as its path and a dash, such as "Property Data/-".
        if (action->isSeparator())
            items << path + QStringLiteral("-");
        else if (action->menu())
            items << sheetMergeItems(*action->menu(), text + QLatin1Char('/'));
        else
            items << text + QLatin1Char('=') + QString::number(action->data().toInt());
    }
    return items;
}

// Holds one property, number 81, with its labels and custom values, and one unit. Unit fields mix
// both sources: the manager's data comes from the property's row, while the building's address
// comes from the unit.
class SheetMergeFieldsTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        for (const char* table : {"buildings", "custom_fields"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Only the labels of record type 7, the ones used here, are cleared; labels of other types
        // stay.
        sql("DELETE FROM labels WHERE recordtype = 7");
        sql("INSERT INTO buildings (ID, Name, InDatabase, OwnerName, OwnerAddress, OwnerCity, OwnerProvince, "
            "OwnerPostal, OwnerPhone, SuperFirstName, SuperLastName, SuperPhone, NameOfSigner, email) VALUES "
            "(81, 'Maple Court', 1, 'Prime Management', '9 King St', 'Ottawa', 9, 'K1A0B1', '6135550101', 'Sam', "
            "'Super', '6135550199', 'Pat Signer', 'office@example.com')");
        // Label 2 is empty on purpose. It must give neither a menu item nor a field, although a
        // value is stored for it below.
        sql("INSERT INTO labels (recordtype, recordid, label) VALUES (7, 1, 'Parking Rules'), (7, 2, ''), "
            "(7, 3, 'Wifi')");
        // The last row has the same label but belongs to property 82, so "other" must not turn up
        // for 81.
        sql("INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES (7, 1, 81, 'Lot B'), "
            "(7, 2, 81, 'hidden'), (7, 3, 81, 'maple-guest'), (7, 1, 82, 'other')");
        unit.address = QStringLiteral("12 Maple St");
        unit.city = QStringLiteral("Kanata");
        // The province is held as an ID of the Provinces table, while the merge fields carry its
        // text.
        unit.province = 9;
        unit.postal = QStringLiteral("K2K1X2");
        // Comes out with two decimals, as "1250.50".
        unit.rent = 1250.5;
    }
    // Reads the expected text from the same table, so the tests do not depend on how province 9 is
    // spelled there. IDs above 0 give the full name, others the short form.
    QString province(int id)
    {
        return value(QStringLiteral("SELECT IF(%1>0,Name,shortform) FROM Provinces WHERE ID = %1").arg(id));
    }

    APT unit;
};

TEST_F(SheetMergeFieldsTest, UnitMenusAndFieldsWithSignatureAndCustomFields)
{
    // The picture goes into the statement as a hex literal, since its raw bytes could not stand in
    // the SQL text.
    sql(QStringLiteral("UPDATE buildings SET Signature = X'%1' WHERE ID = 81")
            .arg(QString::fromLatin1(sheetMergePng().toHex())));
    ht::FieldMap fields;
    QMenu menu;
    ASSERT_EQ(1,
              castova::unitMergeFields(&session, nullptr, castova::UnitMergeData::of(81, "101", unit), fields, &menu));
    // The ids do not follow the menu order. The fixed items take 32000 to 32017, the signature
    // comes next with 32018 although it stands in the first submenu, and the custom fields go on
    // from 32019.
    EXPECT_EQ(QStringList({"Property Data/Manager Information/Name=32000",
                           "Property Data/Manager Information/Address=32001",
                           "Property Data/Manager Information/City=32002",
                           "Property Data/Manager Information/Province=32003",
                           "Property Data/Manager Information/Postal Code=32004",
                           "Property Data/Manager Information/Email=32005",
                           "Property Data/Manager Information/Phone Number=32006",
                           "Property Data/Manager Information/Signature=32018",
                           "Property Data/Name=32007",
                           "Property Data/Address=32008",
                           "Property Data/City=32009",
                           "Property Data/Province=32010",
                           "Property Data/Postal Code=32011",
                           "Property Data/Signer Name=32012",
                           "Property Data/-",
                           "Property Data/Super's First Name=32013",
                           "Property Data/Super's Last Name=32014",
                           "Property Data/Super's Phone Number=32015",
                           "Property Data/Custom Fields/Parking Rules=32019",
                           "Property Data/Custom Fields/Wifi=32020",
                           "Unit Data/Name=32016",
                           "Unit Data/Rent Charge=32017"}),
              sheetMergeItems(menu));
    // Every value is stored twice, under its field name and under "MENU_" with the id of its menu
    // item. Both must agree, or choosing an item would insert something other than the named
    // field.
    const struct {
        const char* key;
        int id;
        QString value;
    } expected[] = {
        {"Manager Name", 32000, "Prime Management"}, {"Manager Province", 32003, province(9)},
        {"Manager Postal Code", 32004, "K1A 0B1"},   {"Manager Email", 32005, "office@example.com"},
        {"Building Name", 32007, "Maple Court"},     {"Building Address", 32008, "12 Maple St"},
        {"Building Postal Code", 32011, "K2K 1X2"},  {"Signer Name", 32012, "Pat Signer"},
        {"Super First Name", 32013, "Sam"},          {"Unit Name", 32016, "101"},
        {"Rent Charge", 32017, "1250.50"},           {"Building_Custom 1", 32019, "Lot B"},
        {"Building_Custom 3", 32020, "maple-guest"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(e.value, fields.value(QString::fromLatin1(e.key)));
        EXPECT_EQ(e.value, fields.value(QStringLiteral("MENU_%1").arg(e.id)));
    }
    EXPECT_FALSE(fields.value(QStringLiteral("Manager Phone Number")).isEmpty());
    // The key carries the label's own number and the menu id does not. Label 3 is therefore
    // "Building_Custom 3" but takes 32020, right after label 1, as the empty label 2 uses up no
    // id.
    EXPECT_FALSE(fields.contains(QStringLiteral("Building_Custom 2")));
    // The field holds the path of a picture file and not the picture itself, which is why it can
    // be handed to QImageReader.
    const QString jpeg = fields.value(QStringLiteral("Picture Signature"));
    EXPECT_EQ(jpeg, fields.value(QStringLiteral("MENU_32018")));
    EXPECT_EQ(QByteArray("jpeg"), QImageReader(jpeg).format());
}

TEST_F(SheetMergeFieldsTest, UnitSignatureOnlyWhenItsPictureBecameAJpeg)
{
    // Two ways to have no usable signature: none stored, and stored bytes that do not become a
    // JPEG. Both must end the same.
    const struct {
        const char* signature;  // hex, or null for none
    } cases[] = {{nullptr}, {"6E6F742061207069637475726521"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature ? c.signature : "none");
        sql(QStringLiteral("UPDATE buildings SET Signature = %1 WHERE ID = 81")
                .arg(c.signature ? QStringLiteral("X'%1'").arg(QLatin1String(c.signature)) : QStringLiteral("NULL")));
        ht::FieldMap fields;
        QMenu menu;
        ASSERT_EQ(1,
                  castova::unitMergeFields(&session, nullptr, castova::UnitMergeData::of(81, "101", unit), fields,
                                           &menu));
        // 0 means that the path leads to no item: without a JPEG the signature is not offered.
        EXPECT_EQ(0, ht::test::chooseMenuPath(menu, QStringLiteral("Property Data/Manager Information/Signature")));
        // The field is still there, but empty. Checking the value alone would not show this, as
        // value() gives an empty string for a missing key too.
        EXPECT_TRUE(fields.contains(QStringLiteral("Picture Signature")));
        EXPECT_EQ(QString(), fields.value(QStringLiteral("Picture Signature")));
        // With no signature item its id is free, so the first custom field takes 32018 instead of
        // 32019. An id therefore has a meaning only together with the field map filled in the same
        // call.
        EXPECT_EQ(32018, ht::test::chooseMenuPath(menu, QStringLiteral("Property Data/Custom Fields/Parking Rules")));
        EXPECT_EQ(QStringLiteral("Lot B"), fields.value(QStringLiteral("MENU_32018")));
    }
}

TEST_F(SheetMergeFieldsTest, UnitWithoutItsPropertyRowAddsNothing)
{
    ht::FieldMap fields;
    QMenu menu;
    // No property 99 exists. The result is 0 instead of 1, and the unit's own name and rent are
    // not added either, so the caller's map and menu stay as they were.
    EXPECT_EQ(0, castova::unitMergeFields(&session, nullptr, castova::UnitMergeData::of(99, "1", unit), fields, &menu));
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_TRUE(menu.isEmpty());
}

// The length alone decides. Six characters are split after the third, while a code that already
// has its space counts seven and stays, so regrouping twice changes nothing.
TEST_F(SheetMergeFieldsTest, PostalCodesRegroupOnlyAtSixCharacters)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"K1A0B1", "K1A 0B1"}, {"K1A 0B1", "K1A 0B1"}, {"90210", "90210"}, {"", ""}, {"SW1A1AA", "SW1A1AA"}};
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.out), ht::regroupPostal(QString::fromLatin1(c.in))) << c.in;
}

TEST_F(SheetMergeFieldsTest, PropertyMenusAndFieldsFromThePages)
{
    // The values come from the editor's pages and not from the stored row. Row 81 has a super's
    // last name and a manager's e-mail, but both are left empty here and must come out empty.
    castova::PropertyMergeData data;
    data.name = QStringLiteral("Maple Court");
    data.street = QStringLiteral("12 Maple St");
    data.city = QStringLiteral("Kanata");
    data.province = 9;
    data.postal = QStringLiteral("K2K1X2");
    data.superFirstName = QStringLiteral("Sam");
    data.superPhone = QStringLiteral("6135550199");
    data.managerName = QStringLiteral("Prime Management");
    // Already grouped, unlike the property's own code above, and must pass through unchanged.
    data.managerPostal = QStringLiteral("K1A 0B1");
    data.managerFax = QStringLiteral("(613) 555-0102");
    data.signerName = QStringLiteral("Pat Signer");
    ht::FieldMap fields;
    QMenu menu;
    EXPECT_EQ(1, castova::propertyMergeFields(&session, data, fields, &menu));
    // These ids differ from the unit menu's: 32005 is the phone number here and the e-mail there.
    // The signer stands in the manager's submenu but is numbered after the property's postal code.
    // Neither a signature nor custom fields are offered, although labels exist.
    EXPECT_EQ(QStringList(
                  {"Property Data/Manager Information/Name=32000", "Property Data/Manager Information/Address=32001",
                   "Property Data/Manager Information/City=32002", "Property Data/Manager Information/Province=32003",
                   "Property Data/Manager Information/Postal Code=32004",
                   "Property Data/Manager Information/Phone Number=32005",
                   "Property Data/Manager Information/Email=32006", "Property Data/Manager Information/Fax=32007",
                   "Property Data/Manager Information/Signer Name=32013", "Property Data/Name=32008",
                   "Property Data/Address=32009", "Property Data/City=32010", "Property Data/Province=32011",
                   "Property Data/Postal Code=32012", "Property Data/-", "Property Data/Super's First Name=32014",
                   "Property Data/Super's Last Name=32015", "Property Data/Super's Phone Number=32016"}),
              sheetMergeItems(menu));
    const struct {
        const char* key;
        int id;
        QString value;
    } expected[] = {
        {"Manager Name", 32000, "Prime Management"},
        {"Manager Postal Code", 32004, "K1A 0B1"},
        {"Manager Fax", 32007, "(613) 555-0102"},
        {"Building Name", 32008, "Maple Court"},
        {"Building Province", 32011, province(9)},
        {"Building Postal Code", 32012, "K2K 1X2"},
        {"Signer Name", 32013, "Pat Signer"},
        {"Super Last Name", 32015, ""},
        {"Manager Email", 32006, ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(e.value, fields.value(QString::fromLatin1(e.key)));
        EXPECT_EQ(e.value, fields.value(QStringLiteral("MENU_%1").arg(e.id)));
    }
    // The super's phone number is stored under the shorter key "Super Phone", and the menu entry
    // must match it.
    EXPECT_EQ(fields.value(QStringLiteral("Super Phone")), fields.value(QStringLiteral("MENU_32016")));
    // The digits must have been formatted; the exact form is not fixed here.
    EXPECT_NE(QStringLiteral("6135550199"), fields.value(QStringLiteral("Super Phone")));
    // 17 menu items, 32000 to 32016, each with its name and its "MENU_" key, make 34. This also
    // proves that empty values such as the manager's e-mail are really stored, which value() could
    // not show.
    EXPECT_EQ(34, fields.size());
}

}  // namespace
