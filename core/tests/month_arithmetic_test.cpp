/*
 * Checks month lengths over runs of months, and month names and short date formats under different
 * user locales. The month functions count differently: DaysInMonth takes 0 for January, MonthName
 * takes 1.
 */
#include "core/util/month_arithmetic.h"
#include "tests/support/locale_scope.h"

#include <gtest/gtest.h>

using ht::test::UserLocale;

namespace {

TEST(DaysInMonth, Runs)
{
    struct Case {
        int month, year, count, days;
    };
    // Months outside 0 to 11 roll into the neighbouring year: month 11 of 2023 for 3 months is 31
    // + 31 + 29 = 91, and month 12 of 2023 means January 2024, so 2 months give 31 + 29 = 60. A
    // count of zero or less gives 0.
    const Case cases[] = {
        {1, 2000, 1, 29}, {1, 1900, 1, 28},  {1, 2024, 1, 29},   {1, 2023, 1, 28},   {0, 2024, 1, 31},
        {3, 2024, 1, 30}, {-1, 2024, 2, 62}, {11, 2023, 3, 91},  {0, 2024, 12, 366}, {0, 2023, 12, 365},
        {5, 2024, 0, 0},  {-1, 2024, 1, 31}, {6, 2023, 24, 731}, {5, 2024, -3, 0},   {12, 2023, 2, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.year, c.count), c.days) << c.month << ' ' << c.year << ' ' << c.count;
}

TEST(MonthName, InTheUsersLocale)
{
    {
        UserLocale english(QStringLiteral("en_CA"));
        EXPECT_EQ(MonthName(12), QStringLiteral("December"));
        // Numbers above 12 wrap round, but 0 gives an empty name.
        EXPECT_EQ(MonthName(13), QStringLiteral("January"));
        EXPECT_EQ(MonthName(1), QStringLiteral("January"));
        EXPECT_EQ(MonthName(24), QStringLiteral("December"));
        EXPECT_EQ(MonthName(0), QString());
    }
    UserLocale french(QStringLiteral("fr_CA"));
    EXPECT_EQ(MonthName(12), QStringLiteral("décembre"));
    EXPECT_EQ(MonthName(14), QStringLiteral("février"));
}

TEST(GetShortDateFormat, FollowsTheLocalesFieldOrder)
{
    struct Case {
        const char* locale;
        // Replaces the locale's own separator, while field order still follows the locale.
        char16_t separator;
        const char* format;
        const char* pattern;  // the same as a Qt date pattern
    };
    const Case cases[] = {
        {"en_GB", u'/', "%d/%m/%Y", "dd/MM/yyyy"}, {"de_DE", u'.', "%d.%m.%Y", "dd.MM.yyyy"},
        {"en_US", u'/', "%m/%d/%Y", "MM/dd/yyyy"}, {"en_US", u'-', "%m-%d-%Y", "MM-dd-yyyy"},
        {"fr_CA", u'-', "%Y-%m-%d", "yyyy-MM-dd"}, {"ja_JP", u'/', "%Y/%m/%d", "yyyy/MM/dd"},
    };
    for (const auto& c : cases) {
        UserLocale scope(QString::fromLatin1(c.locale));
        EXPECT_EQ(GetShortDateFormat(QChar(c.separator)), QString::fromLatin1(c.format)) << c.locale;
        EXPECT_EQ(ht::shortDatePattern(QChar(c.separator)), QString::fromLatin1(c.pattern)) << c.locale;
    }
}

}  // namespace
