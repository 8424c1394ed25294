/*
 * These tests pin down how COleDateTime holds a moment as a double day number, m_dt, next to a
 * status of valid, null or invalid. Values go in as calendar fields, numbers, Qt types or text and
 * come out again the same ways, so one direction can be checked against the other. Parsing and
 * default formatting also depend on the user's locale, which a UserLocale object selects before
 * the call under test. Comparison and arithmetic must look beyond the raw number: the status can
 * decide the result, and day numbers before 30 December 1899 do not run in time order.
 */
#include "platform/ole_date_time.h"
#include "tests/support/locale_scope.h"

#include <QLocale>
#include <gtest/gtest.h>

using ht::test::UserLocale;

namespace {

// One moment as calendar fields and as its day number. The whole part counts days from 30 December
// 1899 and the fraction is the time of day: 2024-02-29 06:00 is 45351 + 6/24 = 45351.25.
struct DayNumberCase {
    int year, month, day, hour, minute, second;
    double ole;
};

TEST(OleDateTime, DayNumbersRoundTrip)
{
    // For -2.75 the whole part -2 selects 28 December and .75 means 18:00; read as a plain offset
    // it would land on 27 December 06:00. The last two rows are the ends of the accepted range.
    const DayNumberCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 31, 0, 0, 0, 1.0},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {2024, 2, 29, 12, 0, 0, 45351.5},
        {2024, 2, 29, 6, 0, 0, 45351.25},
        {2000, 1, 1, 18, 0, 0, 36526.75},
        // Before the epoch the fraction stays the positive time of day.
        {1899, 12, 29, 0, 0, 0, -1.0},
        {1899, 12, 29, 6, 0, 0, -1.25},
        {1899, 12, 28, 18, 0, 0, -2.75},
        {100, 1, 1, 0, 0, 0, -657434.0},
        {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ole);
        const COleDateTime built(c.year, c.month, c.day, c.hour, c.minute, c.second);
        // The status comes first because the fields of a value that is not valid read as -1, which
        // would only bury the real failure.
        ASSERT_EQ(built.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(built.m_dt, c.ole);
        EXPECT_DOUBLE_EQ(double(built), c.ole);

        // The other direction starts from the number alone, so an error made equally in building
        // and reading cannot cancel out.
        const COleDateTime read(c.ole);
        ASSERT_EQ(read.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(read.GetYear(), c.year);
        EXPECT_EQ(read.GetMonth(), c.month);
        EXPECT_EQ(read.GetDay(), c.day);
        EXPECT_EQ(read.GetHour(), c.hour);
        EXPECT_EQ(read.GetMinute(), c.minute);
        EXPECT_EQ(read.GetSecond(), c.second);
    }
}

TEST(OleDateTime, DefaultIsZeroAndValid)
{
    // A default object is a real moment, midnight on day 0, and not null; code that needs "no
    // date" has to set that status itself.
    const COleDateTime dt;
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.m_dt, 0.0);
    EXPECT_EQ(dt.Format(QStringLiteral("%Y-%m-%d %H:%M:%S")), QStringLiteral("1899-12-30 00:00:00"));
}

TEST(OleDateTime, SecondsRoundToNearest)
{
    // 1.4 s and 1.6 s after noon.
    EXPECT_EQ(COleDateTime(45351.5 + 1.4 / 86400).GetSecond(), 1);
    // Cutting off the fraction would give 1 here, so this is the line that proves rounding.
    EXPECT_EQ(COleDateTime(45351.5 + 1.6 / 86400).GetSecond(), 2);
    // Half a second before midnight is the next day.
    const COleDateTime late(45351.0 + (86400 - 0.4) / 86400);
    // 23:59:59.6 on 29 February rounds up to 24:00:00, and the carry must run through hour, day
    // and month to reach 1 March 00:00.
    EXPECT_EQ(late.GetDay(), 1);
    EXPECT_EQ(late.GetMonth(), 3);
    EXPECT_EQ(late.GetHour(), 0);
}

