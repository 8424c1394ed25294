// The fields one tenancy gives a form: each field's road (the map, or
// straight into the file) and its value, for an N1 and the cases that change
// them: no unit name, no owner name, the signer's name, the increase month
// against today, the guideline, the office's notes, the N3 and the increase
// rules with a charge raised with the rent.

#include "modules/Pelmira/forms/fields_catalogue.h"
#include "modules/Pelmira/tests/legal_form_fixture.h"

#include <gtest/gtest.h>

namespace legal_form_test {

using pelmira::FieldMap;

// The direct fields in the order they came, each as name and value; a state
// as "/" and its name (a blank behind it when the line has one), the
// signature as "APRef" and the stamp's file.
class RecordedDirectFields : public pelmira::DirectFields {
public:
    // Appends and never replaces, so a field written twice is recorded as two values and fails a
    // comparison with a list of one.
    void addField(const QString& name, const QString& value) override { lines.push_back({name, value}); }
    void addState(const QString& name, const QByteArray& state, bool blankAfterState) override
    {
        // The blank is part of the recorded text: the state PL with a blank is "/PL ", while AGI
        // without one is "/AGI". An expected value has to match it exactly.
        lines.push_back({name, QLatin1Char('/') + QString::fromLatin1(state) + (blankAfterState ? " " : "")});
    }
    void addSignature(const QString& stampFileName) override
    {
        // The call carries no field name, so the recorder supplies button1; the tests look the
        // signature up under that name.
        lines.push_back({QStringLiteral("button1"), QLatin1String("APRef ") + stampFileName});
    }
    // Every value given to `name`, in order.
    QStringList values(const QString& name) const
    {
        // A field never written gives an empty list, while one written with an empty value gives a
        // list holding one empty string. The tests rely on the difference, as with N1_Note_Top,
        // which is written empty.
        QStringList found;
        for (const auto& [field, value] : lines)
            if (field == name)
                found << value;
        return found;
    }
    // Repeats and order are kept, so a test can compare the whole sequence and notice a line that
    // is added, lost or moved.
    QStringList names() const
    {
        QStringList found;
        for (const auto& line : lines)
            found << line.first;
        return found;
    }
    // A list and not a map, because the order of the lines and a repeated name both matter to the
    // tests. fill() empties it.
    std::vector<std::pair<QString, QString>> lines;
};

// The two roads are checked apart: Map says nothing about the direct lines, nor NotDirect about
// the map. A field that takes both roads needs two rows, as b12c96nflandlord_name has for the N1.
enum class Way { Map, Direct, NotInMap, NotDirect };

// The value is not looked at for NotInMap and NotDirect; those rows carry an empty text only to
// fill the place.
struct Expected {
    const char* field;
    Way way;
    const char* value;
};

// A test changes the database rows or the session's options first, calls fill(), and then lists
// the fields its change touches. Fields it does not list go unchecked, so the long N1 test is the
// one that pins down the ordinary values.
class FieldsCatalogueTest : public LegalFormFixture {
protected:
    // Fills the catalogue for the fixture's tenancy as `form` on `today`.
    pelmira::FormFieldOutcome fill(int form = kN1, const COleDateTime& today = day(2014, 3, 15),
                                   const QString& stamp = QString())
    {
        // The filling leaves a value already in the map alone and the recorder only appends, so
        // without clearing both a second fill() in the same test would show the results of the
        // first.
        fields.clear();
        direct.lines.clear();
        pelmira::FormFieldInput input;
        input.session = &session;
        // Read again on every call, which is how an UPDATE made between two fills reaches the
        // second one.
        input.tenancy = tenancy(form, today);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns an outcome.
        EXPECT_FALSE(input.tenancy.IsEmpty());
        // The form's name comes from the tenancy's row and not from the number passed in, so that
        // row has to be read first.
        input.formName = input.tenancy("legal_name").str();
        input.today = today;
        // Handed over as finished text; the tenant's name and the first line of the address block
        // are expected to repeat it unchanged.
        input.occupants = QStringLiteral("Jane Doe, John Doe");
        input.stampFileName = stamp;
        return pelmira::fillFormFields(input, fields, direct);
    }

