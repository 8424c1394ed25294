// The questions a posting asks about its date, the typed posting month and
// the entry number after a typed one.

#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "tests/support/rights_session.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

using ht::test::RightsSession;

// The time is midnight, so two dates built here for the same day compare equal, as the check of a
// typed month's first day needs.
COleDateTime postingDay(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

// A two-digit year is taken as 20xx, so "3/14" gives March 2014, while three or five digits are
// refused. A text without a slash has a state of its own because the payment check words that
// refusal differently.
TEST(PostingDatesTest, TypedPeriodsPassOrAreRefused)
{
    // The year and month count in the Valid rows alone. The zeros elsewhere are fillers that the
    // loop does not compare.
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
        // The first day is compared just for a month that was read; a refused text promises
        // nothing about firstDay.
        if (c.state == ht::TypedPeriod::Valid) {
            EXPECT_EQ(postingDay(c.year, c.month, 1), typed.firstDay);
        }
    }
}

// The two verdicts are worked out apart from each other, and a missing right in one does not
// change the other. Right 56 turns a date before the period into a question, 71 a date after it,
// and 55 a date before the year start. With 56 alone, 31 December 2013 is asked about for the
// period but refused for the year.
TEST(PostingDatesTest, RightsAroundThePeriodAndTheYearStart)
{
    using V = ht::DateVerdict;
    // Both ends belong to the period: 31 March passes without any right, and 1 April already needs
    // 71.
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
        const RightsSession session(c.rights);
        EXPECT_EQ(c.period, ht::periodVerdict(&session, c.date, start, end));
        EXPECT_EQ(c.year, ht::yearVerdict(&session, c.date, yearStart));
    }
    // A company without a current period or year start checks nothing there.
    const RightsSession none({});
    // A default-built date stands for "not set". Neither check has a bound to hold the date
    // against, so even a day in 2000 passes for a session without rights.
    EXPECT_EQ(V::Passes, ht::periodVerdict(&none, postingDay(2000, 1, 1), COleDateTime(), COleDateTime()));
    EXPECT_EQ(V::Passes, ht::yearVerdict(&none, postingDay(2000, 1, 1), COleDateTime()));
}

TEST(PostingDatesTest, RefusedIsToldAskedWaitsForYes)
{
    // Prompts are scripted, so an answer has to be queued before the call that asks. The refusal
    // comes first with none queued, since its box offers nothing but Ok.
    ht::test::ScriptedPrompts prompts;
    EXPECT_FALSE(ht::confirmPostingDate(ht::DateVerdict::Refused, QStringLiteral("Outside.")));
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(ht::confirmPostingDate(ht::DateVerdict::Asked, QStringLiteral("Outside."), nullptr,
                                        QStringLiteral("Are you sure?")));
    prompts.answerNext(ht::IDYES);
    EXPECT_TRUE(ht::confirmPostingDate(ht::DateVerdict::Asked, QStringLiteral("Outside.")));
    EXPECT_TRUE(ht::confirmPostingDate(ht::DateVerdict::Passes, QStringLiteral("Outside.")));
    const std::vector<ht::PromptRequest> shown = prompts.shown();
    // Four calls show three boxes, because a date that passes returns true without a prompt.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(QStringLiteral("Outside."), shown[0].text);
    EXPECT_EQ(ht::PromptButtons::Ok, shown[0].buttons);
    // The question is added on a new line after the caller's text. The refusal above shows that
    // text unchanged.
    EXPECT_EQ(QStringLiteral("Outside.\nAre you sure you would like to post this transaction?"), shown[1].text);
    EXPECT_EQ(ht::PromptButtons::YesNo, shown[1].buttons);
    // No is the default, so accepting the box without choosing does not post.
    EXPECT_EQ(ht::IDNO, shown[1].defaultAnswer);
    // A caption given by the caller goes to the box's title and leaves the question's text as it
    // is.
    EXPECT_EQ(QStringLiteral("Are you sure?"), shown[1].caption);
    // Each question carries the question icon; the refusal is a plain box.
    EXPECT_EQ(ht::PromptIcon::None, shown[0].icon);
    EXPECT_EQ(ht::PromptIcon::Question, shown[1].icon);
    EXPECT_EQ(ht::PromptIcon::Question, shown[2].icon);
}