TEST(OleDateTime, OutOfRangeFieldsAreInvalid)
{
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // Each row breaks one limit: 29 February in 2023 and in 1900 (a century year not divisible by
    // 400), month 13 and 0, 31 April, hour 24, minute 60, second 60, and the years just outside
    // 100 to 9999.
    const Case cases[] = {
        {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
        {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour << ':' << c.minute
                                        << ':' << c.second);
        // Starting from a valid date shows that a failed set replaces the old state instead of
        // leaving 2020 in place.
        COleDateTime dt(2020, 1, 1, 0, 0, 0);
        // SetDateTime reports failure as 1 and success as 0, so its result must not be read as a
        // "succeeded" flag.
        EXPECT_EQ(dt.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second), 1);
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(dt.GetYear(), -1);
        EXPECT_EQ(dt.Format(QStringLiteral("%Y")), QStringLiteral("Invalid DateTime"));
    }
    // One day past either end of the range is refused for raw numbers too: 2958465 and -657434 are
    // the last accepted whole days.
    EXPECT_EQ(COleDateTime(2958466.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(std::nan("")).GetStatus(), COleDateTime::invalid);
    COleDateTime leap;
    // 2000 is divisible by 400 and so has a 29 February, unlike 1900 above. SetDate returns 0 for
    // success.
    EXPECT_EQ(leap.SetDate(2000, 2, 29), 0);
    EXPECT_EQ(leap.GetStatus(), COleDateTime::valid);
}

TEST(OleDateTime, SetTimeKeepsDayZero)
{
    // The date given here is dropped: SetTime leaves only the time on day 0, so 18:00 becomes
    // 18/24 = 0.75 and not 45418.75.
    COleDateTime dt(2024, 5, 6, 0, 0, 0);
    ASSERT_EQ(dt.SetTime(18, 0, 0), 0);
    EXPECT_DOUBLE_EQ(dt.m_dt, 0.75);
}

TEST(OleDateTime, DayOfWeekAndYear)
{
    // Days of the week run from 1 for Sunday to 7 for Saturday, and days of the year start at 1:
    // 29 February is 31 + 29 = 60.
    struct Case {
        int year, month, day, dayOfWeek, dayOfYear;
    };
    const Case cases[] = {
        {2024, 2, 29, 5, 60},    // Thursday
        {2024, 3, 3, 1, 63},     // Sunday
        {2024, 3, 9, 7, 69},     // Saturday
        {2023, 12, 31, 1, 365},  // Sunday
        {2024, 12, 31, 3, 366},  // Tuesday
        {1899, 12, 30, 7, 364},  // Saturday
    };
    for (const auto& c : cases) {
        const COleDateTime dt(c.year, c.month, c.day, 0, 0, 0);
        EXPECT_EQ(dt.GetDayOfWeek(), c.dayOfWeek) << c.year << '-' << c.month << '-' << c.day;
        EXPECT_EQ(dt.GetDayOfYear(), c.dayOfYear) << c.year << '-' << c.month << '-' << c.day;
    }
}

TEST(OleDateTime, StrftimeFields)
{
    // Month names, day names and the AM/PM text come from the locale, so it is fixed before any of
    // them is compared.
    UserLocale english(QStringLiteral("en_US"));
    const COleDateTime dt(2024, 3, 5, 14, 7, 9);
    struct Case {
        const char* format;
        const char* expected;
    };
    // A # after the percent sign drops the leading zero, and %j pads to three digits: 5 March 2024
    // is day 31 + 29 + 5 = 65, written 065. An unknown code or a lone percent sign at the end is
    // copied through unchanged.
    const Case cases[] = {
        {"%Y-%m-%d", "2024-03-05"},
        {"%Y-%m-1", "2024-03-1"},
        {"%d/%m/%Y", "05/03/2024"},
        {"%#d/%#m/%Y", "5/3/2024"},
        {"%H:%M:%S", "14:07:09"},
        {"%I:%M %p", "02:07 PM"},
        {"%#I %p", "2 PM"},
        {"%B %d, %Y", "March 05, 2024"},
        {"%b %#d, %Y", "Mar 5, 2024"},
        {"%A %a", "Tuesday Tue"},
        {"%y", "24"},
        {"0%y%j", "024065"},
        {"%Y%m%d", "20240305"},
        {"100%%", "100%"},
        {"%Q stays", "%Q stays"},
        {"trailing %", "trailing %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dt.Format(QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format;

    // On the 12-hour clock both hour 0 and hour 12 print as 12, so a bare hour modulo 12 would
    // wrongly give 00 in these two cases.
    EXPECT_EQ(COleDateTime(2024, 3, 5, 0, 30, 0).Format(QStringLiteral("%I %p")), QStringLiteral("12 AM"));
    EXPECT_EQ(COleDateTime(2007, 1, 1, 12, 0, 0).Format(QStringLiteral("%y %I %p")), QStringLiteral("07 12 PM"));
}

TEST(OleDateTime, NamesFollowTheUsersLocale)
{
    UserLocale french(QStringLiteral("fr_CA"));
    // The name is expected as the locale spells it, in lower case and with its accent; nothing
    // capitalises it.
    EXPECT_EQ(COleDateTime(2024, 12, 25, 0, 0, 0).Format(QStringLiteral("%B")), QStringLiteral("décembre"));
}

TEST(OleDateTime, StatusTexts)
{
    COleDateTime none;
    // Null means "no date" and formats as empty text even with an explicit format, while invalid
    // yields a visible message. Both give an invalid Qt date, so that conversion loses the
    // difference.
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ(none.Format(), QString());
    EXPECT_EQ(none.Format(QStringLiteral("%Y-%m-%d")), QString());
    EXPECT_EQ(none.GetDay(), -1);
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(bad.Format(), QStringLiteral("Invalid DateTime"));
    EXPECT_FALSE(none.toQDateTime().isValid());
    EXPECT_FALSE(bad.toQDateTime().isValid());
    EXPECT_FALSE(none.toDate().isValid());
    EXPECT_FALSE(bad.toDate().isValid());
    // toDate drops the time of day without rounding, so one second before midnight still belongs
    // to the 29th.
    EXPECT_EQ(COleDateTime(2024, 2, 29, 23, 59, 59).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(COleDateTime::fromDate(QDate(1900, 1, 1)).toDate(), QDate(1900, 1, 1));
}

TEST(OleDateTime, DefaultFormatInTheUsersLocale)
{
    UserLocale english(QStringLiteral("en_US"));
    // Date only at midnight, with the full year; time only on day 0.
    EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).Format(), QStringLiteral("02/29/2024"));
    // With both parts present the text is date, space, time. The hour follows the locale's clock:
    // 13:05 reads 1:05:00 PM here and 13:05:00 under en_GB below.
    EXPECT_EQ(COleDateTime(2024, 2, 29, 13, 5, 0).Format(), QStringLiteral("02/29/2024 1:05:00 PM"));
    EXPECT_EQ(COleDateTime(0.75).Format(), QStringLiteral("6:00:00 PM"));
    {
        UserLocale british(QStringLiteral("en_GB"));
        EXPECT_EQ(COleDateTime(2024, 2, 29, 13, 5, 0).Format(), QStringLiteral("29/02/2024 13:05:00"));
    }
    {
        // A locale whose own short date names the month still shows the short date every screen shows.
        UserLocale plain(QLocale::c());
        EXPECT_EQ(COleDateTime(2026, 12, 14, 0, 0, 0).Format(), QStringLiteral("14/12/2026"));
        // shortDateText and the default format must agree, and ParseDateTime must accept the
        // result, or a date shown to the user could not be typed back in.
        EXPECT_EQ(ht::shortDateText(QDate(2026, 12, 14)), QStringLiteral("14/12/2026"));
        COleDateTime read;
        EXPECT_TRUE(read.ParseDateTime(QStringLiteral("14/12/2026")));
        EXPECT_EQ(COleDateTime(2026, 12, 14, 0, 0, 0), read);
    }
}

// The expected outcome of one parse. The flag is false for both null and invalid, so the status
// tells them apart, and the number is checked after failures as well.
struct ParseCase {
    const char* text;
    bool ok;
    COleDateTime::DateTimeStatus status;
    double ole;
};

TEST(OleDateTime, ParsesDatabaseTextWhateverTheLocale)
{
    // Failures leave different numbers behind: -1 when the text has the shape of a date but
    // impossible fields, 0 when it is a zero date or no date at all. In the fifth row 6:05 is 365
    // minutes, hence 365/1440 of a day.
    const ParseCase cases[] = {
        {"2024-02-29", true, COleDateTime::valid, 45351.0},
        {"2024-02-29 12:00:00", true, COleDateTime::valid, 45351.5},
        {"2024-02-29 06:00", true, COleDateTime::valid, 45351.25},
        {"2024-02-29 23:59:59", true, COleDateTime::valid, 45351.0 + 86399.0 / 86400.0},
        {"2024-2-9 6:05:00", true, COleDateTime::valid, 45331.0 + 365.0 / 1440.0},
        {"2024-02-29T18:00:00", true, COleDateTime::valid, 45351.75},
        {"2024-02-29 12:00:00.000000", true, COleDateTime::valid, 45351.5},
        {"  2024-02-29  ", true, COleDateTime::valid, 45351.0},
        {"1899-12-29 06:00:00", true, COleDateTime::valid, -1.25},
        // The server's zero date: no date.
        {"0000-00-00", false, COleDateTime::null, 0.0},
        {"0000-00-00 00:00:00", false, COleDateTime::null, 0.0},
        // Shaped like a date, fields out of range.
        {"2023-02-29", false, COleDateTime::invalid, -1.0},
        {"2024-00-00", false, COleDateTime::invalid, -1.0},
        {"2024-13-01", false, COleDateTime::invalid, -1.0},
        {"2024-01-01 25:00:00", false, COleDateTime::invalid, -1.0},
        // No date at all.
        {"", false, COleDateTime::invalid, 0.0},
        {"   ", false, COleDateTime::invalid, 0.0},
        {"soon", false, COleDateTime::invalid, 0.0},
        {"2024-02-29 noon", false, COleDateTime::invalid, 0.0},
    };
    // These locales order day, month and year differently, yet year-first text must give the same
    // result in each of them.
    for (const char* locale : {"en_US", "en_GB", "fr_CA", "de_DE"}) {
        UserLocale scope(QString::fromLatin1(locale));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << locale << " [" << c.text << "]");
            // The target holds another valid date beforehand, so a parse that fails without
            // writing status and number would be noticed.
            COleDateTime dt(2020, 1, 1, 0, 0, 0);
            EXPECT_EQ(dt.ParseDateTime(QString::fromUtf8(c.text)), c.ok);
            EXPECT_EQ(dt.GetStatus(), c.status);
            EXPECT_DOUBLE_EQ(dt.m_dt, c.ole);
        }
    }
}