    // The first missing map field ends this function through ASSERT, so the rows after it are not
    // checked, but the calling test carries on.
    void expectFields(std::initializer_list<Expected> expected)
    {
        for (const Expected& e : expected) {
            const QString name = QString::fromUtf8(e.field);
            const QString value = QString::fromUtf8(e.value);
            SCOPED_TRACE(e.field);
            switch (e.way) {
            case Way::Map:
                // The count comes first because at() throws for a missing key, which would hide
                // the name of the field behind an exception.
                ASSERT_EQ(1u, fields.count(name));
                EXPECT_EQ(value, fields.at(name));
                break;
            // Comparing with a list of one asks for exactly one line of that name, so a value
            // written twice fails even when both are right.
            case Way::Direct: EXPECT_EQ(QStringList{value}, direct.values(name)); break;
            // The message is built only when the check fails, and then the key is there, so the
            // operator[] does not add an entry to the map.
            case Way::NotInMap: EXPECT_EQ(0u, fields.count(name)) << fields[name].toStdString(); break;
            case Way::NotDirect: EXPECT_EQ(QStringList(), direct.values(name)); break;
            }
        }
    }

    FieldMap fields;
    RecordedDirectFields direct;
};

// The base case that the later tests depart from: a rent of 1000.00 raised by 2.5 % to 1025.00, so
// the increase is 25.00. With no parking or other charge, basic_rent alone makes up the new
// amount.
TEST_F(FieldsCatalogueTest, AnN1GivesEachFieldItsValueOnItsRoad)
{
    // The only fill in these tests that passes a stamp file; its name has to come back in the
    // signature's line.
    const pelmira::FormFieldOutcome outcome = fill(kN1, day(2014, 3, 15), QStringLiteral("stampabcde.pdf"));
    // The outcome gives the old total as a number; old_amount below is the same 1000 written with
    // two decimals.
    EXPECT_DOUBLE_EQ(1000.0, outcome.oldTotal);
    EXPECT_EQ(2, outcome.leaseParties);
    // One source value can be laid out in several ways, each fixed to its field: the landlord's
    // phone is (416)555-1234, 416 555 1234 or 4165551234, and the unit's postal code M5V2T6 is
    // also M5V 2T6 or split into M5V and 2T6. The unit's name stands before the street with a
    // dash, so unit 12 at 345 king st w becomes 12-345 king st w.
    expectFields({
        {"b12c96nmtenant_name_address", Way::Map, "Jane Doe, John Doe\n12-345 king st w\nToronto, Ontario M5V2T6"},
        {"b12c96nmlandlord_name_address", Way::Map, "Harbour Homes\n12-88 Queen St E\nToronto, Ontario M5C1A1"},
        {"landlord_address", Way::Map, "12-88 Queen St E, Toronto, Ontario M5C1A1"},
        {"b12c96nmrental_unit_address", Way::Map, "12-345 king st w, Toronto, Ontario M5V2T6"},
        // The landlord's name goes both roads.
        {"b12c96nflandlord_name", Way::Map, "Harbour Homes"},
        {"b12c96nflandlord_name", Way::Direct, "Harbour Homes"},
        {"b12c96nfP1_first_name", Way::Map, "Harbour Homes"},
        {"landlord_last_name", Way::Map, "Harbour Homes"},
        {"b12c96nftenant_name", Way::Map, "Jane Doe, John Doe"},
        {"b12c96nfap_name", Way::Map, "Mary Ann Smith"},
        {"b12c96nfsignature_title", Way::Map, "Manager"},
        {"b12c96nfdate_signed", Way::Map, "15/03/2014"},
        {"b12c96nmsignature_date", Way::Map, "15/03/2014"},
        {"day_text", Way::Map, "15"},
        {"month_text", Way::Map, "March"},
        {"year_short_text", Way::Map, "14"},
        {"b12c96nfap_phone_number", Way::Map, "(416)555-1234"},
        // Signed by the landlord (agent 0): no agent's boxes.
        {"b12c96nfsigned_by", Way::Direct, "/PL "},
        {"b12c96nmagent_name", Way::NotDirect, ""},
        {"b12c96nmagent_prov", Way::NotInMap, ""},
        {"button1", Way::Direct, "APRef stampabcde.pdf"},
        // "Mary Ann Smith": the last blank splits; the last name has a blank behind it.
        {"b12c96nfap_first_name", Way::Direct, "Mary Ann"},
        {"b12c96nfpersonnel_first_name", Way::Direct, "Mary Ann"},
        {"b12c96nfap_last_name", Way::Direct, "Smith "},
        {"b12c96nfpersonnel_last_name", Way::Direct, "Smith "},
        {"b12c96nfP1_last_name", Way::NotDirect, ""},
        {"b12c96nfeffective_date_incr", Way::Direct, "1 June 2014"},
        {"start-day", Way::Map, "1"},
        {"start-month", Way::Map, "June"},
        {"start-year", Way::Map, "2014"},
        // No last increase: the start of the tenancy instead.
        {"last-increase-day", Way::NotInMap, ""},
        {"rent-est-day", Way::Map, "1"},
        {"rent-est-month", Way::Map, "May"},
        {"rent-est-year", Way::Map, "2010"},
        {"b12c96nfamount_increase", Way::Direct, "1025.00"},
        {"b12c96nmamount_increase", Way::Direct, "1025.00"},
        {"old_amount", Way::Direct, "1000.00"},
        {"b12c96n3mamount_increase", Way::NotDirect, ""},
        {"b12c96nmcare_amt_increase", Way::NotDirect, ""},
        {"b12c96nfamt_increase_per", Way::Direct, "Month"},
        {"b12c96nmamt_increase_per", Way::Direct, "Month"},
        {"b12c96nfex_amount_increase", Way::Direct, "25.00"},
        {"b12c96nmex_amount_increase", Way::Direct, "25.00"},
        // 2.5 % against the guideline of 2.5 %: within it.
        {"b12c96nfn1_reason", Way::Direct, "/LGI "},
        {"b12c96nfn1_reason_agi", Way::NotDirect, ""},
        {"b12c96nfex_amt_increase_per", Way::Direct, "Month"},
        {"basic_rent", Way::Direct, "1025.00"},
        {"indoor_parking", Way::Direct, "0.00"},
        {"other_rent", Way::Direct, "0.00"},
        {"N1_Note_Top", Way::Direct, ""},
        {"N1_Note_Bottom", Way::Direct, ""},
        {"landlord_first_name", Way::Map, "Harbour Homes"},
        {"landlord_unit", Way::Map, "12"},
        {"landlord_street_address", Way::Map, "88 QUEEN ST E"},
        {"landlord_street_number", Way::Map, "88"},
        {"landlord_street_no_number", Way::Map, "QUEEN ST E"},
        {"landlord_day_phone", Way::Map, "416 555 1234"},
        {"landlord_evg_phone", Way::Map, "416 555 1234"},
        {"b12c96nfP1_fax", Way::Map, "416 555 9999"},
        {"landlord_province", Way::Map, "Ontario"},
        {"short_landlord_province", Way::Map, "ON"},
        {"landlord_city", Way::Map, "Toronto"},
        {"landlord_postal", Way::Map, "M5C1A1"},
        {"b12c96nfP1_unit_no", Way::Map, "12"},
        {"b12c96nfP1_st_address", Way::Map, "88 QUEEN ST E"},
        {"b12c96nfP1_day_phone", Way::Map, "4165551234"},
        {"b12c96nfP1_evg_phone", Way::Map, "4165551234"},
        {"b12c96nfP1_prov", Way::Map, "Ontario"},
        {"ownerprov_short", Way::Map, "ON"},
        {"b12c96nfP1_city", Way::Map, "Toronto"},
        {"b12c96nfP1_postal", Way::Map, "M5C1A1"},
        {"b12c96nforg_unit_no", Way::Map, "12"},
        {"b12c96nforg_name", Way::Map, "Harbour Homes"},
        {"b12c96nforg_prov", Way::Map, "Ontario"},
        {"b12c96nforg_address", Way::Map, "88 QUEEN ST E"},
        {"b12c96nforg_city", Way::Map, "Toronto"},
        {"b12c96nforg_postal", Way::Map, "M5C1A1"},
        {"b12c96nfpersonnel_email", Way::Map, "office@harbour.example"},
        {"b12c96nfpersonnel_phone", Way::Map, "4165551234"},
        {"b12c96nfpersonnel_fax_number", Way::Map, "4165559999"},
        {"b12c96nfP1_email", Way::Map, "office@harbour.example"},
        {"b12c96nmstreet_addr", Way::Map, "345 king st w"},
        {"b12c96nmmunicipality", Way::Map, "Toronto"},
        {"b12c96nmpostal_code", Way::Map, "M5V2T6"},
        {"b12c96nmunit_no", Way::Map, "12"},
        // "345 king st w": W is no direction, ST is accepted before a one-letter word.
        {"unit_street_no", Way::Map, "345"},
        {"b12c96nfapp_street_no", Way::Map, "345"},
        {"unit_street_direction", Way::Map, ""},
        {"b12c96nfapp_street_direction", Way::Map, ""},
        {"unit_street_label", Way::Map, "STREET"},
        {"b12c96nfapp_street_label", Way::Map, "STREET"},
        {"unit_street_name", Way::Map, "KING W"},
        {"b12c96nfapp_street_name", Way::Map, "KING W"},
        {"unit_city", Way::Map, "Toronto"},
        {"b12c96nfapp_city", Way::Map, "Toronto"},
        {"unit_province", Way::Map, "Ontario"},
        {"b12c96nfapp_province", Way::Map, "Ontario"},
        {"unit_postal", Way::Map, "M5V 2T6"},
        {"b12c96nfapp_postal_code_1", Way::Map, "M5V"},
        {"b12c96nfapp_postal_code_2", Way::Map, "2T6"},
        {"unit_unit_no", Way::Map, "12"},
        {"b12c96nfapp_unit_no", Way::Map, "12"},
        {"b12c96nfl1_Choice_Arrear", Way::Map, "1"},
        // The primary occupant is the first party.
        {"b12c96nfP2_first_name", Way::Map, "Jane"},
        {"b12c96nfP2_last_name", Way::Map, "Doe"},
        {"b12c96nfP2_day_phone", Way::Map, "416 555 0001"},
        {"b12c96nfP2_evg_phone", Way::Map, "416 555 0002"},
        {"b12c96nfP2_fax", Way::Map, ""},
        {"b12c96nfP2_email", Way::Map, "jane@example.com"},
        {"b12c96nfP2_2_first_name", Way::Map, "John"},
        {"b12c96nfP2_2_day_phone", Way::Map, "416 555 0003"},
        {"b12c96nfP2_2_evg_phone", Way::Map, ""},
    });
    // The direct lines in the order the form's file takes them.
    EXPECT_EQ((QStringList{"b12c96nflandlord_name",
                           "b12c96nfsigned_by",
                           "button1",
                           "b12c96nfap_first_name",
                           "b12c96nfpersonnel_first_name",
                           "b12c96nfap_last_name",
                           "b12c96nfpersonnel_last_name",
                           "b12c96nfeffective_date_incr",
                           "b12c96nfamount_increase",
                           "b12c96nmamount_increase",
                           "old_amount",
                           "b12c96nfamt_increase_per",
                           "b12c96nmamt_increase_per",
                           "b12c96nfex_amount_increase",
                           "b12c96nmex_amount_increase",
                           "b12c96nfn1_reason",
                           "b12c96nfex_amt_increase_per",
                           "b12c96nmex_amt_increase_per",
                           "basic_rent",
                           "indoor_parking",
                           "other_rent",
                           "N1_Note_Top",
                           "N1_Note",
                           "N1_Note_Bottom"}),
              direct.names());
}

TEST_F(FieldsCatalogueTest, AUnitWithoutANameHasNoDash)
{
    // The 12 is now a street number and not the unit's name. The unit's box has to stay empty,
    // which shows that its value is not cut from the front of the address.
    sql(QStringLiteral("UPDATE apts SET unit_name = '', Address = '12 MAIN ST' WHERE ID = 10"));
    fill();
    expectFields({
        {"b12c96nmtenant_name_address", Way::Map, "Jane Doe, John Doe\n12 MAIN ST\nToronto, Ontario M5V2T6"},
        {"b12c96nmrental_unit_address", Way::Map, "12 MAIN ST, Toronto, Ontario M5V2T6"},
        {"unit_unit_no", Way::Map, ""},
    });
}

TEST_F(FieldsCatalogueTest, WithoutAnOwnerNameTheSignerTakesTheLandlordsOwnBoxes)
{
    // The emptied name moves the signer: his first and last names leave the personnel boxes for
    // the P1 boxes, the organisation's boxes disappear, and the address block opens with the
    // signer's full name.
    sql(QStringLiteral("UPDATE buildings SET OwnerName = '' WHERE ID = 1"));
    fill(kN1);
    expectFields({
        {"b12c96nmlandlord_name_address", Way::Map, "Mary Ann Smith\n12-88 Queen St E\nToronto, Ontario M5C1A1"},
        {"b12c96nfP1_first_name", Way::NotInMap, ""},
        {"b12c96nfP1_first_name", Way::Direct, "Mary Ann"},
        {"b12c96nfP1_last_name", Way::Direct, "Smith "},
        {"b12c96nfpersonnel_first_name", Way::NotDirect, ""},
        {"b12c96nfpersonnel_last_name", Way::NotDirect, ""},
        {"b12c96nforg_name", Way::NotInMap, ""},
        {"b12c96nforg_address", Way::NotInMap, ""},
        {"b12c96nfpersonnel_email", Way::NotInMap, ""},
        {"b12c96nfpersonnel_fax_number", Way::NotInMap, ""},
    });

    // The N4 has the owner's boxes whatever the owner's name.
    fill(kN4);
    // An empty value in the map is not a missing one: Way::Map asks that the key exist, so
    // b12c96nfP1_first_name is "" for the N4 where the N1 above had no entry at all.
    expectFields({
        {"b12c96nfP1_first_name", Way::Map, ""},
        {"b12c96nfpersonnel_first_name", Way::Direct, "Mary Ann"},
        {"b12c96nfP1_last_name", Way::NotDirect, ""},
        {"b12c96nforg_name", Way::Map, ""},
        {"b12c96nfpersonnel_email", Way::Map, "office@harbour.example"},
        // Only the N1 groups the phone.
        {"b12c96nfap_phone_number", Way::Map, "4165551234"},
    });
}

TEST_F(FieldsCatalogueTest, ASignerOfOneWordHasOnlyALastName)
{
    // There is no blank to split at, so the whole word becomes the last name. The first name's
    // line is still written, with an empty value.
    sql(QStringLiteral("UPDATE buildings SET NameOfSigner = 'Smith' WHERE ID = 1"));
    fill();
    expectFields({
        {"b12c96nfap_first_name", Way::Direct, ""},
        {"b12c96nfap_last_name", Way::Direct, "Smith "},
    });

    // No signer: none of the signer's lines.
    sql(QStringLiteral("UPDATE buildings SET NameOfSigner = '' WHERE ID = 1"));
    fill();
    // The direct lines are gone altogether, while b12c96nfap_name stays in the map with an empty
    // value, so the two roads treat a missing signer differently.
    expectFields({
        {"b12c96nfap_first_name", Way::NotDirect, ""},
        {"b12c96nfap_last_name", Way::NotDirect, ""},
        {"b12c96nfap_name", Way::Map, ""},
    });
}

TEST_F(FieldsCatalogueTest, TheIncreaseMonthComesThisYearUntilItHasCome)
{
    // The day of the month plays no part: 31 May still gives 1 June of the same year, the day
    // after, while 20 June is already in the increase month and gives June of 2015.
    const struct {
        COleDateTime today;
        const char* effective;
        const char* year;
    } cases[] = {
        {day(2014, 3, 15), "1 June 2014", "2014"},
        {day(2014, 6, 20), "1 June 2015", "2015"},  // the increase month itself
        {day(2014, 5, 31), "1 June 2014", "2014"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effective);
        fill(kN1, c.today);
        expectFields({
            {"b12c96nfeffective_date_incr", Way::Direct, c.effective},
            {"start-year", Way::Map, c.year},
            {"start-month", Way::Map, "June"},
        });
    }
}

TEST_F(FieldsCatalogueTest, AnIncreaseAboveTheGuidelineIsAnApplication)
{
    // The percent is the bound that the tenancy's 2.5 % rise is held against. At 2.5 the rise
    // equals it and counts as within; at 2.0 the rise of 25.00 passes the 20.00 allowed on 1000,
    // and a second line, /APR, is expected.
    const struct {
        const char* percent;
        const char* reason;
        QStringList agi;
    } cases[] = {
        {"2.5", "/LGI ", {}},
        {"2.0", "/AGI", {"/APR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        sql(QStringLiteral("UPDATE buildings SET IncreasePercent = %1 WHERE ID = 1").arg(QLatin1String(c.percent)));
        fill();
        EXPECT_EQ(QStringList{QString::fromLatin1(c.reason)}, direct.values(QStringLiteral("b12c96nfn1_reason")));
        // For the first case the list is empty, which asks that the field not be written at all
        // and not merely be blank.
        EXPECT_EQ(c.agi, direct.values(QStringLiteral("b12c96nfn1_reason_agi")));
        // The new rent is the same under both percents, so the update moves only the bound and not
        // the tenancy's own rise.
        EXPECT_EQ(QStringList{"1025.00"}, direct.values(QStringLiteral("basic_rent")));
    }
}

TEST_F(FieldsCatalogueTest, TheOfficesNotesTakeTheTenancysValues)
{
    // Increase type 1 adds a fixed amount, so 950 goes up by 30 to 980. The note then shows a
    // credit of 950.00, a new one of 980.00 and a difference of 30.00.
    sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = 950, RentIncreaseType = 1, RentIncreaseAmount = 30 "
                       "WHERE ID = 20"));
    // The rows are numbered from 0 and the placeholders from 1: recordid 0 is Building Custom 1,
    // and recordid 1 is Building Custom 2.
    sql(QStringLiteral("INSERT INTO custom_fields (recordtype, recordid2, recordid, value) VALUES (7, 1, 0, 'Gate "
                       "code 12'), (7, 1, 1, 'Office hours 9-5')"));
    // The option holds a backslash followed by an n, two characters, and the expected note has a
    // real line break in that place. The placeholder cut by the end of the source line is whole
    // again once the compiler joins the two literals.
    session.options[QStringLiteral("n1_bottom_note")] = QStringLiteral(
        "Credit: <<[LMR Credit]>>\\nNew: <<[New LMR Credit]>> (+<<[LMR Difference]>>) for <<[Unit "
        "Name]>>, <<[Manager Name]>>");
    // Building Custom 1 stands here twice because every occurrence has to be replaced, not just
    // the first. This one option fills both N1_Note_Top and N1_Note, and Manager Name gives the
    // landlord's name, not the signer's.
    session.options[QStringLiteral("n1_note")] = QStringLiteral(
        "<<[Manager Name]>> of <<[Building Name]>>: <<[Building Custom 1]>>, <<[Building Custom 2]>>, "
        "<<[Building Custom 1]>>");
    fill();
    expectFields({
        {"N1_Note_Bottom", Way::Direct, "Credit: 950.00\nNew: 980.00 (+30.00) for 12, Harbour Homes"},
        {"N1_Note_Top", Way::Direct, "Harbour Homes of Maple Court: Gate code 12, Office hours 9-5, Gate code 12"},
        {"N1_Note", Way::Direct, "Harbour Homes of Maple Court: Gate code 12, Office hours 9-5, Gate code 12"},
    });

    // A new rent that does not pass the credit keeps the credit.
    sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 990 WHERE ID = 20"));
    fill();
    // The raised 980 stays below the credit of 990, so the new credit is 990 too and the
    // difference is 0.00, not -10.00.
    expectFields({{"N1_Note_Bottom", Way::Direct, "Credit: 990.00\nNew: 990.00 (+0.00) for 12, Harbour Homes"}});
}

// The N1 test asks that neither of these lines be written, so the pair shows that they belong to
// the form and not to the tenancy. The amounts differ, which makes a swap of the two visible.
TEST_F(FieldsCatalogueTest, TheN3HasItsOwnTwoAmounts)
{
    fill(kN3);
    expectFields({
        {"b12c96n3mamount_increase", Way::Direct, "512.50"},
        {"b12c96nmcare_amt_increase", Way::Direct, "515.00"},
    });
}

TEST_F(FieldsCatalogueTest, EachIncreaseRuleRaisesItsOwnPartAndTheChargesRaisedWithTheRent)
{
    // Parking 100 raised by the property's default (2.5 %, in steps of 5 up);
    // other 40 by a fixed 10; a charge raised with the rent by 10 %, and one
    // that is not.
    sql(QStringLiteral("UPDATE buildings SET IncreaseRound = 5, IncreaseRoundHow = 2 WHERE ID = 1"));
    // The types are 1 for a fixed amount and 2 for the property's default. Parking of 100 at 2.5 %
    // is 102.50, taken up to the next 5 as 105, while the other charge goes from 40 to 50.
    sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 100, ParkingIncreaseType = 2, ExtraCharge = 40, "
                       "OtherIncreaseType = 1, OtherIncreaseAmount = 10 WHERE ID = 20"));
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name, OnIncrease) VALUES (1, 'Locker', 1), (2, 'Cable', 0)"));
    // Two of these rows must stay out of the sums: Cable is not raised with the rent, and the
    // locker of 70 belongs to tenancy 21. Counting the first would make the old total 1220,
    // counting the second 1260. Type 0 is a percentage, so the locker of 50 at 10 becomes 55.
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Name, Amount, IncreaseType, IncreaseAmount) "
                       "VALUES (20, 1, 'Locker', 50, 0, 10), (20, 2, 'Cable', 30, 0, 10), (21, 1, 'Locker', 70, 0, "
                       "10)"));
    const pelmira::FormFieldOutcome outcome = fill();
    // Old: 1000 + 100 + 40 + 50; new: 1025 + 105 + 50 + 55.
    EXPECT_DOUBLE_EQ(1190.0, outcome.oldTotal);
    // The increase is the difference of the two totals, 1235 - 1190 = 45: 25 on the rent, 5 on
    // parking, 10 on the other charge and 5 on the locker. The locker has no line of its own among
    // these, so it shows only in the totals.
    expectFields({
        {"basic_rent", Way::Direct, "1025.00"},
        {"indoor_parking", Way::Direct, "105.00"},
        {"other_rent", Way::Direct, "50.00"},
        {"old_amount", Way::Direct, "1190.00"},
        {"b12c96nfamount_increase", Way::Direct, "1235.00"},
        {"b12c96nfex_amount_increase", Way::Direct, "45.00"},
    });

    // The charge by the property's default.
    sql(QStringLiteral("UPDATE chargetenant SET IncreaseType = 2 WHERE ChargeID = 1"));
    // The total stays 1235.00 because the percentage rule and the rounded default both bring 50 to
    // 55; the fill without rounding further down tells the two rules apart.
    fill();
    // 50 raised 2.5 % is 51.25, up to the next 5: 55.
    expectFields({{"b12c96nfamount_increase", Way::Direct, "1235.00"}});
    // IncreaseRoundHow stays at 2, so a step of 0 has to switch the rounding off by itself.
    // Parking then keeps its 102.50 and the locker its 51.25.
    sql(QStringLiteral("UPDATE buildings SET IncreaseRound = 0 WHERE ID = 1"));
    fill();
    // 1025 + 102.50 + 50 + 51.25.
    expectFields({{"b12c96nfamount_increase", Way::Direct, "1228.75"}, {"indoor_parking", Way::Direct, "102.50"}});
}