// 31 December 2013 lies before both the year start and the period, and rights 55 and 56 turn both
// verdicts into questions. A No to the year question ends the call, so the period is not asked
// about. The payment check further down asks in the opposite order, period first.
TEST(PostingDatesTest, TheTenantLedgerAsksTheYearFirstAndStopsThere)
{
    ht::test::ScriptedPrompts prompts;
    const RightsSession session({55, 56});
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(ht::askTenantPostingDates(&session, postingDay(2013, 12, 31), postingDay(2014, 3, 1), postingDay(2014, 3, 31),
                                           postingDay(2014, 1, 1)));
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().at(0).startsWith(QStringLiteral("The selected date is from a previous accounting year.")));
    // Clearing drops the text of the first call, so the count of two below belongs to the second
    // call alone.
    prompts.clear();
    // One Yes is queued for the year and one for the period; both are needed before the call
    // returns true.
    prompts.answerNext(ht::IDYES);
    prompts.answerNext(ht::IDYES);
    EXPECT_TRUE(ht::askTenantPostingDates(&session, postingDay(2013, 12, 31), postingDay(2014, 3, 1), postingDay(2014, 3, 31),
                                          postingDay(2014, 1, 1)));
    ASSERT_EQ(2, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().at(1).startsWith(QStringLiteral("The selected date is not within the current period")));
}