TEST(OleDateTime, ParsesTheUsersLocaleText)
{
    struct Case {
        const char* locale;
        const char* text;
        double ole;
    };
    // Two-digit years turn over between 29 and 30: 29 is read as 2029 and 30 as 1930. Text with
    // only a time lands on day 0, so 6 PM is 0.75.
    const Case cases[] = {
        {"en_US", "2/29/2024", 45351.0},
        {"en_US", "02/29/2024", 45351.0},
        {"en_US", "2/29/24", 45351.0},
        {"en_US", "3/1/29", 47178.0},  // 2029
        {"en_US", "3/1/30", 11018.0},  // 1930
        {"en_US", "2/29/2024 1:05:00 PM", 45351.0 + (13 * 3600 + 5 * 60) / 86400.0},
        {"en_US", "2/29/2024 13:05", 45351.0 + (13 * 3600 + 5 * 60) / 86400.0},
        {"en_US", "Thursday, February 29, 2024", 45351.0},
        {"en_US", "6:00:00 PM", 0.75},
        {"en_GB", "29/02/2024", 45351.0},
        {"en_GB", "29/02/2024 18:00:00", 45351.75},
        {"de_DE", "29.02.2024", 45351.0},
        {"de_DE", "29.02.24", 45351.0},
        {"fr_CA", "2024-02-29", 45351.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " [" << c.text << "]");
        UserLocale scope(QString::fromLatin1(c.locale));
        COleDateTime dt;
        EXPECT_TRUE(dt.ParseDateTime(QString::fromUtf8(c.text)));
        EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
        // The tolerance of 1e-9 days is under a tenth of a millisecond, enough for floating-point
        // noise but far below one second.
        EXPECT_NEAR(dt.m_dt, c.ole, 1e-9);
    }
    // Day and month are not swapped for another locale's order.
    UserLocale british(QStringLiteral("en_GB"));
    COleDateTime dt;
    // Under en_GB this asks for month 29. The parse must fail and not fall back to month-first
    // order, which would make ambiguous dates such as 2/3/2024 unreliable.
    EXPECT_FALSE(dt.ParseDateTime(QStringLiteral("2/29/2024")));
    EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTime, DefaultFormatReadsBack)
{
    for (const char* locale : {"en_US", "en_CA", "en_GB", "fr_CA", "de_DE", "C"}) {
        UserLocale scope(QString::fromLatin1(locale));
        // The three values cover the three shapes the default format can take: date only, date
        // with time, and time only on day 0. All have whole seconds, so the text loses nothing.
        for (const COleDateTime& original :
             {COleDateTime(2024, 2, 29, 0, 0, 0), COleDateTime(1999, 12, 31, 23, 59, 58), COleDateTime(0.25)}) {
            COleDateTime back;
            EXPECT_TRUE(back.ParseDateTime(original.Format())) << locale << " " << original.Format().toStdString();
            EXPECT_EQ(back, original) << locale << " " << original.Format().toStdString();
        }
    }
}

