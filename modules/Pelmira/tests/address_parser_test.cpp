/*
 * Checks the address splitters and the phone and postal code formatters against tables of inputs
 * and expected texts. A splitter takes its part out of the string passed by reference and returns
 * it, so both the returned part and the remaining address are compared. One test chains splitters
 * on a single string, where each works on what the one before it left.
 */
#include "modules/Pelmira/forms/address_parser.h"

#include <gtest/gtest.h>

namespace {

using Split = QString (*)(QString&);

// One call and its two results: "12-345 King Street West" returns "12" and leaves "345 KING STREET
// WEST". An empty part means nothing was found.
struct SplitCase {
    const char* what;
    Split split;
    const char* address;
    const char* part;  // what the function returns
    const char* rest;  // the address it leaves
};

TEST(AddressParserTest, SplitsAsTheFormsNeed)
{
    // The direction and type inputs are in upper case already, as the unit and number splitters
    // leave them. Neighbouring rows mark limits: a single letter behind the type is skipped and
    // kept, so "KING ST W" leaves "KING W", but a longer word such as NORTHWAY prevents the match.
    // PARKWAY must come back whole, not as the WAY it ends in.
    const SplitCase cases[] = {
        // Unit.
        {"dash before the first blank", pelmira::SplitUnit, "12-345 King Street West", "12", "345 KING STREET WEST"},
        {"dash after the first blank is no unit", pelmira::SplitUnit, "345 Saint-Jean St", "", "345 SAINT-JEAN ST"},
        {"keyword with a period", pelmira::SplitUnit, "100 MAIN ST APT. 5", "5", "100 MAIN ST"},
        {"number sign, words after it", pelmira::SplitUnit, "100 KING ST #12 EAST", "12", "100 KING ST EAST"},
        {"UNIT, words after it", pelmira::SplitUnit, "100 KING ST UNIT 12 EAST", "12", "100 KING ST EAST"},
        {"lower case is uppercased", pelmira::SplitUnit, "345 king st w suite 7b", "7B", "345 KING ST W"},
        {"APARTMENT before APT", pelmira::SplitUnit, "9 ELM AVE APARTMENT 3", "3", "9 ELM AVE"},
        {"keyword inside a word is no unit", pelmira::SplitUnit, "100 UNITED WAY", "", "100 UNITED WAY"},
        {"period and no blank before the unit", pelmira::SplitUnit, "100 MAIN ST APT.5", "5", "100 MAIN ST"},
        {"blank behind the number sign", pelmira::SplitUnit, "100 MAIN ST # 12", "12", "100 MAIN ST"},
        {"no unit", pelmira::SplitUnit, "345 King St W", "", "345 KING ST W"},
        // Street number.
        {"first word", pelmira::SplitStreetNumber, "345 King St W", "345", "KING ST W"},
        {"only a-z uppercased", pelmira::SplitStreetNumber, "12 rue de l'église", "12", "RUE DE L'éGLISE"},
        {"no blank", pelmira::SplitStreetNumber, "Main", "", "MAIN"},
        // Direction.
        {"full name of two words", pelmira::SplitStreetDirection, "KING ST NORTH EAST", "NE", "KING ST"},
        {"short form with a period", pelmira::SplitStreetDirection, "KING ST NE.", "NE", "KING ST"},
        {"full name of one word", pelmira::SplitStreetDirection, "KING ST EAST", "EAST", "KING ST"},
        {"NE followed by a letter", pelmira::SplitStreetDirection, "QUEEN ST NEW", "", "QUEEN ST NEW"},
        {"a single letter is no direction", pelmira::SplitStreetDirection, "KING ST W", "", "KING ST W"},
        // Street type.
        {"short form, a single letter after it", pelmira::SplitStreetType, "KING ST W", "STREET", "KING W"},
        {"short form with a period", pelmira::SplitStreetType, "KING ST. W", "STREET", "KING W"},
        {"full name, a single letter after it", pelmira::SplitStreetType, "KING STREET E", "STREET", "KING E"},
        {"further word after the type", pelmira::SplitStreetType, "MAIN STREET NORTHWAY", "", "MAIN STREET NORTHWAY"},
        {"AVE is Avenue", pelmira::SplitStreetType, "KING AVE", "AVENUE", "KING"},
        {"AV is the French Avenue", pelmira::SplitStreetType, "KING AV", "AVENUE (FRENCH)", "KING"},
        {"full name at the end", pelmira::SplitStreetType, "A LONG NAME COURT", "COURT", "A LONG NAME"},
        {"a type inside a word is not taken", pelmira::SplitStreetType, "KING PARKWAY", "PARKWAY", "KING"},
        {"no type", pelmira::SplitStreetType, "THE KINGSWAY", "", "THE KINGSWAY"},
    };
    for (const auto& c : cases) {
        // The literals are read as UTF-8, so that the accented letter arrives as one character and
        // can be seen to stay in lower case.
        QString address = QString::fromUtf8(c.address);
        // This call changes the address, so the remainder can be compared only afterwards. The
        // case's description names the failing row, and the loop goes on to the others.
        EXPECT_EQ(c.split(address), QString::fromUtf8(c.part)) << c.what;
        EXPECT_EQ(address, QString::fromUtf8(c.rest)) << c.what;
    }
}

// The rental unit's road: number, the rest uppercased, direction, then type.
TEST(AddressParserTest, UnitAddressInItsParts)
{
    QString street = "345 King St W";
    const QString number = pelmira::SplitStreetNumber(street);
    EXPECT_EQ(number, "345");
    EXPECT_EQ(street, "KING ST W");
    // A lone W is not taken as a direction and stays in the street. The type is then found in
    // front of it, turning "KING ST W" into "KING W".
    EXPECT_EQ(pelmira::SplitStreetDirection(street), "");
    EXPECT_EQ(pelmira::SplitStreetType(street), "STREET");
    EXPECT_EQ(street, "KING W");
}

// Formatters take their text by value, so only the returned string needs checking.
struct FormatCase {
    QString (*format)(QString);
    const char* in;
    const char* out;
};

TEST(AddressParserTest, PhonesAndPostalCodesInGroups)
{
    // Phone digits stay whole up to three, split after the third up to seven, and form groups of
    // three, three and the rest from eight on: "61355501" gives "613 555 01". Digits past the
    // tenth are dropped. A postal code gets its blank only when a fourth character follows, so
    // "M5V" gains no trailing blank.
    const FormatCase cases[] = {
        {pelmira::FormatPhoneForForm, "", ""},
        {pelmira::FormatPhoneForForm, "613", "613"},
        {pelmira::FormatPhoneForForm, "5550", "555 0"},
        {pelmira::FormatPhoneForForm, "5550199", "555 0199"},
        {pelmira::FormatPhoneForForm, "61355501", "613 555 01"},
        {pelmira::FormatPhoneForForm, "6135550199", "613 555 0199"},
        {pelmira::FormatPhoneForForm, "613555019912", "613 555 0199"},
        {pelmira::FormatPostalForForm, "M5V1A1", "M5V 1A1"},
        {pelmira::FormatPostalForForm, "M5V", "M5V"},
        {pelmira::FormatPostalForForm, "K1A", "K1A"},
        {pelmira::FormatPostalForForm, "K1A0", "K1A 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
