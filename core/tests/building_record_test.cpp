/*
 * Checks how the fields of a property travel between a BUILDING object and its row in the
 * buildings table. The tests that touch the database give the object the fixture's session, then
 * drive it through WriteData, CDBItem::GetItem or GetSignature, and mostly compare the outcome
 * with the raw column text read by separate SQL. The copy and reset tests work on objects in
 * memory, without a session. Two small subclasses open up protected members or cut off the save
 * hook, so that the rest of the code under test stays BUILDING's own.
 */
#include "core/db/dbperm.h"
#include "core/property/building.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

class BUILDING_RECORD_PROBE : public BUILDING {
public:
    using BUILDING::GetWriteData;
    using BUILDING::MakeFromRow;
};

// The columns alone: the save hook would overwrite manager and rent settings
// with the defaults.
class BUILDING_COLUMNS : public BUILDING {
    HT_RECORD(BUILDING_COLUMNS, "buildings")
protected:
    // Returns true without calling the inherited hook, so the save still counts as successful and
    // ends once the columns are written.
    bool AfterSave(bool) override { return true; }
};

HT_IMPLEMENT_RECORD(BUILDING_COLUMNS, BUILDING)

class BuildingRecordTest : public SessionTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below write into the session it prepares.
        SessionTest::SetUp();
        // The flag 1 grants all properties, so the ID list "0" puts no condition on the select.
        // Without it the rows 8 and 11 used below could be filtered out when they are loaded.
        session.listPerms[0] = {QStringLiteral("0"), 1};
        // The same select again reads the row again.
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    }

    // Reads a column by plain SQL, past the record class, so that a mistake shared by its reading
    // and writing cannot hide. The column text is pasted in unquoted, which lets a caller pass an
    // expression such as HEX(Signature). It is filled in before the ID, so it must not contain a %
    // marker of its own.
    QString stored(const QString& column, int id)
    {
        return db().value(QStringLiteral("SELECT %1 FROM buildings WHERE ID = %2").arg(column).arg(id));
    }

    // Gives 256 bytes running from 255 down to 0. They include the quote, the backslash and the
    // zero byte, which are the ones that break when binary data is treated as SQL text or as a C
    // string.
    static QByteArray everyByte()
    {
        QByteArray bytes;
        // The counter is an int because the loop ends on -1, a value an unsigned byte could not
        // reach.
        for (int b = 255; b >= 0; --b)
            bytes.append(char(b));
        return bytes;
    }
};