TEST(OleDateTime, ComparisonsFollowStatus)
{
    const COleDateTime early(2024, 1, 1, 0, 0, 0);
    const COleDateTime late(2024, 1, 1, 0, 0, 1);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    // The stored number differs from that of the other null value on purpose: equality of two
    // nulls must ignore it.
    COleDateTime otherNone(5.0);
    otherNone.SetStatus(COleDateTime::null);

    EXPECT_TRUE(early < late);
    EXPECT_TRUE(early <= late);
    EXPECT_TRUE(late > early);
    EXPECT_TRUE(late >= early);
    EXPECT_TRUE(early != late);
    EXPECT_TRUE(early == COleDateTime(45292.0));
    EXPECT_TRUE(early <= COleDateTime(45292.0));
    EXPECT_FALSE(early < COleDateTime(45292.0));
    // Before the epoch: -1.25 (29 Dec 06:00) comes before -1.75 (29 Dec 18:00)
    // and after -2.0.
    EXPECT_TRUE(COleDateTime(-1.25) < COleDateTime(-1.75));
    // By time, 28 December 00:00 precedes 29 December 06:00. Comparing raw doubles happens to work
    // here but fails for the pair above, where -1.25 is the larger number.
    EXPECT_TRUE(COleDateTime(-2.0) < COleDateTime(-1.25));
    EXPECT_TRUE(COleDateTime(-1.0) < COleDateTime(0.5));

    EXPECT_TRUE(none == otherNone);
    EXPECT_FALSE(none == early);
    // Invalid behaves like NaN: it is not equal even to itself, so == cannot be used to detect it;
    // GetStatus can.
    EXPECT_FALSE(bad == bad);
    EXPECT_TRUE(bad != bad);
    // When either side is null or invalid each ordering test is false, so "not less" does not
    // imply "greater or equal".
    for (const COleDateTime* other : {&none, &bad}) {
        EXPECT_FALSE(early < *other);
        EXPECT_FALSE(early > *other);
        EXPECT_FALSE(early <= *other);
        EXPECT_FALSE(early >= *other);
        EXPECT_FALSE(*other < early);
    }
}

