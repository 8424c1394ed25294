// The questions a posting asks about its date, the typed posting month and
// the entry number after a typed one.

#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

COleDateTime postingDay(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

DBPERM sessionWith(std::initializer_list<int> rights)
{
    DBPERM session;
    session.rights.assign(600, 0);
    for (int right : rights)
        session.rights[size_t(right)] = 1;
    return session;
}

TEST(PostingDatesTest, TypedPeriodsPassOrAreRefused)
{
    const struct {
        const char* text;
        ht::TypedPeriod::State state;
        int year;
        int month;
    } cases[] = {
        {"03/2014", ht::TypedPeriod::Valid, 2014, 3},   {"3/14", ht::TypedPeriod::Valid, 2014, 3},
        {"12/1999", ht::TypedPeriod::Valid, 1999, 12},  {"2014", ht::TypedPeriod::NoSlash, 0, 0},
        {"13/2014", ht::TypedPeriod::Invalid, 0, 0},    {"0/2014", ht::TypedPeriod::Invalid, 0, 0},
        {"3/201", ht::TypedPeriod::Invalid, 0, 0},      {"3/20145", ht::TypedPeriod::Invalid, 0, 0},
        {"x/2014", ht::TypedPeriod::Invalid, 0, 0},     {"3/2o14", ht::TypedPeriod::Invalid, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ht::TypedPeriod typed = ht::parsePostingPeriod(QString::fromLatin1(c.text));
        EXPECT_EQ(c.state, typed.state);
        if (c.state == ht::TypedPeriod::Valid) {
            EXPECT_EQ(postingDay(c.year, c.month, 1), typed.firstDay);
        }
    }
}

TEST(PostingDatesTest, RightsAroundThePeriodAndTheYearStart)
{
    using V = ht::DateVerdict;
    const COleDateTime start = postingDay(2014, 3, 1);
    const COleDateTime end = postingDay(2014, 3, 31);
    const COleDateTime yearStart = postingDay(2014, 1, 1);
    const struct {
        const char* name;
        std::initializer_list<int> rights;
        COleDateTime date;
        V period;
        V year;
    } cases[] = {
        {"inside, no rights", {}, postingDay(2014, 3, 15), V::Passes, V::Passes},
        {"first and last day are inside", {}, postingDay(2014, 3, 31), V::Passes, V::Passes},
        {"before the period without 56", {71}, postingDay(2014, 2, 28), V::Refused, V::Passes},
        {"before the period with 56", {56}, postingDay(2014, 2, 28), V::Asked, V::Passes},
        {"after the period with 56 only", {56}, postingDay(2014, 4, 1), V::Refused, V::Passes},
        {"after the period with 71", {71}, postingDay(2014, 4, 1), V::Asked, V::Passes},
        {"previous year without 55", {56}, postingDay(2013, 12, 31), V::Asked, V::Refused},
        {"previous year with 55", {55, 56}, postingDay(2013, 12, 31), V::Asked, V::Asked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DBPERM session = sessionWith(c.rights);
        EXPECT_EQ(c.period, ht::periodVerdict(&session, c.date, start, end));
        EXPECT_EQ(c.year, ht::yearVerdict(&session, c.date, yearStart));
    }
    // A company without a current period or year start checks nothing there.
    const DBPERM none = sessionWith({});
    EXPECT_EQ(V::Passes, ht::periodVerdict(&none, postingDay(2000, 1, 1), COleDateTime(), COleDateTime()));
    EXPECT_EQ(V::Passes, ht::yearVerdict(&none, postingDay(2000, 1, 1), COleDateTime()));
}

TEST(PostingDatesTest, RefusedIsToldAskedWaitsForYes)
{
    ht::test::ScriptedPrompts prompts;
    EXPECT_FALSE(ht::confirmPostingDate(ht::DateVerdict::Refused, QStringLiteral("Outside.")));
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(ht::confirmPostingDate(ht::DateVerdict::Asked, QStringLiteral("Outside."), nullptr,
                                        QStringLiteral("Are you sure?")));
    prompts.answerNext(ht::IDYES);
    EXPECT_TRUE(ht::confirmPostingDate(ht::DateVerdict::Asked, QStringLiteral("Outside.")));
    EXPECT_TRUE(ht::confirmPostingDate(ht::DateVerdict::Passes, QStringLiteral("Outside.")));
    const std::vector<ht::PromptRequest> shown = prompts.shown();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(QStringLiteral("Outside."), shown[0].text);
    EXPECT_EQ(ht::PromptButtons::Ok, shown[0].buttons);
    EXPECT_EQ(QStringLiteral("Outside.\nAre you sure you would like to post this transaction?"), shown[1].text);
    EXPECT_EQ(ht::PromptButtons::YesNo, shown[1].buttons);
    EXPECT_EQ(ht::IDNO, shown[1].defaultAnswer);
    EXPECT_EQ(QStringLiteral("Are you sure?"), shown[1].caption);
}

TEST(PostingDatesTest, TheTenantLedgerAsksTheYearFirstAndStopsThere)
{
    ht::test::ScriptedPrompts prompts;
    const DBPERM session = sessionWith({55, 56});
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(ht::askTenantPostingDates(&session, postingDay(2013, 12, 31), postingDay(2014, 3, 1), postingDay(2014, 3, 31),
                                           postingDay(2014, 1, 1)));
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().at(0).startsWith(QStringLiteral("The selected date is from a previous accounting year.")));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    prompts.answerNext(ht::IDYES);
    EXPECT_TRUE(ht::askTenantPostingDates(&session, postingDay(2013, 12, 31), postingDay(2014, 3, 1), postingDay(2014, 3, 31),
                                          postingDay(2014, 1, 1)));
    ASSERT_EQ(2, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().at(1).startsWith(QStringLiteral("The selected date is not within the current period")));
}

TEST(PostingDatesTest, TheNextEntryNumber)
{
    const struct {
        const char* typed;
        const char* next;
    } cases[] = {{"41", "42"}, {"", "1"}, {"abc", "1"}, {" 7 ", "8"}, {"12a", "13"}};
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.next), ht::nextEntryNumber(QString::fromLatin1(c.typed))) << c.typed;
}

}  // namespace
