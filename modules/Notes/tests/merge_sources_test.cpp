// The merge values of a mail-merge letter: one tenancy and one owner set up
// with every source filled, each key against what the letter must quote, and
// the changes of one source at a time.

#include "core/accounting/lmr_interest.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/Notes/merge/merge_sources.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "tests/support/test_picture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace merge_sources_test {

// Runs the two fillers behind a mail-merge letter, one for a unit's tenancy and one for an owner,
// against seeded database rows and compares the key and value map each of them fills. The fixture
// deletes and reinserts the same rows before each test, so expected values can be written as
// literals that trace back to those rows. Two tests pin the complete set of keys, one alters a
// single source and checks the key that depends on it, one follows a picture out to disk, and two
// require a refused record to leave the map untouched. Tests that loop over changes reset the rows
// by hand between cases.
constexpr int kUnit = 7;
constexpr int kTenant = 5;
// The insert statements in SetUp spell this id out again as a literal, so a change here has to be
// made there too.
constexpr int kOwner = 9301;

// Fixture that holds the whole scenario in rows rather than in members. Unit 7 with tenancy 5 is
// the subject, while unit 8 with tenancy 6 in the same building is there to be ignored: a query
// that forgets to filter by tenancy, unit or occupant would pick up its values and fail a
// comparison.
class MergeSourcesTest : public notes::test::NotesSessionTest {
protected:
    // Runs before each test and again in the middle of the tests that loop over cases, so it has
    // to work on tables that still hold rows from an earlier run. Deleting first lets the inserts
    // reuse the same fixed ids.
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        // The suite's tests share its database.
        for (const char* table : {"buildings", "apts", "tenantinfo", "people", "parking", "codes", "tenanthistory",
                                  "security_deposit", "labels", "custom_fields", "owners", "owner_building",
                                  "chargetenant"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The rows are linked by id: apts 7 names tenancy 5 and building 3, and people 41 is that
        // tenancy's Primary occupant. Building 3's own Owner columns feed the Manager keys, while
        // the address in the apts row feeds the Building keys; the two differ in street, city and
        // province, so a mix-up shows. The deposit of 400 reaches 'Keys' because code 60 has
        // credit_type 4, the same number as that deposit's deposit_into. 'Pets' points to 5, which
        // no code has, and so is quoted without an amount.
        for (const char* statement : {
                 "INSERT INTO buildings (ID, Name, CompanyID, OwnerName, OwnerAddress, OwnerCity, OwnerProvince, "
                 "OwnerPostal, OwnerPhone, NameOfSigner, email, fax, SuperPhone, SuperFirstName, SuperLastName, "
                 "IncreasePercent, IncreaseRound, IncreaseRoundHow) VALUES (3, 'Birch Hall', 1, 'Birch Management', "
                 "'1 Main St', 'Ottawa', 2, 'M5V1A1', '6135550199', 'Eve Birch', 'office@birch.example', "
                 "'613-555-0100', '6135550123', 'Sam', 'Stone', 4, 0, 0), (4, 'Cedar Court', 1, '', '', '', 1, '', "
                 "'', '', '', '', '', '', '', 0, 0, 0)",
                 "INSERT INTO apts (ID, Name, BuildingID, province, unit_name, address, city, postal, TenantID, "
                 "InDatabase) VALUES (7, '101', 3, 1, '101', '12 Birch Road', 'Halton', 'M5V 1A1', 5, 1), (8, '102', "
                 "3, 1, '102', '12 Birch Road', 'Halton', '', 6, 1)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance, RentCharge, ParkingCharge, ExtraCharge, MaximumRent, "
                 "LMRCredit, discountuse, discountrent, RentIncreaseMonth, StartDate, leasestart, leaseexpire, "
                 "username, default_password, LastLMRDate, RentIncreaseType, RentIncreaseAmount, ParkingIncreaseType, "
                 "ParkingIncreaseAmount, OtherIncreaseType, OtherIncreaseAmount) VALUES (5, 7, -320, 1000, 50, 0, "
                 "1100, 1150, 1, 0.98, 0, '2024-05-01', '2025-05-01', '2026-04-30', 'apark', 'tulip', '2025-06-01', "
                 "0, 3, 1, 0, 1, 0), (6, 8, 0, 0, 0, 0, 0, 0, 0, 0, 3, '2024-05-01', NULL, NULL, '', '', NULL, 0, 0, "
                 "0, 0, 0, 0)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease, SIN, PhoneNumber, "
                 "DriverLicense, homephone2, workphone, mobilephone, faxphone) VALUES (41, 5, 'Park', 'Ann', "
                 "'Primary', 1, '123456789', '6135550111', 'P1234', '6135550112', '6135550113', '6135550114', ''), "
                 "(46, 5, 'Tran', 'Bo', 'Other', 1, '', '', '', '', '', '', ''), (47, 5, 'Lee', 'Cy', 'Other', 0, '', "
                 "'', '', '', '', '', ''), (48, 6, 'Roe', 'Dee', 'Primary', 1, '', '', '', '', '', '', '')",
                 "INSERT INTO parking (ID, Name, BuildingID, TenantID) VALUES (1, 'P1', 3, 5), (2, 'P2', 3, 5)",
                 "INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, system_id, "
                 "deposit) VALUES (1, 'Payment', -1, -1, 1, 7, 0, 1, 0), (60, 'Deposit Held', 0, 0, 4, 7, 0, 60, 1)",
                 "INSERT INTO tenanthistory (ID, TenantID, OccupantID, Code, Amount, `Date`, Notes) VALUES (901, 5, "
                 "41, 1, -320, '2026-02-03', 'Cheque'), (904, 5, 41, 60, 400, '2025-05-01', 'Key deposit')",
                 "INSERT INTO security_deposit (id, name, deposit_into) VALUES (1, 'Keys', 4), (2, 'Pets', 5)",
                 "INSERT INTO labels (recordtype, recordid, label) VALUES (2, 1, 'Pet name'), (3, 2, 'Car'), (4, 3, "
                 "'View'), (7, 4, 'Lot'), (4, 5, '')",
                 // Each value against the id of its own record; 8 and 6 are the other tenancy's.
                 "INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES (2, 1, 5, 'Rex'), (3, 2, "
                 "41, 'Civic'), (4, 3, 7, 'Lake'), (7, 4, 3, 'North'), (4, 5, 7, 'unlabelled'), (2, 1, 6, 'not "
                 "this tenant'), (4, 3, 8, 'not this unit'), (3, 2, 48, 'not this occupant')",
                 "INSERT INTO owners (ID, Name, LegalName, Address, address2, city, postal, province, country, phone, "
                 "phone2, phone3, fax, email, website, percent, fix_fee, fee_min, username, lastinvoice, isactive) "
                 "VALUES (9301, 'Olive Grant', 'Olive Grant Ltd', '9 Elm St', 'Suite 2', 'Toronto', 'M4C1B5', 1, 1, "
                 "'4165550100', '4165550101', '4165550102', '4165550103', 'olive@example.com', 'grant.example', 8.5, "
                 "25, 150, 'ogrant', '2026-01-31', 1), (9302, 'Gone Owner', '', '', '', '', '', 1, 1, '', '', '', '', "
                 "'', '', 0, 0, 0, NULL, NULL, 0)",
                 "INSERT INTO owner_building (building_id, owner_id, unit_id) VALUES (3, 9301, 7), (4, 9301, 0), (3, "
                 "9302, 0)",
             })
            sql(QString::fromUtf8(statement));
    }

    // Fills a fresh map for one unit and hands it back. The count of 1 is checked with EXPECT
    // because the ASSERT macros return without a value and cannot be used in a function that
    // returns one; after a failure the caller still goes on to compare whatever was filled.
    ht::FieldMap tenantValues(int unit = kUnit)
    {
        // Starting empty matters to the key count in the full tenant test, which must see nothing
        // but what the filler put in.
        ht::FieldMap fields;
        EXPECT_EQ(1, notes::FillTenantMergeFields(&session, fields, unit));
        return fields;
    }
};

// Checks the whole tenant map in both directions: each listed key must have its value, and the
// sizes must agree, so a key that is added or dropped fails as well. A new merge key therefore
// needs a row in this table.
TEST_F(MergeSourcesTest, EveryTenantKeyTakesItsValueFromTheUnitsTenancy)
{
    // The fixture does not fill provinces, so the names are read from the table instead of being
    // written out. The unit's row uses province 1 and the building's OwnerProvince is 2.
    const QString ontario = value(QStringLiteral("SELECT Name FROM provinces WHERE ID = 1"));
    const QString quebec = value(QStringLiteral("SELECT Name FROM provinces WHERE ID = 2"));
    // The interest runs up to the present day, so no fixed amount could be quoted for it. The test
    // feeds the seeded tenancy to the same calculation and compares the letter with its result.
    LMRINFO lmr;
    lmr.province = 1;
    lmr.lmr_credit = 1150;
    // The maximum rent with the parking and other charges, 1100 + 50 + 0, not the 1000 of
    // RentCharge.
    lmr.total_rent = 1150;
    // Must match LastLMRDate of tenancy 5 in the fixture, or the three expected interest figures
    // drift from the letter's.
    lmr.interest_from.ParseDateTime(QStringLiteral("2025-06-01"));
    lmr.interest_to = COleDateTime::GetCurrentTime();
    lmr.transfer = QStringLiteral("0");
    lmr.action = 2;
    const NEWLMR figures = CCalculations::LMRCalculation(lmr);
    // Without interest the comparison below could pass on a plain zero, so the test stops here
    // unless there is a real amount to compare.
    ASSERT_GT(figures.interest, 0.0) << "a year's interest on the deposit";
    // The values are QString here, unlike in the other tables, because some rows are computed at
    // run time: the provinces, the month name and the interest figures.
    const struct {
        const char* key;
        QString value;
    } cases[] = {
        {"Building Name", "Birch Hall"},
        {"Building Address", "12 Birch Road"},
        {"Building City", "Halton"},
        {"Building Province", ontario},
        // Seven characters stay as they are; six are regrouped.
        {"Building Postal Code", "M5V 1A1"},
        {"Manager Postal Code", "M5V 1A1"},
        {"Manager Name", "Birch Management"},
        {"Manager Address", "1 Main St"},
        {"Manager City", "Ottawa"},
        {"Manager Province", quebec},
        {"Manager Phone Number", "(613) 555-0199 "},
        {"Manager Email", "office@birch.example"},
        {"Manager Fax", "613-555-0100"},
        {"Super First Name", "Sam"},
        {"Super Last Name", "Stone"},
        {"Super Phone Number", "6135550123"},
        {"Super Phone", "6135550123"},
        {"Building Increase Percent", "4.0000"},
        {"Unit Name", "101"},
        {"Signer Name", "Eve Birch"},
        {"Maximum Rent", "1100.00"},
        {"Parking Charge", "50.00"},
        {"Other Charge", "0.00"},
        {"Balance", "-320.00"},
        {"LMR Credit", "1150.00"},
        {"Rent Charge", "1000.00"},
        {"Last Name", "Park"},
        {"First Name", "Ann"},
        {"SIN", "123456789"},
        {"License", "P1234"},
        {"Phone Number", "(613) 555-0111 "},
        {"Home Number", "(613) 555-0111 "},
        {"Home Number 2", "(613) 555-0112 "},
        {"Work Number", "(613) 555-0113 "},
        {"Mobile Number", "(613) 555-0114 "},
        {"Fax Number", ""},
        {"Username", "apark"},
        {"Tenant Password", "tulip"},
        // Two leaseholders: one a line, or joined by ", ".
        {"Leaseholders", "Ann Park\nBo Tran"},
        {"Leaseholders comma", "Ann Park, Bo Tran"},
        {"Nonlease occupants", "Cy Lee"},
        {"Nonlease occupants comma", "Cy Lee"},
        {"Lease Start", "2025-05-01"},
        {"Lease Start Date", "2025-05-01"},
        {"Lease Expire", "2026-04-30"},
        {"Lease End Date", "2026-04-30"},
        {"Start Date", "2024-05-01"},
        {"Parking", "P1,P2"},
        {"Number Parking", "2"},
        {"Picture Signature", ""},
        // Month 0 is January.
        {"Increase Month", MonthName(1)},
        {"Increase Month Number", "1"},
        // 98 % of 1000 + 50 + 0 paid with the discount; the maximum rent's total.
        {"Current Discounted Amount", "1029.00"},
        {"Current Total Amount", "1150.00"},
        {"Last Payment", "320.00"},
        {"New LMR Credit", CNumber::doubleToString(figures.new_lmr)},
        {"Cheque Amount", CNumber::doubleToString(figures.cheque_amount)},
        {"LMR Interest", CNumber::doubleToString(figures.interest)},
        // 1100 raised 3 % to 1133, parking and other by nothing: 1183 over 1150.
        {"Percent Increase", "2.87"},
        {"Tenant_Custom 1", "Rex"},
        {"Occupant_Custom 2", "Civic"},
        {"Unit_Custom 3", "Lake"},
        {"Building_Custom 4", "North"},
        {"Security Deposits", "Keys:\t400.00\nPets:\t"},
    };
    sql(QStringLiteral("UPDATE buildings SET OwnerPostal = 'M5V1A1' WHERE ID = 3"));
    const ht::FieldMap fields = tenantValues();
    // The fallback text tells an absent key from one that is present but empty. Fax Number and
    // Picture Signature are expected to be there with an empty value, which a plain lookup could
    // not distinguish from a missing key.
    for (const auto& c : cases)
        EXPECT_EQ(c.value, fields.value(QString::fromLatin1(c.key), QStringLiteral("<missing>"))) << c.key;
    // Catches keys that the table does not list, such as one made from the custom field whose
    // value is 'unlabelled'. It relies on no key being listed twice; on failure the message prints
    // the keys that were filled.
    EXPECT_EQ(int(std::size(cases)), fields.size()) << QStringList(fields.keys()).join('|').toStdString();
}

// Changes one source per case and checks the one key that should move, starting from the seeded
// rows each time.
TEST_F(MergeSourcesTest, TenantValuesFollowTheirSources)
{
    // A stored discount of 0 must not act as a factor: 1000 + 50 stays 1050 instead of becoming 0.
    // The listed charge of 15 counts once, giving 1100 + 50 + 15 = 1165, and the 99 of tenancy 6
    // stays out. With no maximum rent, parking or other charge there is no total to divide by, so
    // the percentage is blank. Rounded up to a multiple of 25 the rent is 1150, the total 1200,
    // and 50 over 1150 gives 4.35.
    const struct {
        const char* name;
        const char* change;
        const char* key;
        const char* value;
    } cases[] = {
        {"no discount in use", "UPDATE tenantinfo SET discountuse = 0 WHERE ID = 5", "Current Discounted Amount",
         "1050.00"},
        {"a discount stored as nothing takes nothing off", "UPDATE tenantinfo SET discountrent = 0 WHERE ID = 5",
         "Current Discounted Amount", "1050.00"},
        {"the other charge with the listed charges", "INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES "
         "(5, 9, 15), (6, 9, 99)", "Other Charge", "15.00"},
        {"listed charges in the total", "INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES (5, 9, 15)",
         "Current Total Amount", "1165.00"},
        {"December", "UPDATE tenantinfo SET RentIncreaseMonth = 11 WHERE ID = 5", "Increase Month Number", "12"},
        {"a line that follows the property: 1100 + 4 % = 1144, 1194 over 1150",
         "UPDATE tenantinfo SET RentIncreaseType = 2 WHERE ID = 5", "Percent Increase", "3.83"},
        {"nothing charged now", "UPDATE tenantinfo SET MaximumRent = 0, ParkingCharge = 0 WHERE ID = 5",
         "Percent Increase", ""},
        {"the property's rounding: 1144 up to 1150", "UPDATE tenantinfo SET RentIncreaseType = 2 WHERE ID = 5; "
         "UPDATE buildings SET IncreaseRound = 25, IncreaseRoundHow = 2 WHERE ID = 3", "Percent Increase", "4.35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may hold several statements parted by a semicolon and a space, and each is run
        // separately; that pair of characters must not occur inside a statement.
        for (const QString& statement : QString::fromLatin1(c.change).split(QStringLiteral("; ")))
            sql(statement);
        EXPECT_EQ(QString::fromLatin1(c.value), tenantValues().value(QString::fromLatin1(c.key))) << c.name;
        // Puts the seeded rows back before the next case. Ending on SetUp also leaves the fixture
        // ready for the TearDown that the framework itself runs after the test body.
        TearDown();
        SetUp();
    }
}

// A stored signature picture becomes a JPEG file whose path the letter names.
TEST_F(MergeSourcesTest, TheSignatureIsAJpegFile)
{
    // A hex literal carries the picture's binary data through the statement text without any
    // quoting or escaping.
    sql(QStringLiteral("UPDATE buildings SET Signature = 0x%1 WHERE ID = 3")
            .arg(QString::fromLatin1(ht::test::pngBytes(24, 12, Qt::black).toHex())));
    const QString picture = tenantValues().value(QStringLiteral("Picture Signature"));
    ASSERT_FALSE(picture.isEmpty());
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The two bytes that open a JPEG stream. The stored picture was a PNG, so finding them shows
    // that it was converted and not merely copied to disk.
    EXPECT_EQ(QByteArray("\xFF\xD8"), file.read(2)) << "a JPEG";
    // Closed before the removal because Windows does not delete a file that is still open.
    file.close();
    QFile::remove(picture);
}

// Each case breaks a different link on the way from the unit to its primary occupant. In the
// first, tenancy 5 still has occupants, yet none of type Primary, and that alone is enough to
// refuse the unit.
TEST_F(MergeSourcesTest, AUnitWithoutAPrimaryTenantFillsNothing)
{
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"no primary occupant", "UPDATE people SET Type = 'Other' WHERE ID = 41"},
        {"no tenancy in the unit", "UPDATE apts SET TenantID = 0 WHERE ID = 7"},
        {"no such unit", "DELETE FROM apts WHERE ID = 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QString::fromLatin1(c.change));
        // An entry placed beforehand shows that a refused unit neither clears the caller's map nor
        // adds to it.
        ht::FieldMap fields{{QStringLiteral("kept"), QStringLiteral("as it was")}};
        EXPECT_EQ(0, notes::FillTenantMergeFields(&session, fields, kUnit));
        // The extra parentheses are required: the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        EXPECT_EQ((ht::FieldMap{{QStringLiteral("kept"), QStringLiteral("as it was")}}), fields);
        TearDown();
        SetUp();
    }
}

// The owner's counterpart of the full tenant test, again checking both the values and the number
// of keys.
TEST_F(MergeSourcesTest, EveryOwnerKeyTakesItsValueFromTheOwner)
{
    // Formats differ from the tenant letter: the province is the short ON rather than its name,
    // and phone numbers stay as stored, although the postal code is still regrouped from M4C1B5.
    // The percentage has four decimals and the fees two. In Owner Properties, the owner_building
    // row with unit 7 is quoted as unit and building, and the row with unit 0 as the building
    // alone.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"Owner Name", "Olive Grant"},
        {"Owner Address", "9 Elm St"},
        {"Owner Address 2", "Suite 2"},
        {"Owner City", "Toronto"},
        {"Owner Province", "ON"},
        {"Owner Postal", "M4C 1B5"},
        {"Owner Country", "Canada"},
        {"Owner Phone 1", "4165550100"},
        {"Owner Phone 2", "4165550101"},
        {"Owner Phone 3", "4165550102"},
        {"Owner Fax", "4165550103"},
        {"Owner Email", "olive@example.com"},
        {"Owner Website", "grant.example"},
        {"Owner Fee Percent", "8.5000"},
        {"Owner Fee Fixed", "25.00"},
        {"Owner Fee Min", "150.00"},
        {"Owner Username", "ogrant"},
        {"Owner Last Invoice", "2026-01-31"},
        // One unit of a property, and a whole property.
        {"Owner Properties", "101-Birch Hall, Cedar Court"},
    };
    ht::FieldMap fields;
    // Stops the test on a refusal, since comparing an empty map would only report every key as
    // missing.
    ASSERT_EQ(1, notes::FillOwnerMergeFields(&session, fields, kOwner));
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.value), fields.value(QString::fromLatin1(c.key), QStringLiteral("<missing>")))
            << c.key;
    EXPECT_EQ(int(std::size(cases)), fields.size()) << QStringList(fields.keys()).join('|').toStdString();
}

// Owner 9302 exists and even has a property, but isactive is 0; owner 9999 has no row at all. Both
// must return 0 and leave the map as it was.
TEST_F(MergeSourcesTest, AnInactiveOrUnknownOwnerFillsNothing)
{
    for (const int owner : {9302, 9999}) {
        ht::FieldMap fields{{QStringLiteral("kept"), QStringLiteral("as it was")}};
        EXPECT_EQ(0, notes::FillOwnerMergeFields(&session, fields, owner)) << owner;
        EXPECT_EQ((ht::FieldMap{{QStringLiteral("kept"), QStringLiteral("as it was")}}), fields) << owner;
    }
}

}  // namespace merge_sources_test