TEST(OleDateTime, ArithmeticWithSpans)
{
    const COleDateTime start(2024, 2, 28, 18, 0, 0);
    const COleDateTime end(2024, 3, 1, 6, 30, 15);
    // From 28 February 18:00 one full day reaches the 29th, 12 hours more reach 1 March 06:00, and
    // 30 minutes 15 seconds remain. GetDays and its siblings return these pieces; the GetTotal
    // methods return the whole length in one unit.
    const COleDateTimeSpan span = end - start;
    EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::valid);
    EXPECT_NEAR(span.GetTotalDays(), 1.5 + (30 * 60 + 15) / 86400.0, 1e-9);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 12);
    EXPECT_EQ(span.GetMinutes(), 30);
    EXPECT_EQ(span.GetSeconds(), 15);
    EXPECT_NEAR(span.GetTotalHours(), 36.5 + 15 / 3600.0, 1e-9);
    EXPECT_EQ(start + span, end);
    EXPECT_EQ(end - span, start);
    const COleDateTimeSpan back = start - end;
    // A negative span is cut towards zero and each piece carries the sign: about -1.52 days gives
    // -1 day and -12 hours, not -2 days and a positive rest.
    EXPECT_EQ(back.GetDays(), -1);
    EXPECT_EQ(back.GetHours(), -12);

    COleDateTime moving(2023, 12, 31, 0, 0, 0);
    // 31 days lead to 31 January and 29 more to 29 February, so the sum has to cross both the year
    // end and the leap month.
    moving += COleDateTimeSpan(60, 0, 0, 0);
    EXPECT_EQ(moving, COleDateTime(2024, 2, 29, 0, 0, 0));
    moving -= COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_EQ(moving, COleDateTime(2024, 2, 28, 12, 0, 0));

    // Across the epoch, where the day numbers are not continuous.
    EXPECT_EQ(COleDateTime(0.25) - COleDateTimeSpan(0.5), COleDateTime(1899, 12, 29, 18, 0, 0));
    // Half a day before 30 December 06:00 is 29 December 18:00, stored as -1.75. Subtracting the
    // raw numbers would give -0.25 instead.
    EXPECT_DOUBLE_EQ((COleDateTime(0.25) - COleDateTimeSpan(0.5)).m_dt, -1.75);
    // 29 December 06:00 to 30 December 12:00 is 30 hours, or 1.25 days; the raw difference would
    // be 1.75.
    EXPECT_DOUBLE_EQ((COleDateTime(0.5) - COleDateTime(-1.25)).GetTotalDays(), 1.25);
    EXPECT_EQ(COleDateTimeSpan(2, 0, 0, 0), COleDateTimeSpan(2.0));
    EXPECT_TRUE(COleDateTimeSpan(1.0) < COleDateTimeSpan(2.0));
}