TEST_F(FieldsCatalogueTest, ALastIncreaseDateComesBeforeTheStart)
{
    // The last increase and the start of the tenancy exclude each other: once this date is set,
    // the three last-increase fields take its parts and rent-est-day leaves the map.
    sql(QStringLiteral("UPDATE tenantinfo SET LastIncreaseDate = '2013-06-01' WHERE ID = 20"));
    fill();
    expectFields({
        {"last-increase-day", Way::Map, "1"},
        {"last-increase-month", Way::Map, "June"},
        {"last-increase-year", Way::Map, "2013"},
        {"rent-est-day", Way::NotInMap, ""},
    });
}

TEST_F(FieldsCatalogueTest, AnAgentSignsWithTheAgentsBoxes)
{
    // The agent flag changes the state from /PL to /RA and opens the agent's boxes. The province
    // alone goes through the map while the others are direct lines, and the agent's name is
    // expected with a blank on either side.
    sql(QStringLiteral("UPDATE buildings SET agent = 1 WHERE ID = 1"));
    fill();
    expectFields({
        {"b12c96nfsigned_by", Way::Direct, "/RA "},
        {"b12c96nmagent_name", Way::Direct, " Mary Ann Smith "},
        {"b12c96nmcompany_name", Way::Direct, "Harbour Homes"},
        {"b12c96nfagent_phone", Way::Direct, "416 555 1234"},
        {"b12c96nmagent_mailing_address", Way::Direct, "12-88 Queen St E"},
        {"b12c96nmagent_city", Way::Direct, "Toronto"},
        {"b12c96nmagent_postal_code", Way::Direct, "M5C1A1"},
        {"b12c96nmagent_prov", Way::Map, "Ontario"},
        {"button1", Way::NotDirect, ""},
    });
}

