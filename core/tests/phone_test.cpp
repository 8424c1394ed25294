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
        {"(613) 555-0199", "(613) 555-0199"},   // already formatted
        {"613-555-0199", "(613) -55-5-01 99"},  // cut at the fixed places
        {"555019", "555019"},                   // too short
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toProperPhone(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(FromProperPhone, BackToDigits)
{
    const PhoneCase cases[] = {
        {"+1 (613) 555-0199", "6135550199"},
        {"(613) 555-0199 ", "6135550199"},
        {"(613) 555-0199 123", "6135550199123"},
        {"1-613-555-0199", "6135550199"},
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
