#include "core/modules/module_loader.h"
#include "modules/recurrence/recurrence_rule.h"
#include "platform/ole_date_time.h"

#include <gtest/gtest.h>

namespace {

// The module "recurrence" from the program folder.
TEST(RecurrenceModuleTest, GivesTheNextOccurrenceAndTheRuleItCarries)
{
    HMODULE module = nullptr;
    LoadDll(module, QString::fromLatin1(ht::recurrence::kModule));
    ASSERT_NE(nullptr, module);
    const StartAtNextDayFn next = ht::resolveExport(module, ht::recurrence::kStartAtNextDay);
    ASSERT_NE(nullptr, next);

    const struct {
        const char* rule;
        COleDateTime finished;
        int result;
        const char* carried;
        COleDateTime day;  // a null date: `next` is left as it was
    } cases[] = {
        {"EVERY 3 DAY", COleDateTime(2024, 12, 30, 0, 0, 0), 1, "EVERY 3 DAY", COleDateTime(2025, 1, 2, 0, 0, 0)},
        {" every 2 week ", COleDateTime(2024, 3, 1, 0, 0, 0), 1, "EVERY 2 WEEK", COleDateTime(2024, 3, 15, 0, 0, 0)},
        {"EVERY 1 MONTH", COleDateTime(2024, 1, 31, 0, 0, 0), 1, "EVERY 1 MONTH", COleDateTime(2024, 2, 29, 0, 0, 0)},
        {"EVERY 1 YEAR", COleDateTime(2024, 2, 29, 0, 0, 0), 1, "EVERY 1 YEAR", COleDateTime(2025, 2, 28, 0, 0, 0)},
        {"EVERY 1 MONTH;COUNT 2", COleDateTime(2024, 5, 10, 0, 0, 0), 1, "EVERY 1 MONTH;COUNT 1",
         COleDateTime(2024, 6, 10, 0, 0, 0)},
        {"EVERY 1 MONTH;COUNT 0", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "", ht::nullDate()},
        {"EVERY 1 MONTH;UNTIL 2024-06-10", COleDateTime(2024, 5, 10, 0, 0, 0), 1, "EVERY 1 MONTH;UNTIL 2024-06-10",
         COleDateTime(2024, 6, 10, 0, 0, 0)},
        {"EVERY 1 MONTH; UNTIL 2024-06-09", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "", ht::nullDate()},
        {"EVERY 0 DAY", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "", ht::nullDate()},
        {"EVERY 1 FORTNIGHT", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "", ht::nullDate()},
        {"EVERY 1 DAY;COUNT 2;COUNT 3", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "", ht::nullDate()},
        {"monthly", COleDateTime(2024, 5, 10, 0, 0, 0), 0, "", ht::nullDate()},
        {"EVERY 1 DAY", ht::nullDate(), 0, "", ht::nullDate()},
    };
    for (const auto& c : cases) {
        QString rule = QString::fromLatin1(c.rule);
        COleDateTime day = ht::nullDate();
        EXPECT_EQ(c.result, next(&rule, &day, c.finished)) << c.rule;
        EXPECT_EQ(QString::fromLatin1(c.carried), rule) << c.rule;
        EXPECT_EQ(c.day.GetStatus(), day.GetStatus()) << c.rule;
        if (c.day.GetStatus() == COleDateTime::valid) {
            EXPECT_EQ(c.day, day) << c.rule;
        }
    }
    FreeDll(module);
}

}  // namespace