TEST_F(FieldsCatalogueTest, AStreetNumberLongerThanItsBoxKeepsItsStart)
{
    // The number has 23 digits and its box takes 19, so the last four are dropped. Name and label
    // still come out as MAIN and STREET, so the cut touches only the number's box.
    sql(QStringLiteral("UPDATE apts SET Address = '12345678901234567890123 Main St' WHERE ID = 10"));
    fill();
    expectFields({
        {"unit_street_no", Way::Map, "1234567890123456789"},
        {"unit_street_name", Way::Map, "MAIN"},
        {"unit_street_label", Way::Map, "STREET"},
    });
}

TEST_F(FieldsCatalogueTest, AValueAlreadyInTheMapStays)
{
    // The filling is called directly in this test because fill() would clear the map and lose this
    // value.
    fields[QStringLiteral("landlord_city")] = QStringLiteral("Kept");
    pelmira::FormFieldInput input;
    input.session = &session;
    input.tenancy = tenancy(kN1, day(2014, 3, 15));
    input.formName = QStringLiteral("N1");
    input.today = day(2014, 3, 15);
    pelmira::fillFormFields(input, fields, direct);
    EXPECT_EQ(QStringLiteral("Kept"), fields.at(QStringLiteral("landlord_city")));
    // The same city reaches a second field that was still free, so the rule holds for each name by
    // itself and a kept value does not spread.
    EXPECT_EQ(QStringLiteral("Toronto"), fields.at(QStringLiteral("b12c96nfP1_city")));
}