// The payment page's posting: its typed month first, then the date against the
// company's current period (1 to 31 March 2024) and accounting year (1 January).
TEST(PostingDatesTest, APaymentsPeriodAndDate)
{
    using F = ht::PaymentPostingCheck::Focus;
    // This text answers a typed month without a slash, such as "3-2024". The next one answers a
    // month that has a slash but cannot be used, such as "13/2024".
    const QString retype = QStringLiteral("The inputted posting period is not valid. Please retype it in.");
    const QString invalid = QStringLiteral("The inputted posting period is not valid. Please input a valid period.");
    const QString outside = QStringLiteral("This transaction is outside of the current accounting period.\nThe current "
                                           "accounting period is from March 01, 2024 to March 31, 2024.");
    const QString ask = QStringLiteral("\nAre you sure you would like to post this transaction?");
    // The year start is formatted with the program's own short date function, so the expected text
    // follows that format instead of fixing one here. The period text above spells its dates out.
    const QString year = QStringLiteral("The selected date is from a previous accounting year. The current accounting "
                                        "year started on %1.")
                             .arg(ht::shortDateText(QDate(2024, 1, 1)));
    ht::CompanyDates company;
    company.yearStart = postingDay(2024, 1, 1);
    company.periodStart = postingDay(2024, 3, 1);
    company.periodEnd = postingDay(2024, 3, 31);
    company.periodActive = true;
    ht::CompanyDates noPeriod = company;
    // The current period names a period of a closed year: no period to test.
    ht::CompanyDates inactivePeriod = company;
    // The dates of March stay in place and just the flag is off, so it is the flag that lets 29
    // February pass without right 56.
    inactivePeriod.periodActive = false;
    // Here the flag stays on and the dates are missing, which turns the period test off as well.
    // The year start is kept, so these rows can still be refused for the year.
    noPeriod.periodStart = COleDateTime();
    noPeriod.periodEnd = COleDateTime();
    ht::CompanyDates nothing;
    // Invalid and null are two separate statuses, and a posting date with either one passes both
    // checks without a prompt.
    COleDateTime invalidDay;
    invalidDay.SetStatus(COleDateTime::invalid);
    COleDateTime nullDay;
    nullDay.SetStatus(COleDateTime::null);
    // A period row with one end that is no date: the other end still holds.
    ht::CompanyDates startOnly = company;
    // With the end unusable, 29 February is still refused against the start, while 1 January 2030
    // passes because nothing limits later days. The message prints the unusable end as "Invalid
    // DateTime".
    startOnly.periodEnd = invalidDay;
    ht::CompanyDates endOnly = company;
    endOnly.periodStart = invalidDay;
    const QString outsideStartOnly = QStringLiteral("This transaction is outside of the current accounting period.\nThe "
                                                    "current accounting period is from March 01, 2024 to Invalid DateTime.");
    const COleDateTime march = postingDay(2024, 3, 15);
    const struct {
        const char* name;
        ht::CompanyDates dates;
        std::initializer_list<int> rights;
        // The entry holds the date, the month's text, the recurring flag and whether the month was
        // typed. With 15 March and "05/2024", a typed month stays May, and an untyped one becomes
        // March, the month of the date. A recurring entry goes on with "13/2024" and keeps an
        // invalid period, yet "3/202" is refused for it too.
        ht::PaymentPosting entry;
        std::initializer_list<int> answers;
        bool goOn;
        COleDateTime period;  // null: the check reads none; invalid: it keeps an invalid one
        // A month that cannot be used points to the period field, and a date outside the period to
        // either field. A stop for the accounting year names no field, so None does not mean that
        // the posting goes on.
        F focus;
        // The texts are compared in order: for a date before both, the period's question comes
        // before the year's.
        QStringList texts;
    } cases[] = {
        {"3/24 typed", company, {}, {march, "3/24", false, true}, {}, true, postingDay(2024, 3, 1), F::None, {}},
        {"03/2024 typed", company, {}, {postingDay(2024, 3, 2), "03/2024", false, true}, {}, true, postingDay(2024, 3, 1), F::None, {}},
        {"typed month kept whatever the date", company, {}, {march, "05/2024", false, true}, {}, true, postingDay(2024, 5, 1), F::None, {}},
        {"untyped follows the date", company, {}, {march, "05/2024", false, false}, {}, true, postingDay(2024, 3, 1), F::None, {}},
        {"3-2024", company, {}, {march, "3-2024", false, true}, {}, false, COleDateTime(), F::Period, {retype}},
        {"13/2024", company, {}, {march, "13/2024", false, true}, {}, false, COleDateTime(), F::Period, {invalid}},
        {"13/2024 recurring", company, {}, {march, "13/2024", true, true}, {}, true, invalidDay, F::None, {}},
        {"3/202", company, {}, {march, "3/202", true, true}, {}, false, COleDateTime(), F::Period, {invalid}},
        {"0/2024", company, {}, {march, "0/2024", false, true}, {}, false, COleDateTime(), F::Period, {invalid}},
        {"day before without 56", company, {71, 55}, {postingDay(2024, 2, 29), "03/2024", false, true}, {}, false, postingDay(2024, 3, 1), F::PeriodOrDate, {outside}},
        {"day before with 56, No", company, {56}, {postingDay(2024, 2, 29), "03/2024", false, true}, {ht::IDNO}, false, postingDay(2024, 3, 1), F::PeriodOrDate, {outside + ask}},
        {"day before with 56, Yes", company, {56}, {postingDay(2024, 2, 29), "03/2024", false, true}, {ht::IDYES}, true, postingDay(2024, 3, 1), F::None, {outside + ask}},
        {"day after without 71", company, {56, 55}, {postingDay(2024, 4, 1), "03/2024", false, true}, {}, false, postingDay(2024, 3, 1), F::PeriodOrDate, {outside}},
        {"day after with 71, Yes", company, {71}, {postingDay(2024, 4, 1), "03/2024", false, true}, {ht::IDYES}, true, postingDay(2024, 3, 1), F::None, {outside + ask}},
        {"an inactive current period, day before without 56", inactivePeriod, {71, 55}, {postingDay(2024, 2, 29), "03/2024", false, true}, {}, true, postingDay(2024, 3, 1), F::None, {}},
        {"no current period, inside the year", noPeriod, {}, {postingDay(2024, 7, 1), "07/2024", false, true}, {}, true, postingDay(2024, 7, 1), F::None, {}},
        {"before the year without 55", noPeriod, {56}, {postingDay(2023, 12, 31), "12/2023", false, false}, {}, false, postingDay(2023, 12, 1), F::None, {year}},
        {"before the year with 55, No", noPeriod, {55}, {postingDay(2023, 12, 31), "12/2023", false, false}, {ht::IDNO}, false, postingDay(2023, 12, 1), F::None, {year + ask}},
        {"before both, 55 and 56, Yes twice", company, {55, 56}, {postingDay(2023, 12, 31), "12/2023", false, false}, {ht::IDYES, ht::IDYES}, true, postingDay(2023, 12, 1), F::None, {outside + ask, year + ask}},
        {"a period without an end, day before without 56", startOnly, {71, 55}, {postingDay(2024, 2, 29), "03/2024", false, true}, {}, false, postingDay(2024, 3, 1), F::PeriodOrDate, {outsideStartOnly}},
        {"a period without an end, any day after", startOnly, {}, {postingDay(2030, 1, 1), "01/2030", false, true}, {}, true, postingDay(2030, 1, 1), F::None, {}},
        {"a period without a start, day after without 71", endOnly, {56, 55}, {postingDay(2024, 4, 1), "04/2024", false, true}, {}, false, postingDay(2024, 4, 1), F::PeriodOrDate, {QStringLiteral("This transaction is outside of the current accounting period.\nThe current accounting period is from Invalid DateTime to March 31, 2024.")}},
        {"an invalid date never refuses", company, {}, {invalidDay, "03/2024", false, true}, {}, true, postingDay(2024, 3, 1), F::None, {}},
        {"a missing date never refuses", company, {}, {nullDay, "03/2024", false, true}, {}, true, postingDay(2024, 3, 1), F::None, {}},
        {"a company without dates never refuses", nothing, {}, {postingDay(1990, 1, 1), "01/1990", false, true}, {}, true, postingDay(1990, 1, 1), F::None, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own prompts, so neither answers nor texts carry over from the row
        // before.
        ht::test::ScriptedPrompts prompts;
        for (int answer : c.answers)
            prompts.answerNext(answer);
        const RightsSession session(c.rights);
        const ht::PaymentPostingCheck check = ht::checkPaymentPosting(&session, c.dates, c.entry);
        EXPECT_EQ(c.goOn, check.goOn);
        EXPECT_EQ(c.focus, check.focus);
        EXPECT_EQ(c.texts, prompts.texts());
        // This tells a row's three kinds of period apart. A default-built date is valid with value
        // 0.0, giving false: no period was read. An invalid date gives true through its status,
        // and 1 March 2024 through its value.
        const bool reads = c.period.GetStatus() != COleDateTime::valid || c.period.m_dt != 0.0;
        EXPECT_EQ(reads, check.periodRead);
        if (reads) {
            EXPECT_EQ(c.period.GetStatus(), check.period.GetStatus());
            // Dates are compared by value just when valid; for an invalid period the matching
            // status is the whole expectation.
            if (c.period.GetStatus() == COleDateTime::valid) {
                EXPECT_EQ(c.period, check.period);
            }
        }
    }
}

// Leading digits count and the rest is dropped, so "12a" gives 13. Text without a leading number
// counts as zero and gives 1, surrounding blanks are ignored, and a sign is honoured: "-5" moves
// up to "-4".
TEST(PostingDatesTest, TheNextEntryNumber)
{
    const struct {
        const char* typed;
        const char* next;
    } cases[] = {{"41", "42"}, {"", "1"}, {"abc", "1"}, {" 7 ", "8"}, {"12a", "13"}, {"-5", "-4"}, {"+5", "6"}};
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.next), ht::nextEntryNumber(QString::fromLatin1(c.typed))) << c.typed;
}

}  // namespace
