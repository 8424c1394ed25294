// The posting page base as a user meets it, on the journal page: the typed
// posting month, the accounting period and year with the user's rights, the
// entry numbers, the four page settings, and a page without a company.

#include "modules/accounting/tests/journal_page_fixture.h"
#include "shell/tests/recording_host_frame.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using journaltest::JournalPageTest;

// The empty subclass only gives these tests a suite name of their own. GoogleTest builds a new
// fixture object for each TEST_F, so a test sets the options and rights it needs at its own start.
class PostingPageTest : public JournalPageTest {};

TEST_F(PostingPageTest, TypedPostingMonths)
{
    // With this option on, the period box is visible and the typed month decides the posting date.
    // With it off, as TheFourPageSettings shows, the box is hidden and the entry posts on its full
    // date.
    session.options[QStringLiteral("posting_period")] = QStringLiteral("1");
    // Text without a slash gets the "retype" message. Text with a slash is refused when the month
    // is outside 1 to 12 or the year has three or five digits, so "13/2014" and "3/201" share the
    // second message.
    const struct {
        const char* typed;
        const char* message;  // empty: the month passes
    } cases[] = {
        {"03/2014", ""},
        {"3/14", ""},
        {"2014", "The inputted posting period is not valid. Please retype it in."},
        {"13/2014", "The inputted posting period is not valid. Please input a valid period."},
        {"0/2014", "The inputted posting period is not valid. Please input a valid period."},
        {"3/201", "The inputted posting period is not valid. Please input a valid period."},
        {"3/20145", "The inputted posting period is not valid. Please input a valid period."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CGenJournalDlg& page = openPage();
        EXPECT_FALSE(page.m_periodEdit->isHidden());
        setDate(page, 2014, 3, 20);
        enterLines(page, QStringLiteral("10"));
        page.m_periodEdit->setText(QString::fromLatin1(c.typed));
        // In Qt, setText emits textChanged but not textEdited, so the signal is sent by hand to
        // make the page take the text as typed by the user.
        emit page.m_periodEdit->textEdited(page.m_periodEdit->text());
        // Drops whatever was recorded while the page was opened and filled, so the comparison
        // below sees only what ValidateEntry shows.
        prompts.clear();
        // The qualified name switches off virtual dispatch: the base page's own check runs, not an
        // override in the journal page.
        const bool passed = static_cast<CAccountingParentDlg&>(page).CAccountingParentDlg::ValidateEntry();
        EXPECT_EQ(QString::fromLatin1(c.message).isEmpty(), passed);
        if (passed) {
            EXPECT_EQ(QStringList(), prompts.texts());
            // The posting date is the first of the typed month, not the 20th set as the entry
            // date. Both "03/2014" and "3/14" give 1 March 2014, so a two-digit year is read as
            // 20xx here.
            EXPECT_EQ(COleDateTime(2014, 3, 1, 0, 0, 0), page.postingDate());
        } else {
            EXPECT_EQ(QStringList{QString::fromLatin1(c.message)}, prompts.texts());
        }
    }
}

// CheckPostingDate works in two stages, first the accounting period and then the accounting year.
// Right 56 allows a date before the period, 71 one after it, and 55 one in a previous year.
// Lacking the right ends the check with a plain message; holding it turns the message into a
// question.
TEST_F(PostingPageTest, PeriodAndYearNeedTheirRights)
{
    const QString outside = QStringLiteral("This transaction is outside of the current accounting period.\nThe current "
                                           "accounting period is from March 01, 2014 to March 31, 2014.");
    // Added only where the user holds the right and can choose; a refusal shows the bare text.
    const QString sure = QStringLiteral("\nAre you sure you would like to post this transaction?");
    const QString earlier = QStringLiteral("The selected date is from a previous accounting year. The current "
                                           "accounting year started on %1.")
                                .arg(ht::shortDateText(QDate(2014, 1, 1)));
    const auto day = [](int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); };
    // An entry kept without a posting month is deleted with a null date.
    COleDateTime noDate;
    // The null status has to be set explicitly, because a default COleDateTime is a valid date,
    // day zero. The last case passes that one, and it is handled as an ordinary early date.
    noDate.SetStatus(COleDateTime::null);
    // Example: 15 December 2013 with right 56 alone. The period question is answered yes, then the
    // year stage refuses for want of 55, so two texts appear for one queued answer. A null date
    // counts as before the period and in an earlier year, which is why 71 does not help it.
    const struct {
        const char* name;
        COleDateTime date;
        std::vector<int> rights;
        std::vector<int> answers;
        bool passes;
        QStringList texts;
    } cases[] = {
        {"inside the period", day(2014, 3, 15), {}, {}, true, {}},
        {"before it without 56", day(2014, 2, 15), {71}, {}, false, {outside}},
        {"before it with 56, yes", day(2014, 2, 15), {56}, {ht::IDYES}, true, {outside + sure}},
        {"before it with 56, no", day(2014, 2, 15), {56}, {ht::IDNO}, false, {outside + sure}},
        {"after it with 56 only", day(2014, 4, 15), {56}, {}, false, {outside}},
        {"after it with 71, yes", day(2014, 4, 15), {71}, {ht::IDYES}, true, {outside + sure}},
        {"previous year without 55", day(2013, 12, 15), {56}, {ht::IDYES}, false, {outside + sure, earlier}},
        {"previous year with 55, yes", day(2013, 12, 15), {55, 56}, {ht::IDYES, ht::IDYES}, true, {outside + sure, earlier + sure}},
        {"previous year with 55, no", day(2013, 12, 15), {55, 56}, {ht::IDYES, ht::IDNO}, false, {outside + sure, earlier + sure}},
        {"no date without 56", noDate, {55, 71}, {}, false, {outside}},
        {"no date with 56 but not 55", noDate, {56}, {ht::IDYES}, false, {outside + sure, earlier}},
        {"no date with 55 and 56, yes", noDate, {55, 56}, {ht::IDYES, ht::IDYES}, true, {outside + sure, earlier + sure}},
        {"day zero with 56 but not 55", COleDateTime(), {56}, {ht::IDYES}, false, {outside + sure, earlier}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every flag so that no right from the previous case carries over. The vector is
        // indexed by right number, so it must be longer than the highest right used.
        session.rights.assign(600, 0);
        for (int right : c.rights)
            session.rights[size_t(right)] = 1;
        CGenJournalDlg& page = openPage();
        prompts.clear();
        // Answers are queued in the order the questions come: period first, year second.
        for (int answer : c.answers)
            prompts.answerNext(answer);
        EXPECT_EQ(c.passes, page.CheckPostingDate(c.date));
        // Compares the order of the texts as well as their wording, and fails if an extra prompt
        // appears.
        EXPECT_EQ(c.texts, prompts.texts());
    }
}

TEST_F(PostingPageTest, EntryNumbersFollowTheTypedOne)
{
    // The next number is the leading digits plus one: "7b" reads as 7 and gives 8, while "abc" and
    // the empty text read as 0 and give 1.
    const struct {
        const char* typed;
        const char* next;
    } cases[] = {{"41", "42"}, {"abc", "1"}, {"", "1"}, {"7b", "8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CGenJournalDlg& page = openPage();
        EXPECT_TRUE(page.m_advanceCheck->isChecked());
        EXPECT_FALSE(page.m_entryNumberEdit->isEnabled());
        // Unchecking the box is what opens the number field for typing; click() also emits the
        // clicked signal, which setChecked() would not.
        page.m_advanceCheck->click();
        EXPECT_TRUE(page.m_entryNumberEdit->isEnabled());
        page.m_entryNumberEdit->setText(QString::fromLatin1(c.typed));
        page.PrepareNextEntry();
        EXPECT_EQ(QString::fromLatin1(c.next), page.m_entryNumberEdit->text());
        // A user who numbers by hand stays in that mode for the next entry.
        EXPECT_FALSE(page.m_advanceCheck->isChecked());
    }
    // After a loaded entry the box numbers the next one again.
    CGenJournalDlg& page = openPage();
    // Unchecked first, so that the check below proves PrepareNextEntry turned it back on.
    page.m_advanceCheck->click();
    // A nonzero item id is enough to make the page count as showing a loaded entry;
    // PrepareNextEntry then sets it back to 0, the id of a new one.
    page.setItemId(5);
    page.PrepareNextEntry();
    EXPECT_TRUE(page.m_advanceCheck->isChecked());
    EXPECT_EQ(0, page.itemId());
}

TEST_F(PostingPageTest, TheFourPageSettings)
{
    {
        SCOPED_TRACE("posting_period off: the period follows the date and is hidden");
        CGenJournalDlg& page = openPage();
        EXPECT_TRUE(page.m_periodEdit->isHidden());
        setDate(page, 2014, 3, 20);
        EXPECT_EQ(QStringLiteral("3/2014"), page.m_periodEdit->text());
        enterLines(page, QStringLiteral("10"));
        ASSERT_TRUE(static_cast<CAccountingParentDlg&>(page).CAccountingParentDlg::ValidateEntry());
        // The day is kept here, unlike with a typed month, where the posting date falls on the
        // 1st.
        EXPECT_EQ(COleDateTime(2014, 3, 20, 0, 0, 0), page.postingDate());
    }
    {
        SCOPED_TRACE("warn_on_none: an entry without a property is asked about");
        session.options[QStringLiteral("warn_on_none")] = QStringLiteral("1");
        CGenJournalDlg& page = openPage();
        setDate(page, 2014, 3, 20);
        // Row 0 is the "[None]" row, so the entry has no property.
        page.m_propertyCombo->setCurrentIndex(0);
        enterLines(page, QStringLiteral("10"));
        prompts.clear();
        prompts.answerNext(ht::IDNO);
        EXPECT_FALSE(static_cast<CAccountingParentDlg&>(page).CAccountingParentDlg::ValidateEntry());
        // Stops the test here if the count is wrong, since the next line indexes the first prompt.
        ASSERT_EQ(1u, prompts.shown().size());
        EXPECT_EQ(QStringLiteral("No property selected!"), prompts.shown()[0].caption);
        // The same unchanged entry is validated again, so only the answer decides whether it
        // passes.
        prompts.answerNext(ht::IDYES);
        EXPECT_TRUE(static_cast<CAccountingParentDlg&>(page).CAccountingParentDlg::ValidateEntry());
        // The blocks share one session, so the option is cleared before the next page is opened.
        session.options[QStringLiteral("warn_on_none")] = QString();
    }
    {
        SCOPED_TRACE("reset_building: the next entry has no property; else it keeps the property and its unit");
        for (const char* setting : {"", "1"}) {
            session.options[QStringLiteral("reset_building")] = QString::fromLatin1(setting);
            CGenJournalDlg& page = openPage();
            page.m_propertyCombo->SetCurSelData(71, 0);
            // The unit list depends on the selected property, so it is filled after property 71 is
            // chosen and before unit 81 can be selected.
            page.FillUnitList();
            page.m_unitCombo->SetCurSelData(81, 0);
            page.PrepareNextEntry();
            // GetData gives -1 when no property is chosen.
            EXPECT_EQ(*setting ? -1 : 71, page.m_propertyCombo->GetData()) << setting;
            if (!*setting) {
                EXPECT_EQ(81, page.m_unitCombo->GetData());
            }
        }
        session.options[QStringLiteral("reset_building")] = QString();
    }
    {
        SCOPED_TRACE("hide_buildings: only the company's properties");
        for (const char* setting : {"", "1"}) {
            session.options[QStringLiteral("hide_buildings")] = QString::fromLatin1(setting);
            CGenJournalDlg& page = openPage();
            QStringList shown;
            for (int i = 0; i < page.m_propertyCombo->count(); ++i)
                shown << page.m_propertyCombo->itemText(i).trimmed();
            EXPECT_EQ(*setting ? QStringList({"[None]", "Elm Court"}) : QStringList({"[None]", "Elm Court", "Pine Hall"}),
                      shown)
                << setting;
        }
    }
}

TEST_F(PostingPageTest, APageOpenedOnAUnitStartsOnItAndItsLinesTakeItsPropertyAndUnit)
{
    // North Books has no property of its own: the page takes the one it was opened on, and
    // the new entry that follows keeps the unit (its unit list already has its "[None]" row).
    CGenJournalDlg& page = openPage(0, CGenJournalDlg::kEntryKind, 71, 81);
    // The third and fourth arguments of openPage are the property and the unit the page starts on.
    EXPECT_EQ(71, page.m_propertyCombo->GetData());
    QStringList units;
    for (int i = 0; i < page.m_unitCombo->count(); ++i)
        units << page.m_unitCombo->itemText(i).trimmed();
    EXPECT_EQ((QStringList{QStringLiteral("[None]"), QStringLiteral("A1")}), units);
    EXPECT_EQ(81, page.m_unitCombo->GetData());
    EXPECT_TRUE(page.m_unitCombo->isEnabled());
    enterLines(page, QStringLiteral("10"));
    // Guards the front() calls below, which are undefined on an empty container.
    ASSERT_FALSE(page.m_grid->lines().empty());
    EXPECT_EQ(71, page.m_grid->lines().front().buildingid);
    EXPECT_EQ(81, page.m_grid->lines().front().unitid);
}

// A unit list that already holds a "[None]" row anywhere, here a unit of that
// name after "(Annex)", gets no second one.
TEST_F(PostingPageTest, AUnitNamedNoneTakesThePlaceOfTheNoneRow)
{
    // The rows go in before the page is opened, because opening it fills the unit list.
    sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (82, '[None]', 71, 1), (83, "
                       "'(Annex)', 71, 1)"));
    CGenJournalDlg& page = openPage(0, CGenJournalDlg::kEntryKind, 71, 0);
    QStringList units;
    for (int i = 0; i < page.m_unitCombo->count(); ++i)
        units << page.m_unitCombo->itemText(i).trimmed();
    // Plain byte order would put "A1" before "[None]", as 'A' is 65 and '[' is 91. The expected
    // order fits a comparison in lower case, where 'a' is 97.
    EXPECT_EQ((QStringList{QStringLiteral("(Annex)"), QStringLiteral("[None]"), QStringLiteral("A1")}), units);
}

// A new entry is dated at the current period's start only while the company's year start can be read.
TEST_F(PostingPageTest, TheDateTakesThePeriodStartOnlyWithAYearStart)
{
    EXPECT_EQ(QDate(2014, 3, 1), openPage().m_dateCtrl->date());
    // With no active period left for the company, the second page falls back to today's date.
    sql(QStringLiteral("UPDATE accperiods SET active = 0 WHERE CompanyID = 3"));
    EXPECT_EQ(QDate::currentDate(), openPage().m_dateCtrl->date());
}

TEST_F(PostingPageTest, WithoutACompanyThePageClosesItself)
{
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("-1");
    // Built directly instead of through openPage, because loadPage is expected to fail here.
    CGenJournalDlg page(&session, nullptr, 0, 0);
    EXPECT_FALSE(page.loadPage(&sheet));
    EXPECT_EQ(QStringList{"You must select an accounting company first."}, prompts.texts());
    // The page closes by asking its sheet to cancel, after the message has been shown.
    EXPECT_EQ(QStringList{"Cancel"}, sheet.calls);
}

TEST_F(PostingPageTest, TheHostsCommandsClosingQuestionAndListPane)
{
    // The frame is never handed to the page, yet it records the page's call at the end, so it has
    // to exist before that call.
    ht::test::RecordingHostFrame frame;
    CGenJournalDlg& page = openPage();
    setDate(page, 2014, 3, 20);
    // An empty page may close; one with lines asks first, and Cancel keeps it.
    EXPECT_EQ(0, page.queryClose());
    enterLines(page, QStringLiteral("25"));
    prompts.answerNext(ht::IDCANCEL);
    // queryClose returns 0 when the page may close and 1 when it must stay open.
    EXPECT_EQ(1, page.queryClose());
    EXPECT_EQ(QStringList{"Would you like to save the current item?"}, prompts.texts());
    // Cancel neither saves nor discards: nothing is written, and the lines are still there for the
    // save below.
    EXPECT_EQ(QStringLiteral("0"), count("generalledger"));
    // Save through the command, as the frame routes it.
    EXPECT_TRUE(page.OnCommand(CAccountingParentDlg::kSaveItem));
    EXPECT_EQ(QStringLiteral("1"), count("generalledger"));
    // Once saved, the page has nothing pending, so it closes without a question; no answer is
    // queued for one.
    EXPECT_EQ(0, page.queryClose());
    EXPECT_TRUE(page.isCommandEnabled(CAccountingParentDlg::kShowGL));
    // A command the page does not handle returns false, which tells the caller it was not taken.
    EXPECT_FALSE(page.OnCommand(57602));
    // Without a list to fill, the page asks the host frame to show its context category instead.
    page.FillList(nullptr);
    EXPECT_EQ(QStringList{"showContextCategory 35002"}, frame.calls);
    expectBooksAgree();
}

}  // namespace
