/*
 * Checks the conversion between decimal text and whole cents in both directions.
 */
#include "core/util/money_cents.h"

#include <gtest/gtest.h>

namespace {

TEST(MoneyCentsTest, ReadsDecimalTextAsExactCents)
{
    const struct {
        const char* text;
        // No value means the text was refused, which differs from 0: empty text reads as 0, while
        // a lone "-" or a third decimal as in "1.005" is refused.
        std::optional<qint64> cents;
    } cases[] = {
        {"12.34", 1234},
        {"-12.34", -1234},
        {"0.10", 10},
        {"0.1", 10},
        {".05", 5},
        {"7", 700},
        {"-0.00", 0},
        {"", 0},
        {" 3.50 ", 350},
        {"+1.01", 101},
        {"1.005", std::nullopt},
        {"1,00", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cents, centsFromText(QString::fromLatin1(c.text))) << c.text;
}

TEST(MoneyCentsTest, WritesTwoDecimalsAndNeverNegativeZero)
{
    EXPECT_EQ(QStringLiteral("0.00"), centsText(0));
    EXPECT_EQ(QStringLiteral("0.00"), centsText(-0));
    // The whole part of -5 cents is 0, which has no sign of its own, so the minus must be written
    // separately.
    EXPECT_EQ(QStringLiteral("-0.05"), centsText(-5));
    EXPECT_EQ(QStringLiteral("1234.50"), centsText(123450));
    EXPECT_EQ(QStringLiteral("-70.00"), centsText(-7000));
}

}  // namespace