TEST_F(FieldsCatalogueTest, TheTenancysLedgerIsSummedUpToTheFillingsToday)
{
    // One row lies before the first reading date and one after it, so the two dates have to give
    // different sums.
    sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Date, Code, Amount) VALUES (20, '2014-03-01', 4, 1000), "
                       "(20, '2014-04-01', 4, 500)"));
    // The stored balance covers both rows, 1000 + 500, as the books would have it.
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 1500 WHERE ID = 20"));
    // No form is filled here: the limit by date is already in the tenancy's row. On 15 March the
    // April charge is still to come, so 1000 is expected in place of the stored 1500.
    EXPECT_DOUBLE_EQ(1000.0, tenancy(kN1, day(2014, 3, 15))("Balance").doubleVal());
    // A row dated on today itself counts, so the 500 of 1 April is in the sum on that day.
    EXPECT_DOUBLE_EQ(1500.0, tenancy(kN1, day(2014, 4, 1))("Balance").doubleVal());
}

// A plain TEST, as the function works on a map alone and needs no database.
TEST(FieldValuesTest, OnlyTheLettersAToZAreUppercased)
{
    FieldMap fields{{QStringLiteral("a"), QStringLiteral("rue de l'église 5e, apt. b")}, {QStringLiteral("b"), ""}};
    // Changes the values in place. QString's toUpper() would also turn the é into É, but the
    // expected text keeps it small between capitals; digits and punctuation stay as they are.
    pelmira::uppercaseFieldValues(fields);
    EXPECT_EQ(QStringLiteral("RUE DE L'éGLISE 5E, APT. B"), fields.at(QStringLiteral("a")));
    // An empty value stays empty; QString() compares equal to an empty text, so a null and an
    // empty string both pass.
    EXPECT_EQ(QString(), fields.at(QStringLiteral("b")));
}

}  // namespace legal_form_test
