// The merge values of a late-payment letter, read for one tenancy set up
// with every source filled: each key against what the letter must quote.

#include "core/util/month_arithmetic.h"
#include "modules/Transactions/views/tenant_merge_values.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "tests/support/test_picture.h"

#include <QFile>
#include <gtest/gtest.h>

// Named, not anonymous: the suites share unity batches.
namespace tenant_merge_values_test {

using namespace transactions::test;

// Seeds one tenancy, tenant 5 in unit 7 of building 3, on top of the base fixture, then reads its
// merge values through values(). The tests either compare the seeded result as it stands or change
// a row with sql() first and read again, so each expected text traces back to a statement in
// SetUp().
class TenantMergeValuesTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        // The inserts below use fixed ids, so these tables must start empty. A leftover labelled
        // custom field or deposit type could also add text or keys that the exact comparisons do
        // not expect.
        for (const char* table : {"security_deposit", "custom_fields", "labels", "notes"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Several rows are there to be left out or told apart: occupant 47 is not on the lease,
        // the custom value for record 6 belongs to another tenant, and the label for unit field 3
        // is empty. Payments 902 and 903 share group 3 and are later than payment 901. Code 60 is
        // tied to deposit type 1, while type 2 gets no history row.
        for (const char* statement : {
                 "UPDATE buildings SET OwnerName = 'Birch Management', OwnerAddress = '1 Main St', OwnerCity = "
                 "'Ottawa', OwnerProvince = 1, OwnerPostal = 'M5V2T6X', OwnerPhone = '6135550199', NameOfSigner = "
                 "'Eve Birch', email = 'office@birch.example', fax = '613-555-0100', SuperPhone = '6135550123', "
                 "SuperFirstName = 'Sam', SuperLastName = 'Stone' WHERE ID = 3",
                 "UPDATE apts SET InDatabase = 1, TenantID = 5, Postal = 'K1A0B1' WHERE ID = 7",
                 "UPDATE tenantinfo SET Balance = 180, RentCharge = 1000, ExtraCharge = 100, ParkingCharge = 50, "
                 "MaximumRent = 1200, LMRCredit = 950, discountuse = 1, discountrent = 0.98, RentIncreaseMonth = 0, "
                 "StartDate = '2024-05-01', leasestart = '2025-05-01', leaseexpire = '2026-04-30', username = "
                 "'apark', default_password = 'tulip' WHERE ID = 5",
                 "UPDATE people SET SIN = '123456789', PhoneNumber = '6135550111', DriverLicense = 'P1234', homephone2 "
                 "= '6135550112', workphone = '6135550113', mobilephone = '6135550114', faxphone = '' WHERE ID = 41",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (46, 5, 'Tran', 'Bo', "
                 "'Other', 1), (47, 5, 'Lee', 'Cy', 'Other', 0)",
                 "INSERT INTO parking (ID, Name, BuildingID, TenantID) VALUES (1, 'P1', 3, 5), (2, 'P2', 3, 5)",
                 "INSERT INTO tenanthistory (ID, TenantID, OccupantID, Code, Amount, `Date`, Notes) VALUES (900, 5, "
                 "41, 4, 1000, '2026-01-01', 'Rent'), (901, 5, 41, 1, -500, '2026-01-05', 'Cheque'), (902, 5, 41, 1, "
                 "-300, '2026-02-03', 'Cheque'), (903, 5, 41, 6, -20, '2026-02-03', 'Cheque'), (904, 5, 41, 60, 400, "
                 "'2025-05-01', 'Key deposit')",
                 "INSERT INTO tenanthistory_group (id, tenanthistory_id) VALUES (3, 902), (3, 903)",
                 "INSERT INTO security_deposit (id, name, deposit_into) VALUES (1, 'Keys', 4), (2, 'Pets', 5)",
                 "UPDATE codes SET deposit = 1 WHERE ID = 60",
                 "INSERT INTO labels (recordtype, recordid, label) VALUES (2, 1, 'Pet name'), (7, 2, 'Lot'), (4, 3, "
                 "'')",
                 "INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES (2, 1, 5, 'Rex'), (7, 2, 3, "
                 "'North'), (4, 3, 7, 'unlabelled'), (2, 1, 6, 'not this tenant')",
             })
            sql(QString::fromUtf8(statement));
    }

    // Starts from an empty map on each call, so nothing carries over from an earlier read. A
    // failed read is reported without stopping the test, and the caller still gets the map.
    ht::FieldMap values()
    {
        ht::FieldMap fields;
        EXPECT_TRUE(transactions::tenantMergeValues(session, kTenant, fields));
        return fields;
    }
};


// Formatting is part of what is checked. Ten-digit phone numbers gain brackets, a dash and a
// trailing space, while the manager's fax stays as stored. The unit's K1A0B1 becomes the
// building's "K1A 0B1", but the seven-character owner code M5V2T6X is left alone.
TEST_F(TenantMergeValuesTest, EveryKeyTakesItsValueFromTheTenancy)
{
    // The name is read from the database rather than written out, since both the building and its
    // manager are expected to show province 1.
    const QString province = value(QStringLiteral("SELECT Name FROM provinces WHERE ID = 1"));
    // Derived amounts: the discounted figure is (1000 rent + 100 extra + 50 parking) x 0.98 =
    // 1127.00, and the total is 1200 maximum rent + 100 + 50 = 1350.00. The last payment adds both
    // rows of group 3, 300 + 20 = 320.00, and ignores the earlier 500. Keys shows the 400 booked
    // under code 60; Pets has no booking, so its amount stays blank.
    const struct {
        const char* key;
        QString value;
    } cases[] = {
        {"Building Name", "Birch Hall"},
        {"Building Address", "12 Birch Road"},
        {"Building City", "Halton"},
        {"Building Province", province},
        {"Building Postal Code", "K1A 0B1"},
        {"Manager Name", "Birch Management"},
        {"Manager Address", "1 Main St"},
        {"Manager City", "Ottawa"},
        {"Manager Province", province},
        {"Manager Postal Code", "M5V2T6X"},
        {"Manager Phone Number", "(613) 555-0199 "},
        {"Manager Email", "office@birch.example"},
        {"Manager Fax", "613-555-0100"},
        {"Unit Name", "101"},
        {"Signer Name", "Eve Birch"},
        {"Maximum Rent", "1200.00"},
        {"Parking Charge", "50.00"},
        {"Other Charge", "100.00"},
        {"Balance", "180.00"},
        {"LMR Credit", "950.00"},
        {"Rent Charge", "1000.00"},
        {"Last Name", "Park"},
        {"First Name", "Ann"},
        {"SIN", "123456789"},
        {"Phone Number", "(613) 555-0111 "},
        {"Home Number", "(613) 555-0111 "},
        {"Home Number 2", "(613) 555-0112 "},
        {"Work Number", "(613) 555-0113 "},
        {"Mobile Number", "(613) 555-0114 "},
        {"Fax Number", ""},
        {"Leaseholders", "Ann Park\nBo Tran"},
        {"Leaseholders comma", "Ann Park, Bo Tran"},
        {"Nonlease occupants", "Cy Lee"},
        {"Nonlease occupants comma", "Cy Lee"},
        {"Parking", "P1,P2"},
        {"Number Parking", "2"},
        {"Start Date", "2024-05-01"},
        {"License", "P1234"},
        {"Username", "apark"},
        {"Tenant Password", "tulip"},
        {"Lease Start", "2025-05-01"},
        {"Lease Start Date", "2025-05-01"},
        {"Lease Expire", "2026-04-30"},
        {"Lease End Date", "2026-04-30"},
        {"Picture Signature", ""},
        {"Increase Month", MonthName(1)},
        {"Increase Month Number", "1"},
        {"Current Discounted Amount", "1127.00"},
        {"Current Total Amount", "1350.00"},
        {"Last Payment", "320.00"},
        {"Super First Name", "Sam"},
        {"Super Last Name", "Stone"},
        {"Super Phone", "(613) 555-0123 "},
        {"Tenant_Custom 1", "Rex"},
        {"Building_Custom 2", "North"},
        {"Security Deposits", "Keys:\t400.00\nPets:\t"},
    };
    const ht::FieldMap fields = values();
    // The "<missing>" default separates an absent key from one present with empty text, which is
    // what Fax Number and Picture Signature must be.
    for (const auto& c : cases)
        EXPECT_EQ(c.value, fields.value(QString::fromLatin1(c.key), QStringLiteral("<missing>"))) << c.key;
    EXPECT_FALSE(fields.contains(QStringLiteral("Unit_Custom 3"))) << "a field without a label";
    // With every listed key found above, an equal count means the map holds no extra key. A new
    // merge value therefore needs a row in the table; on failure the message lists the keys
    // received.
    EXPECT_EQ(int(std::size(cases)), fields.size()) << QStringList(fields.keys()).join('|').toStdString();
    // Without this, an empty month name would match itself in the Increase Month row and prove
    // nothing.
    EXPECT_FALSE(MonthName(1).isEmpty());
}

TEST_F(TenantMergeValuesTest, DiscountIncreaseMonthAndSignatureFollowTheirSources)
{
    // The changes add up, because the seed is not restored between rows. That is why the second
    // row switches the discount back on before storing 1.5: the sum must stay 1150.00 rather than
    // grow to 1725.00. The stored increase month counts from 0, so 11 gives December and the
    // number 12.
    const struct {
        const char* name;
        const char* change;
        const char* key;
        QString value;
    } cases[] = {
        {"no discount in use", "UPDATE tenantinfo SET discountuse = 0 WHERE ID = 5", "Current Discounted Amount",
         "1150.00"},
        {"a stored share of 1.5 is no discount", "UPDATE tenantinfo SET discountuse = 1, discountrent = 1.5 WHERE ID = 5",
         "Current Discounted Amount", "1150.00"},
        {"December", "UPDATE tenantinfo SET RentIncreaseMonth = 11 WHERE ID = 5", "Increase Month", MonthName(12)},
        {"December's number", "UPDATE tenantinfo SET RentIncreaseMonth = 11 WHERE ID = 5", "Increase Month Number",
         "12"},
        {"a six-character owner postal code", "UPDATE buildings SET OwnerPostal = 'M5V2T6' WHERE ID = 3",
         "Manager Postal Code", "M5V 2T6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QString::fromLatin1(c.change));
        EXPECT_EQ(c.value, values().value(QString::fromLatin1(c.key)));
    }

    // A stored signature picture becomes a JPEG file whose path the letter names.
    sql(QStringLiteral("UPDATE buildings SET Signature = 0x%1 WHERE ID = 3")
            .arg(QString::fromLatin1(ht::test::pngBytes(24, 12, Qt::black).toHex())));
    // This read writes the picture to disk as a side effect and returns its path. The stored bytes
    // are PNG, so the check below also covers the conversion.
    const QString picture = values().value(QStringLiteral("Picture Signature"));
    ASSERT_FALSE(picture.isEmpty());
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // FF D8 is the marker that opens every JPEG stream.
    EXPECT_EQ(QByteArray("\xFF\xD8"), file.read(2)) << "a JPEG";
    // Closed before removal, since Windows refuses to delete a file that is still open.
    file.close();
    QFile::remove(picture);
}

// Each row breaks one condition of a current tenancy: the unit in use, a primary occupant, and the
// unit pointing at the tenant.
TEST_F(TenantMergeValuesTest, ATenancyThatIsNoCurrentOneFillsNothing)
{
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"the unit is not in use", "UPDATE apts SET InDatabase = 0 WHERE ID = 7"},
        {"no primary occupant", "UPDATE people SET Type = 'Other' WHERE ID = 41"},
        {"the tenant left the unit", "UPDATE apts SET TenantID = 0 WHERE ID = 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QString::fromLatin1(c.change));
        // The map goes in with an entry of its own, so the comparison below catches a refused call
        // that clears the map as well as one that adds to it.
        ht::FieldMap fields{{QStringLiteral("kept"), QStringLiteral("as it was")}};
        EXPECT_FALSE(transactions::tenantMergeValues(session, kTenant, fields));
        EXPECT_EQ((ht::FieldMap{{QStringLiteral("kept"), QStringLiteral("as it was")}}), fields);
        // Rebuilds the seed so the next row fails for its own reason alone; otherwise the unit
        // taken out of use by the first row would make the later ones pass too. The last round
        // leaves a fresh fixture for the framework's own TearDown().
        TearDown();
        SetUp();
    }
}

}  // namespace tenant_merge_values_test
