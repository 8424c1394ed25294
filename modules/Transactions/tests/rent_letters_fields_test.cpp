// The merge fields of a rent decrease letter, read from a tenancy on the
// database: the property, manager, unit and people as stored, the total after
// the decrease, and the totals after the coming increase with and without the
// property's decrease.

#include "controls/parsed_edit.h"
#include "core/util/month_arithmetic.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "modules/Transactions/views/rent_letters_fields.h"
#include "modules/Transactions/views/rent_letters_view.h"
#include "tests/support/notes_stand_in.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace rent_letters_fields_test {

using namespace transactions::test;

// Builds the merge fields of a decrease letter for one seeded tenancy and compares them with the
// expected texts. SetUp completes the base fixture's rows, and fields() passes a percentage and a
// rounding step to decreaseLetterFields and hands back the map. Three tests check the map, the
// amounts and the postal codes that way. The last one goes through the view, with a session that
// records the parent window of each statement it is asked to run.
class DecreaseLetterFieldsTest : public TransactionsTest {
protected:
    // The base fixture goes first: the UPDATE statements below only complete building 3, unit 7,
    // tenant 5 and person 41, and would change nothing without those rows.
    void SetUp() override
    {
        TransactionsTest::SetUp();
        for (const char* table : {"listperms", "parking"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The property's defaults are read for the properties the user may see.
        sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ('%1', 0, 0)")
                .arg(session.GetUser()));
        // Values are picked so that a mix-up shows. The charges total 1070 while the credit is
        // 1100. Increase month 11 counts from zero and must come out as December. Rent rises by a
        // percentage (type 0) and parking by an amount (type 1). Yu is inserted before Ng, so
        // listing people by ID would give the wrong order.
        for (const char* statement : {
                 "UPDATE buildings SET OwnerName = 'Ruth Hale', OwnerAddress = '4 Oak Lane', OwnerCity = 'Perth', "
                 "OwnerProvince = 2, OwnerPostal = 'H2X1Y4', OwnerPhone = '6135550199', NameOfSigner = 'R. Hale', "
                 "email = 'office@birch.example', fax = '6135550100', IncreasePercent = 3, DecreaseType = 0, "
                 "DecreasePercent = 10 WHERE ID = 3",
                 "UPDATE apts SET TenantID = 5, postal = 'K1A0B1' WHERE ID = 7",
                 "UPDATE tenantinfo SET RentCharge = 1000, ParkingCharge = 50, ExtraCharge = 20, LMRCredit = 1100, "
                 "Balance = 12.5, RentIncreaseMonth = 11, StartDate = '2024-05-01', LeaseStart = '2024-05-01', "
                 "LeaseExpire = '2025-04-30', username = 'ann.park', default_password = 'pw1', RentIncreaseType = 0, "
                 "RentIncreaseAmount = 2.5, ParkingIncreaseType = 1, ParkingIncreaseAmount = 5, "
                 "OtherIncreaseType = 0, OtherIncreaseAmount = 0 WHERE ID = 5",
                 "UPDATE people SET SIN = '123456789', PhoneNumber = '6135550111', workphone = '6135550122' WHERE ID "
                 "= 41",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (44, 5, 'Park', 'Bo', "
                 "'Other', 1), (45, 5, 'Yu', 'Li', 'Other', 0), (46, 5, 'Ng', 'Al', 'Other', 0)",
                 "INSERT INTO parking (ID, Name, BuildingID, TenantID, Price) VALUES (1, 'P1', 3, 5, 40), (2, 'P7', "
                 "3, 5, 40)",
             })
            sql(QString::fromUtf8(statement));
    }

    ht::FieldMap fields(double percent = 3, double step = 0, int property = kProperty)
    {
        ht::FieldMap map;
        transactions::DecreaseLetterInput input;
        input.tenant = kTenant;
        input.property = property;
        input.percent = percent;
        input.roundTo = step;
        // The result is 1 when the tenant has a letter row and 0 when not. This is an EXPECT
        // because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(1, transactions::decreaseLetterFields(session, input, map));
        return map;
    }
};

// Checks the map in both directions: each listed key must be there with its text, and no other key
// may exist. A new merge field therefore has to be added to this table too.
TEST_F(DecreaseLetterFieldsTest, TheFieldsMapAsATable)
{
    const ht::FieldMap map = fields();
    // Amounts carry two decimals and the percentage four. Formatted phone numbers end in a space,
    // while the manager's fax stays as stored. The building's postal code is read from the unit's
    // row. The decrease amount is 1070.00 x 0.97 = 1037.90.
    const struct {
        const char* key;
        QString value;
    } expected[] = {
        {"Building Name", "Birch Hall"},
        {"Building Address", "12 Birch Road"},
        {"Building City", "Halton"},
        {"Building Province", "Ontario"},
        {"Building Postal Code", "K1A 0B1"},
        {"Manager Name", "Ruth Hale"},
        {"Manager Address", "4 Oak Lane"},
        {"Manager City", "Perth"},
        {"Manager Province", "Quebec"},
        {"Manager Postal Code", "H2X 1Y4"},
        {"Manager Phone Number", "(613) 555-0199 "},
        {"Manager Email", "office@birch.example"},
        {"Manager Fax", "6135550100"},
        {"Unit Name", "101"},
        {"Signer Name", "R. Hale"},
        {"Balance", "12.50"},
        {"LMR Credit", "1100.00"},
        {"Rent Charge", "1000.00"},
        {"Last Name", "Park"},
        {"First Name", "Ann"},
        {"SIN", "123456789"},
        {"Phone Number", "(613) 555-0111 "},
        {"Home Number", "(613) 555-0111 "},
        {"Home Number 2", ""},
        {"Work Number", "(613) 555-0122 "},
        {"Mobile Number", ""},
        {"Fax Number", ""},
        {"Leaseholders", "Ann Park\nBo Park"},
        {"Nonlease occupants", "Al Ng\nLi Yu"},
        {"Leaseholders comma", "Ann Park, Bo Park"},
        {"Nonlease occupants comma", "Al Ng, Li Yu"},
        {"Username", "ann.park"},
        {"Tenant Password", "pw1"},
        {"Parking", "P1,P7"},
        {"Number Parking", "2"},
        {"Increase Month", MonthName(12)},
        {"Increase Month Number", "12"},
        {"Lease Start", "2024-05-01"},
        {"Lease Expire", "2025-04-30"},
        {"Lease Start Date", "2024-05-01"},
        {"Lease End Date", "2025-04-30"},
        {"Start Date", "2024-05-01"},
        {"Picture Signature", ""},
        {"Current Total Amount", "1070.00"},
        {"Last Payment", ""},
        {"Decrease Percent", "3.0000"},
        {"Decrease Amount", "1037.90"},
        // Rent 2.5 % (1025.00), parking 5.00 more (55.00), other unchanged (20.00).
        {"New Discounted Amount", "1100.00"},
        {"New Total Amount", "1100.00"},
    };
    QStringList keys;
    for (const auto& e : expected) {
        const QString key = QString::fromLatin1(e.key);
        keys << key;
        // Checked apart from the value, since a missing key reads as an empty string and would
        // match the fields that are expected to be empty.
        EXPECT_TRUE(map.contains(key)) << e.key;
        EXPECT_EQ(e.value, map.value(key)) << e.key;
    }
    // The map returns its keys in ascending order, while the table lists them by subject.
    keys.sort();
    EXPECT_EQ(keys, map.keys()) << "no other field";
}

TEST_F(DecreaseLetterFieldsTest, TheAmountsFollowTheDecreaseTheStepAndThePropertysDefaults)
{
    // With a step of 5, rent and parking of 1018.50 drop to 1015 and the other charges become 19 -
    // 3.50 = 15.50, which makes 1034.00. Increase type 2 takes the property's percentages: 927 +
    // 55 + 20 = 1002.00 with its decrease and 1030 + 55 + 20 = 1105.00 without. The percentage
    // typed for the letter has no part in those two.
    const struct {
        const char* name;
        const char* setup;
        double percent;
        double step;
        const char* decreaseAmount;
        const char* discounted;  // New Discounted Amount
        const char* total;       // New Total Amount
    } cases[] = {
        {"the tenant's own increases", "", 3, 0, "1037.90", "1100.00", "1100.00"},
        {"a step of 5: other charges take the rounding", "", 3, 5, "1034.00", "1100.00", "1100.00"},
        // Rent without the decrease 1030.00, with the property's 10 % decrease 927.00.
        {"rent by the property's defaults", "UPDATE tenantinfo SET RentIncreaseType = 2 WHERE ID = 5", 3, 0,
         "1037.90", "1002.00", "1105.00"},
        {"no decrease typed", "", 0, 0, "1070.00", "1100.00", "1100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setup)
            sql(QString::fromLatin1(c.setup));
        const ht::FieldMap map = fields(c.percent, c.step);
        EXPECT_EQ(QString::fromLatin1(c.decreaseAmount), map.value(QStringLiteral("Decrease Amount")));
        EXPECT_EQ(QString::fromLatin1(c.discounted), map.value(QStringLiteral("New Discounted Amount")));
        EXPECT_EQ(QString::fromLatin1(c.total), map.value(QStringLiteral("New Total Amount")));
        // Puts the increase type back for the next case, which would otherwise show 1002.00 and
        // 1105.00 instead of 1100.00 twice.
        sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseType = 0 WHERE ID = 5"));
    }
}

TEST_F(DecreaseLetterFieldsTest, PostalCodesOfSixCharactersAreSplitAndATenantWithoutALetterRowGetsNothing)
{
    for (const auto& [stored, shown] : {std::pair{"K1A0B1", "K1A 0B1"}, std::pair{"K1A 0B1", "K1A 0B1"},
                                        std::pair{"90210", "90210"}}) {
        sql(QStringLiteral("UPDATE apts SET postal = '%1' WHERE ID = 7").arg(QLatin1String(stored)));
        EXPECT_EQ(QString::fromLatin1(shown), fields().value(QStringLiteral("Building Postal Code"))) << stored;
    }
    // With person 41 no longer of the type the letter is addressed to, the tenant has no letter
    // row. The call is made directly here because fields() expects a result of 1.
    sql(QStringLiteral("UPDATE people SET Type = 'Other' WHERE ID = 41"));
    ht::FieldMap map;
    transactions::DecreaseLetterInput input;
    input.tenant = kTenant;
    input.property = kProperty;
    EXPECT_EQ(0, transactions::decreaseLetterFields(session, input, map));
    EXPECT_TRUE(map.isEmpty());
}

// A session that keeps the window each result set was asked for over.
class OwnerRecordingSession : public DBPERM {
public:
    // Records the request before passing it on, so a statement is kept even if running it fails.
    CResultSet MakeResultSet(const QString& text, QWidget* parent) override
    {
        asked.emplace_back(text, parent);
        return DBPERM::MakeResultSet(text, parent);
    }
    // The window the statement beginning with `start` ran over; asked once.
    QWidget* ownerOf(const QString& start) const
    {
        // Stays null when no statement matches. With several matches the last window is returned,
        // and the count below fails the test.
        QWidget* owner = nullptr;
        int found = 0;
        for (const auto& [text, parent] : asked)
            if (text.startsWith(start)) {
                owner = parent;
                ++found;
            }
        EXPECT_EQ(1, found) << start.toStdString();
        return owner;
    }

    std::vector<std::pair<QString, QWidget*>> asked;
};

TEST_F(DecreaseLetterFieldsTest, TheScreenAsksForBothStatementsOverItself)
{
    // Declared before the session, which holds a plain pointer to it, so that the connection is
    // destroyed after the session.
    const std::unique_ptr<ConnectionDB> recordingConnection = newConnection();
    OwnerRecordingSession recording;
    recording.connection = recordingConnection.get();
    ASSERT_EQ(0, connectAsAdmin(recording)) << recording.LastErrorMessage().toStdString();
    const ht::test::NotesStandIn notes;
    CDecreaseLettersDlg view;
    view.OnUpdate(ht::ViewInterface::SessionHint, &recording, nullptr);
    view.m_percent->setText(QStringLiteral("3.0000"));
    view.m_tenantId = kTenant;
    // Forgets what connecting and opening the view asked for, so that only the statements of
    // OnGetData are counted.
    recording.asked.clear();
    ht::FieldMap map;
    ASSERT_EQ(1, view.OnGetData(map, nullptr));
    EXPECT_EQ(QStringLiteral("1037.90"), map.value(QStringLiteral("Decrease Amount")));
    // The property's defaults and the tenant's row are two separate statements, and each must have
    // the view as its parent.
    EXPECT_EQ(&view, recording.ownerOf(QStringLiteral("SELECT IncreasePercent, ")));
    EXPECT_EQ(&view, recording.ownerOf(QStringLiteral("SELECT Buildings.Name AS BuildingName, ")));
}

}  // namespace rent_letters_fields_test
