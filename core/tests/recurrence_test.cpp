/*
 * Runs a recurrence function, fetched by name from a loaded module, against a table of rule texts
 * and finished days. The function works in place: it returns 1 or 0, rewrites the rule text it is
 * pointed to and stores the next day in the date it is pointed to. After the table, four chained
 * calls feed the rewritten rule and day back in, because those two values carry a series from one
 * occurrence to the next.
 */
#include "core/property/recurrence_exports.h"
#include "platform/ole_date_time.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

namespace {

// The module "recurrence" from the program folder.
TEST(RecurrenceModuleTest, GivesTheNextOccurrenceAndTheRuleItCarries)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::recurrence::kModule));
    ASSERT_TRUE(module);
    const StartAtNextDayFn next = module.get(ht::recurrence::kStartAtNextDay);
    ASSERT_NE(nullptr, next);

    // Result 0 has two forms. A series that is over, or has no finished day, leaves an empty rule;
    // a text that cannot be read as a rule comes back unchanged. COUNT goes down with each
    // occurrence, so COUNT 2 becomes COUNT 1, and an UNTIL day itself still counts.
    const struct {
        const char* rule;
        COleDateTime finished;
        int result;
        const char* carried;
        COleDateTime day;  // a null date: `next` is left as it was
    } cases[] = {
        {"EVERY 3 DAY", COleDateTime(2024, 12, 30, 0, 0, 0), 1, "EVERY 3 DAY", COleDateTime(2025, 1, 2, 0, 0, 0)},
        {" every 2 week ", COleDateTime(2024, 3, 1, 0, 0, 0), 1, "EVERY 2 WEEK", COleDateTime(2024, 3, 15, 0, 0, 0)},
        // A shorter month takes its last day; the rule keeps the day for the next.
        {"EVERY 1 MONTH", COleDateTime(2024, 1, 31, 0, 0, 0), 1, "EVERY 1 MONTH;DAY 31",
         COleDateTime(2024, 2, 29, 0, 0, 0)},
        {"EVERY 1 MONTH;DAY 31", COleDateTime(2024, 2, 29, 0, 0, 0), 1, "EVERY 1 MONTH",
         COleDateTime(2024, 3, 31, 0, 0, 0)},
        {"every 1 month; day 31;COUNT 2", COleDateTime(2024, 4, 30, 0, 0, 0), 1, "EVERY 1 MONTH;COUNT 1",
         COleDateTime(2024, 5, 31, 0, 0, 0)},
        {"EVERY 1 YEAR", COleDateTime(2024, 2, 29, 0, 0, 0), 1, "EVERY 1 YEAR;DAY 29",
         COleDateTime(2025, 2, 28, 0, 0, 0)},
        {"EVERY 3 YEAR;DAY 29", COleDateTime(2025, 2, 28, 0, 0, 0), 1, "EVERY 3 YEAR",
         COleDateTime(2028, 2, 29, 0, 0, 0)},
        {"EVERY 1 MONTH;COUNT 2", COleDateTime(2024, 5, 10, 0, 0, 0), 1, "EVERY 1 MONTH;COUNT 1",
         COleDateTime(2024, 6, 10, 0, 0, 0)},
        {"EVERY 1 MONTH;COUNT 0", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "", ht::nullDate()},
        {"EVERY 1 MONTH;UNTIL 2024-06-10", COleDateTime(2024, 5, 10, 0, 0, 0), 1, "EVERY 1 MONTH;UNTIL 2024-06-10",
         COleDateTime(2024, 6, 10, 0, 0, 0)},
        {"EVERY 1 MONTH; UNTIL 2024-06-09", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "", ht::nullDate()},
        {"EVERY 1 DAY", ht::nullDate(), 0, "", ht::nullDate()},
        // Texts that are no rule of ours stay as they are.
        {"EVERY 0 DAY", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "EVERY 0 DAY", ht::nullDate()},
        {"EVERY 1 FORTNIGHT", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "EVERY 1 FORTNIGHT", ht::nullDate()},
        {"EVERY 1 DAY;COUNT 2;COUNT 3", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "EVERY 1 DAY;COUNT 2;COUNT 3",
         ht::nullDate()},
        {"EVERY 1 MONTH;DAY 32", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "EVERY 1 MONTH;DAY 32", ht::nullDate()},
        {"monthly", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "monthly", ht::nullDate()},
        {"FREQ=MONTHLY;INTERVAL=1", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "FREQ=MONTHLY;INTERVAL=1",
         ht::nullDate()},
    };
    for (const auto& c : cases) {
        QString rule = QString::fromLatin1(c.rule);
        // Starting from a null date shows whether the call stored anything.
        COleDateTime day = ht::nullDate();
        EXPECT_EQ(c.result, next(&rule, &day, c.finished)) << c.rule;
        EXPECT_EQ(QString::fromLatin1(c.carried), rule) << c.rule;
        EXPECT_EQ(c.day.GetStatus(), day.GetStatus()) << c.rule;
        // The dates are compared only when one is expected; for the other cases the equal status
        // is the whole check.
        if (c.day.GetStatus() == COleDateTime::valid) {
            EXPECT_EQ(c.day, day) << c.rule;
        }
    }

    // A monthly series from 31 January keeps to the 31st wherever the month has it.
    QString rule = QStringLiteral("EVERY 1 MONTH");
    COleDateTime day(2024, 1, 31, 0, 0, 0);
    QStringList days;
    for (int i = 0; i < 4; ++i) {
        // The same variable is the finished day and the place for the result, so each pass goes on
        // from the occurrence before it.
        ASSERT_EQ(1, next(&rule, &day, day));
        days << day.Format(QStringLiteral("%Y-%m-%d"));
    }
    // 31 January gives 29 February, and the rule then carries DAY 31. Without that, March would
    // fall on the 29th.
    EXPECT_EQ((QStringList{"2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31"}), days);
}

}  // namespace