TEST_F(BuildingRecordTest, WritesAndReadsItsColumns)
{
    BUILDING_COLUMNS prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

TEST_F(BuildingRecordTest, NewRecordWritesItsStartValues)
{
    BUILDING_RECORD_PROBE property;
    property.SetDB(&session);
    // The ID -1 marks a new record. WriteData inserts a row for it and leaves the new row's ID in
    // property.ID, which the column checks below depend on.
    property.PutID(-1);
    property.PutName(QStringLiteral("Start"));
    // The column must be missing from the write altogether, since a save that included an unloaded
    // signature would replace the stored picture with nothing.
    EXPECT_FALSE(property.GetWriteData().toString().contains(QStringLiteral("Signature")))
        << "no signature loaded or set";
    ASSERT_TRUE(property.WriteData());
    const QStringList columns{"Province",
                              "Country",
                              "OwnerProvince",
                              "OwnerCountry",
                              "use_building_defaults",
                              "use_default_defaults",
                              "use_default_manager",
                              "companyid",
                              "rentrecid",
                              "nsfid",
                              "prop_custom11",
                              "LMRIncreaseType",
                              "LMRChequeAction",
                              "IncreaseRoundHow",
                              "InDatabase",
                              "HEX(Signature)"};
    QStringList values;
    for (const QString& column : columns)
        values << stored(column, property.ID);
    // The values pair with the columns by position: five ones from Province to
    // use_building_defaults, nine zeros up to IncreaseRoundHow, a one for InDatabase and empty
    // text for the signature. The parentheses around the list keep the macro from splitting it at
    // its commas.
    EXPECT_EQ((QStringList{"1", "1", "1", "1", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", QString()}),
              values);
}

TEST_F(BuildingRecordTest, RoundingIsReadOnlyWithAnAmountAndLastChargeAsADate)
{
    // A property never charged has no date: invalid, day 0 (not the null date).
    COleDateTime noCharge;
    // The status is set by hand because a default COleDateTime counts as valid.
    noCharge.SetStatus(COleDateTime::invalid);
    const struct {
        const char* round;
        const char* lastCharge;
        double expectedRound;
        int expectedHow;
        COleDateTime expectedCharge;
    } cases[] = {
        {"0", "NULL", 9.0, 9, noCharge},
        {"0.00", "'2024-02-29'", 9.0, 9, COleDateTime(2024, 2, 29, 0, 0, 0)},
        {"0.5", "NULL", 0.5, 3, noCharge},
        {"25", "NULL", 25.0, 3, noCharge},
    };
    for (const auto& c : cases) {
        // Each case inserts ID 8 again, so the previous row has to go first.
        db().exec(QStringLiteral("DELETE FROM buildings"));
        // Both values are inserted as bare SQL, which is why a date in the table brings its own
        // quotes and NULL has none.
        db().exec(QStringLiteral("INSERT INTO buildings (ID, Name, IncreaseRound, IncreaseRoundHow, LastCharge) "
                                 "VALUES (8, 'Round', %1, 3, %2)")
                      .arg(QLatin1String(c.round), QLatin1String(c.lastCharge)));
        BUILDING property;
        property.SetDB(&session);
        // The nines stand for earlier values that differ from the row's. With a rounding of 0 both
        // members keep their 9, although the row holds 3 in IncreaseRoundHow. With 0.5 both are
        // read and become 0.5 and 3.
        property.increaseround = 9.0;
        property.increaseroundhow = 9;
        property.PutID(8);
        ASSERT_TRUE(CDBItem::GetItem(&property));
        EXPECT_EQ(QStringLiteral("Round"), property.name) << c.round;
        EXPECT_EQ(c.expectedRound, property.increaseround) << c.round;
        EXPECT_EQ(c.expectedHow, property.increaseroundhow) << c.round;
        // Status and day number are compared separately, so an unset date has to be marked invalid
        // as well as hold day 0.
        EXPECT_EQ(c.expectedCharge.GetStatus(), property.LastCharge.GetStatus()) << c.round;
        EXPECT_EQ(c.expectedCharge.m_dt, property.LastCharge.m_dt) << c.round;
    }
}

TEST_F(BuildingRecordTest, SignatureSurvivesALoadAndSaveAndIsReadOnce)
{
    const QByteArray picture = everyByte();
    db().exec(QStringLiteral("INSERT INTO buildings (ID, Name, Signature) VALUES (11, 'Signed', X'%1')")
                  .arg(QString::fromLatin1(picture.toHex())));

    BUILDING_RECORD_PROBE property;
    property.SetDB(&session);
    property.PutID(11);
    ASSERT_TRUE(CDBItem::GetItem(&property));
    // Loading the row leaves the signature unread. The flag tells "not loaded" apart from "loaded
    // and empty", and the save below relies on that difference.
    EXPECT_EQ(0, property.signature_loaded);
    EXPECT_TRUE(property.signature.isEmpty());
    property.PutName(QStringLiteral("Signed again"));
    ASSERT_TRUE(property.WriteData());
    EXPECT_EQ(QStringLiteral("Signed again"), stored(QStringLiteral("Name"), 11));
    // MySQL's HEX gives upper-case digits and toHex gives lower-case ones, hence toUpper.
    EXPECT_EQ(QString::fromLatin1(picture.toHex().toUpper()), stored(QStringLiteral("HEX(Signature)"), 11));

    ASSERT_TRUE(property.GetSignature());
    EXPECT_EQ(1, property.signature_loaded);
    EXPECT_EQ(picture, property.signature);
    // Loaded once: a second call does not read again.
    db().exec(QStringLiteral("UPDATE buildings SET Signature = X'00' WHERE ID = 11"));
    // The row now holds a single zero byte, so getting the old picture back proves that it came
    // from memory.
    ASSERT_TRUE(property.GetSignature());
    EXPECT_EQ(picture, property.signature);

    // A loaded signature is written, every byte as it is.
    property.signature = picture.right(128) + QByteArray("'\\\0", 3);
    // The value is now 131 bytes long: 127 down to 0, then a quote, a backslash and a zero byte.
    // The explicit length 3 above keeps that last byte. As the flag is 1, this save replaces the
    // X'00' in the row.
    ASSERT_TRUE(property.WriteData());
    EXPECT_EQ(QString::fromLatin1(property.signature.toHex().toUpper()), stored(QStringLiteral("HEX(Signature)"), 11));

    // Reading the row again forgets it; a copy carries it.
    BUILDING copy(property);
    EXPECT_EQ(property.signature, copy.signature);
    EXPECT_EQ(1, copy.signature_loaded);
    // If the flag stayed at 1 after a reload, the next save would write the old picture over
    // whatever the row holds by then.
    ASSERT_TRUE(CDBItem::GetItem(&property));
    EXPECT_EQ(0, property.signature_loaded);
    EXPECT_TRUE(property.signature.isEmpty());

    BUILDING noRow;
    noRow.SetDB(&session);
    // This object has a session but was given no ID, so there is no row to read and the call
    // reports failure.
    EXPECT_FALSE(noRow.GetSignature());
}

TEST_F(BuildingRecordTest, CopyKeepsItsOwnStateAndLastCharge)
{
    BUILDING source;
    source.PutName(QStringLiteral("Source"));
    source.accounts[QStringLiteral("bankid")] = 12;
    source.delete_state = -2;
    source.LastCharge = COleDateTime(2024, 1, 31, 0, 0, 0);
    BUILDING target;
    target.LastCharge = COleDateTime(2023, 5, 1, 0, 0, 0);
    target.accounts[QStringLiteral("nsfid")] = 4;
    // Assignment replaces the name and the whole accounts map, so nsfid disappears and is not
    // merged with bankid. The target keeps its own delete_state and LastCharge.
    target = source;
    EXPECT_EQ(QStringLiteral("Source"), target.name);
    EXPECT_EQ((std::map<QString, int>{{QStringLiteral("bankid"), 12}}), target.accounts);
    EXPECT_EQ(0, target.delete_state);
    EXPECT_EQ(COleDateTime(2023, 5, 1, 0, 0, 0), target.LastCharge);
    EXPECT_EQ(QStringLiteral("INVALID_COLUMN_TEXT"), target.GetColumnText(1));
}

// Of its company a property holds, reads and writes the ID alone.
TEST_F(BuildingRecordTest, TheCompanyTravelsByItsId)
{
    BUILDING property;
    property.SetDB(&session);
    property.PutID(-1);
    property.PutName(QStringLiteral("Company Court"));
    property.use_building_defaults = false;
    property.company.PutID(7);
    ASSERT_TRUE(property.WriteData());
    EXPECT_EQ(QStringLiteral("7"),
              db().value(QStringLiteral("SELECT companyid FROM buildings WHERE ID = %1").arg(property.ID)));

    // A second object is used so that the 7 can only have come from the row.
    BUILDING read;
    read.SetDB(&session);
    read.PutID(property.ID);
    ASSERT_TRUE(CDBItem::GetItem(&read));
    EXPECT_EQ(7, read.company.GetID());
    BUILDING copy(read);
    EXPECT_EQ(7, copy.company.GetID());
    // Resetting the copy also clears the company it holds, back to ID 0.
    copy.reset();
    EXPECT_EQ(0, copy.company.GetID());
}

// A reset empties the property but leaves its last charge run, the manager
// choice, the LMR settings and the rent-increase settings as they were.
TEST_F(BuildingRecordTest, ResetLeavesTheManagerChoiceLmrAndIncreaseSettings)
{
    // No session is set, so the reset is tested on the members alone.
    BUILDING b;
    b.PutName(QStringLiteral("Maple Court"));
    b.city = QStringLiteral("Ottawa");
    b.LastCharge = COleDateTime(2024, 1, 31, 0, 0, 0);
    b.use_default_manager = true;
    b.lmrincreasetype = 2;
    b.lmrincreaseamount = 1.5;
    b.lmrcreditaction = 3;
    b.increasepercent = 2.5;
    b.increaseround = 5;
    b.increaseroundhow = 1;
    b.decreasetype = 1;
    b.decreasepercent = 4;
    // This one is a state that the reset does clear, back to 0, unlike the settings above it.
    b.delete_state = -1;
    b.reset();
    EXPECT_TRUE(b.name.isEmpty());
    EXPECT_TRUE(b.city.isEmpty());
    EXPECT_EQ(0, b.delete_state);
    EXPECT_EQ(COleDateTime(2024, 1, 31, 0, 0, 0), b.LastCharge);
    EXPECT_TRUE(b.use_default_manager);
    EXPECT_EQ(2, b.lmrincreasetype);
    EXPECT_EQ(1.5, b.lmrincreaseamount);
    EXPECT_EQ(3, b.lmrcreditaction);
    EXPECT_EQ(2.5, b.increasepercent);
    EXPECT_EQ(5, b.increaseround);
    EXPECT_EQ(1, b.increaseroundhow);
    EXPECT_EQ(1, b.decreasetype);
    EXPECT_EQ(4, b.decreasepercent);
}

}  // namespace
