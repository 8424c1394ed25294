#include "core/util/phone.h"

#include <gtest/gtest.h>

namespace {

struct PhoneCase {
    const char* in;
    const char* out;
};

TEST(ToProperPhone, DisplayForm)
{
    const PhoneCase cases[] = {
        {"6135550199", "(613) 555-0199 "},
        {"6135550199123", "(613) 555-0199 123"},
        {"(613) 555-0199", "(613) 555-0199"},  // already formatted
        {"(613) 555-0199 123", "(613) 555-0199 123"},
        {"1234567890", "(123) 456-7890 "},  // ten digits are cut wherever they start
        {"555019", "555019"},               // too short
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toProperPhone(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// However a ten-digit number is typed, it shows as its digits alone do.
TEST(ToProperPhone, EveryWayOfTypingATenDigitNumber)
{
    const PhoneCase cases[] = {
        {"4165550101", "(416) 555-0101 "},
        {"416-555-0101", "(416) 555-0101 "},
        {"416.555.0101", "(416) 555-0101 "},
        {"416 555 0101", "(416) 555-0101 "},
        {"416 555-0101", "(416) 555-0101 "},
        {" 416-555-0101 ", "(416) 555-0101 "},
        {"14165550101", "(416) 555-0101 "},
        {"1-416-555-0101", "(416) 555-0101 "},
        {"1.416.555.0101", "(416) 555-0101 "},
        {"+1 416 555 0101", "(416) 555-0101 "},
        {"+1-416-555-0101", "(416) 555-0101 "},
        {"+14165550101", "(416) 555-0101 "},
        // What follows the number is its extension.
        {"4165550101123", "(416) 555-0101 123"},
        {"416-555-0101 123", "(416) 555-0101 123"},
        {"416.555.0101 ext. 12", "(416) 555-0101 ext. 12"},
        {"1-416-555-0101 x7", "(416) 555-0101 x7"},
    };
    for (const auto& c : cases) {
        const QString shown = toProperPhone(QString::fromUtf8(c.in));
        EXPECT_EQ(shown, QString::fromUtf8(c.out)) << c.in;
        // Shown again, the display form stays as it is.
        EXPECT_EQ(toProperPhone(shown), shown) << c.in;
    }
}

// Text that is no ten-digit number is never cut into one; a text holding a
// bracket is left as it was typed.
TEST(ToProperPhone, OtherTextsStayAsTyped)
{
    for (const char* text : {"555-0101 ext 5", "+44 20 7946 0958", "416-555-01012", "call the office", "(55) 123-4567",
                             "416-55-50101", "(416)555-0101", "(416) 555 0101", "1 (416) 555-0101",
                             "416 555 0101 (cell)"})
        EXPECT_EQ(toProperPhone(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
}

TEST(FromProperPhone, BackToDigits)
{
    const PhoneCase cases[] = {
        {"+1 (613) 555-0199", "6135550199"},
        {"(613) 555-0199 ", "6135550199"},
        {"(613) 555-0199 123", "6135550199123"},
        {"1-613-555-0199", "6135550199"},
        {"613.555.0199", "613.555.0199"},  // dots are kept
        {"+1.613.555.0199", ".613.555.0199"},
        {"555-0199", "5550199"},
        {"23-45-6", "23-45-6"},  // strips to 5 characters: as passed
        {"1 (55) 123", "1 (55) 123"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromProperPhone(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Phone, RoundTrip)
{
    for (const char* digits : {"6135550199", "4165550123789"})
        EXPECT_EQ(fromProperPhone(toProperPhone(QString::fromLatin1(digits))), QString::fromLatin1(digits));
}

}  // namespace