TEST(OleDateTime, ArithmeticCarriesStatus)
{
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    const COleDateTime day(2024, 1, 1, 0, 0, 0);
    // A null or invalid operand passes its status on to the result, whether that is a date or a
    // span.
    EXPECT_EQ((none + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((day - none).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((day - bad).GetStatus(), COleDateTimeSpan::invalid);
    // Both operands are valid here; the result turns invalid because it leaves the range by one
    // day.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTime, QDateTimeBothWays)
{
    const QDateTime wall(QDate(2024, 2, 29), QTime(12, 0, 0));
    const COleDateTime dt(wall);
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(dt.m_dt, 45351.5);
    EXPECT_EQ(dt.toQDateTime(), wall);
    // An empty QDateTime becomes invalid, not null, so it formats as the error message rather than
    // as blank text.
    EXPECT_EQ(COleDateTime(QDateTime()).GetStatus(), COleDateTime::invalid);

    // One second of slack on each side keeps the bounds true even if the current time is held in
    // whole seconds, cut off or rounded.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
    EXPECT_GE(now.toQDateTime(), before);
    EXPECT_LE(now.toQDateTime(), after);
}

TEST(OleDateTime, ShortDateOrderOfLocales)
{
    // The locale is passed in directly here, so no UserLocale is needed. Only the order of the
    // fields counts, not separators or digits.
    EXPECT_EQ(ht::shortDateOrder(QLocale(QStringLiteral("en_US"))), ht::DateOrder::MonthDayYear);
    EXPECT_EQ(ht::shortDateOrder(QLocale(QStringLiteral("en_GB"))), ht::DateOrder::DayMonthYear);
    EXPECT_EQ(ht::shortDateOrder(QLocale(QStringLiteral("de_DE"))), ht::DateOrder::DayMonthYear);
    EXPECT_EQ(ht::shortDateOrder(QLocale(QStringLiteral("fr_CA"))), ht::DateOrder::YearMonthDay);
    EXPECT_EQ(ht::shortDateOrder(QLocale(QStringLiteral("ja_JP"))), ht::DateOrder::YearMonthDay);
}

}  // namespace
