// The general journal's page as a user works it: the balance, the reversing
// entry, the accounting month at the end of a month, recurring templates run
// by their scheduled item, Recreate, delete, print; a save that fails inside
// its transaction; and the commands that hand the page to the host.

#include "controls/scheduled/future_item_run.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/accounting/ledger/gen_journal_page.h"
#include "modules/accounting/ledger/journal_save.h"
#include "modules/accounting/tests/journal_page_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

// These tests drive a journal page through its widgets and commands, then compare what the user
// sees (labels, buttons, prompts) with what the database holds. The fixture supplies the shared
// state: the session with its rights and options, the recorded prompts, the host's sheet and the
// SQL helpers. A typical test sets rights, opens a page, fills in date and lines, saves through
// ValidateEntry and reads the rows back. An answer to a question has to be queued before the
// action that asks it. One test also starts a second client in its own process, which runs the
// disabled test in this file.
extern "C" void GenJournal(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void GenJournalNonModal(DBPERM* session, QWidget* parent, int building, int record);

namespace {

using journaltest::JournalPageTest;

// Environment variable that names the database for the second client's process.
// TwoClientsNumberTheirEntriesApart hands it to the process it starts; without it the disabled
// test skips itself.
constexpr char kJournalOtherClientDatabase[] = "HT_TEST_JOURNAL_OTHER_CLIENT_DATABASE";

// Builds a line with just an account and a signed amount: a debit is positive, a credit negative.
// 100 on one account and -100 on another therefore make a balanced entry.
EXPENSEENTRY pageLine(int account, double amount)
{
    EXPENSEENTRY line;
    line.chartid = account;
    line.amount = amount;
    return line;
}

class GenJournalPageTest : public JournalPageTest {
protected:
    // Saves a balanced entry of `amount` dated `y-m-d`; its ID.
    int saveEntry(CGenJournalDlg& page, int y, int m, int d, const QString& amount = QStringLiteral("100"))
    {
        // The date goes in before the lines and the save, and it can move the page's reverse date.
        // A caller that sets a reverse date first has to choose one after this date if it is to
        // stay.
        setDate(page, y, m, d);
        enterLines(page, amount);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that
        // returns void. After a refused save the code still goes on to return the page's ID, so
        // callers that depend on the entry check that the ID is above 0.
        EXPECT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        return page.itemId();
    }
};

// Checks the balance in two ways: lines set straight into the grid, for exact fractions of a cent,
// and lines typed by a user, for the page's own updates.
TEST_F(GenJournalPageTest, TheBalanceWithinHalfACent)
{
    // The difference is debits less credits, set against a credit of 100. 100.005 leaves 0.005,
    // which still counts as balanced; 100.0051 leaves 0.0051, which is shown as 0.01 and blocks
    // saving; 99 leaves -1.00, so a negative figure means too little debit.
    const struct {
        double debit;
        const char* label;
        bool canSave;
    } cases[] = {{100.005, "Balanced", true}, {100.0051, "Off by $0.01", false}, {100.0, "Balanced", true},
                 {99.0, "Off by $-1.00", false}};
    CGenJournalDlg& page = openPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        page.m_grid->SetData(std::vector<EXPENSEENTRY>{pageLine(101, c.debit), pageLine(102, -100.0)});
        // The lines were put into the grid by code, so the balance is worked out by an explicit
        // call before the label and buttons are read. The typed lines further down do without it.
        page.UpdateBalance();
        EXPECT_EQ(QString::fromLatin1(c.label), page.balanceLabel->text());
        EXPECT_EQ(c.canSave, page.saveCloseButton->isEnabled());
        EXPECT_EQ(c.canSave, page.saveNewButton->isEnabled());
    }
    // Typed lines tell the page themselves.
    CGenJournalDlg& typed = openPage();
    entrytest::choose(*typed.m_grid, 1, CGenJournalGrid::kAccount, QStringLiteral("5100"));
    entrytest::typeInto(*typed.m_grid, 1, CGenJournalGrid::kDebit, QStringLiteral("40"));
    EXPECT_EQ(QStringLiteral("Off by $40.00"), typed.balanceLabel->text());
    // Choosing the account is enough here: no amount is typed on this line, yet the entry
    // balances, because the line takes up the open 40.00 as a credit. Total debit stays at 40.00.
    entrytest::choose(*typed.m_grid, 3, CGenJournalGrid::kAccount, QStringLiteral("1000"));
    EXPECT_EQ(QStringLiteral("Balanced"), typed.balanceLabel->text());
    EXPECT_EQ(QStringLiteral("40.00"), typed.totalDebitLabel->text());
    ht::test::saveScreenshot(&typed, QStringLiteral("gen_journal_balanced"));
    // Overwriting the credit that was filled in reopens the difference: 40.00 - 39.99 = 0.01.
    entrytest::typeInto(*typed.m_grid, 3, CGenJournalGrid::kCredit, QStringLiteral("39.99"));
    EXPECT_EQ(QStringLiteral("Off by $0.01"), typed.balanceLabel->text());
    ht::test::saveScreenshot(&typed, QStringLiteral("gen_journal_off"));
}

// The reverse date is pushed forward when the entry's date passes it, but does not follow the
// entry back. The save makes its own check, since the field can still be set to any day
// afterwards.
TEST_F(GenJournalPageTest, TheReverseDateStaysAfterTheEntry)
{
    CGenJournalDlg& page = openPage();
    setDate(page, 2014, 3, 10);
    page.m_reverseDate->setDate(QDate(2014, 3, 20));
    // The entry moves to 25 March, past the reverse date of 20 March, which becomes the day after
    // the entry, 26 March. Moving the entry back to 12 March then leaves the 26th alone, as it is
    // still later.
    setDate(page, 2014, 3, 25);
    EXPECT_EQ(QDate(2014, 3, 26), page.m_reverseDate->date());
    setDate(page, 2014, 3, 12);
    EXPECT_EQ(QDate(2014, 3, 26), page.m_reverseDate->date());
    // A reverse date not after the entry is refused at save.
    page.m_reverseCheck->click();
    // isHidden tells whether the widget itself was hidden. isVisible would also be false whenever
    // the window around it is not on screen, so it could not tell the two apart.
    EXPECT_FALSE(page.m_reverseDate->isHidden());
    enterLines(page, QStringLiteral("10"));
    // The same day as the entry is the boundary case: equal dates are refused too. The date is set
    // after the lines, straight before the save, so that nothing moves it again.
    page.m_reverseDate->setDate(QDate(2014, 3, 12));
    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("You have selected to create a reverse journal entry")));
    EXPECT_EQ(QStringLiteral("0"), count("generalledger"));
}

// With the month ending on day 25, a later day belongs to the next accounting month unless the
// user typed a month. Header and lines are read back separately, because each stores its own
// period.
TEST_F(GenJournalPageTest, TheAccountingMonthAtTheEndOfAMonth)
{
    session.options[QStringLiteral("end_of_month")] = QStringLiteral("25");
    session.options[QStringLiteral("posting_period")] = QStringLiteral("1");
    session.rights[56] = session.rights[71] = 1;
    // 27 March is past day 25 and goes to April, while 25 March itself stays in March. On 20 March
    // the typed 4/2014 wins over the date. 30 January must give February, which has no 30th:
    // adding a month to the full date without care would spill into March.
    const struct {
        QDate date;
        const char* typed;  // empty: the month follows the date
        const char* month;  // of the header and of the lines
    } cases[] = {
        {{2014, 3, 27}, "", "2014-04"},
        {{2014, 3, 25}, "", "2014-03"},
        {{2014, 3, 20}, "4/2014", "2014-04"},
        {{2014, 1, 30}, "", "2014-02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.typed);
        CGenJournalDlg& page = openPage();
        setDate(page, c.date.year(), c.date.month(), c.date.day());
        if (*c.typed) {
            page.m_periodEdit->setText(QString::fromLatin1(c.typed));
            // In Qt, setText emits textChanged but not textEdited, which is kept for the user's
            // own typing. The signal is sent by hand so that the page takes the month as typed and
            // does not let it follow the date.
            emit page.m_periodEdit->textEdited(page.m_periodEdit->text());
        }
        enterLines(page, QStringLiteral("10"));
        prompts.answerNext(ht::IDYES);
        ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        const int id = page.itemId();
        const QString month = QString::fromLatin1(c.month);
        EXPECT_EQ(month, value(QStringLiteral("SELECT DATE_FORMAT(period, '%Y-%m') FROM generalledger WHERE ID = %1").arg(id)));
        // Lines point to their header by recordid, and recordtype 4 picks out those of the general
        // journal. Both conditions are needed to find an entry's lines.
        EXPECT_EQ(QStringList{month}, rows(QStringLiteral("SELECT DISTINCT DATE_FORMAT(period, '%Y-%m') FROM "
                                                          "expenseentry WHERE recordtype = 4 AND recordid = %1")
                                               .arg(id))
                                          .front());
    }
    expectBooksAgree();
}

// One save writes two entries, the entry and its reversal, so two numbers are drawn in a row and
// the second set of lines carries the opposite signs.
TEST_F(GenJournalPageTest, TheReversingEntryTakesThePeriodAndTheNextNumber)
{
    // Number 41 is taken by an earlier entry of company 3, so the new entry gets 42 and its
    // reversal 43. The row has ID 90 so that the query below can leave it out.
    sql(QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (90, '41', '2014-01-02', 3)"));
    CGenJournalDlg& page = openPage();
    ASSERT_FALSE(page.m_reverseCheck->isHidden());
    page.m_reverseCheck->click();
    page.m_memoEdit->setText(QStringLiteral("Accrued rent"));
    // saveEntry sets the entry's date to 20 March after this. The 21st is still later than that,
    // so the reverse date is not pushed on.
    page.m_reverseDate->setDate(QDate(2014, 3, 21));
    const int id = saveEntry(page, 2014, 3, 20);
    ASSERT_GT(id, 0);
    EXPECT_EQ((std::vector<QStringList>{{"42", "Accrued rent", "2014-03-20", "2014-03"},
                                        {"43", "Reverse of item #42", "2014-03-21", "2014-03"}}),
              rows(QStringLiteral("SELECT ItemNumber, Memo, `date`, DATE_FORMAT(period, '%Y-%m') FROM generalledger "
                                  "WHERE ID <> 90 ORDER BY ID")));
    // Sorted by account, the reversal reads -100.00 then 100.00: the debit of the first account
    // has become a credit, and the credit of the second a debit.
    EXPECT_EQ((std::vector<QStringList>{{"-100.00"}, {"100.00"}}),
              rows(QStringLiteral("SELECT FORMAT(e.Amount, 2) FROM expenseentry e JOIN generalledger g ON g.ID = "
                                  "e.recordid WHERE e.recordtype = 4 AND g.ItemNumber = '43' ORDER BY e.ChartID")));
    expectBooksAgree();
}

// An entry saved with its reverse box ticked (as Print saves it) and then
// made recurring: the box goes, the reverse date stays with its tick.
TEST_F(GenJournalPageTest, RecurOnASavedEntryLeavesTheReverseDateWithItsTick)
{
    CGenJournalDlg& page = openPage();
    page.m_reverseCheck->click();
    page.m_reverseDate->setDate(QDate(2014, 3, 21));
    ASSERT_GT(saveEntry(page, 2014, 3, 20), 0);
    ASSERT_FALSE(page.m_reverseDate->isHidden());
    // Making the entry recurring hides the box but does not untick it. The reverse date follows
    // the tick and not the box's visibility, so it stays in view.
    page.m_recurCheck->click();
    EXPECT_TRUE(page.m_reverseCheck->isHidden());
    EXPECT_FALSE(page.m_reverseDate->isHidden());
    // The tick is cleared in code because the hidden box cannot be clicked. With the tick gone,
    // switching recurrence off again ends with the reverse date hidden.
    page.m_reverseCheck->setChecked(false);
    page.m_recurCheck->click();
    EXPECT_TRUE(page.m_reverseDate->isHidden());
}

// Deleting a line puts the balance right at once: the entry it leaves
// unbalanced is not saved.
TEST_F(GenJournalPageTest, ALineDeletedUnbalancesTheEntryAtOnce)
{
    CGenJournalDlg& page = openPage();
    setDate(page, 2014, 3, 20);
    enterLines(page, QStringLiteral("100"));
    ASSERT_EQ(QStringLiteral("Balanced"), page.balanceLabel->text());
    // The delete command works on the focused line, so the focus is set first. Removing the debit
    // of 100 leaves the credit alone: 0 - 100 = -100.00.
    page.m_grid->SetFocusCell(1, 0);
    page.m_grid->OnSubmenuDelete();
    EXPECT_EQ(QStringLiteral("Off by $-100.00"), page.balanceLabel->text());
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    EXPECT_FALSE(page.saveCloseButton->isEnabled());
    prompts.clear();
    // The buttons are disabled by now, but the save is called directly: it has to refuse an
    // unbalanced entry by itself and not lean on the state of the buttons.
    EXPECT_FALSE(page.ValidateEntry());
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("This journal entry is not balanced.")))
        << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("0|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', "
                                   "(SELECT COUNT(*) FROM expenseentry))")));
}

// The box depends on session right 56. It is checked on a fresh page and again after
// PrepareNextEntry, since resetting the page for another entry must neither reveal nor lose it.
TEST_F(GenJournalPageTest, RightFiftySixShowsTheReverseBox)
{
    for (const bool holds : {false, true}) {
        session.rights[56] = holds ? 1 : 0;
        CGenJournalDlg& page = openPage();
        EXPECT_EQ(holds, !page.m_reverseCheck->isHidden()) << holds;
        page.PrepareNextEntry();
        EXPECT_EQ(holds, !page.m_reverseCheck->isHidden()) << holds;
    }
}

// Follows a template through its life: saved, run by its scheduled item, run again from an
// outdated copy, then deleted.
TEST_F(GenJournalPageTest, ATemplateRunsOnceAndGoesWithItsLink)
{
    CGenJournalDlg& page = openPage();
    page.m_recurCheck->click();
    EXPECT_TRUE(page.m_reverseCheck->isHidden());
    page.m_memoEdit->setText(QStringLiteral("Monthly accrual"));
    const int id = saveEntry(page, 2014, 3, 20);
    ASSERT_GT(id, 0);
    EXPECT_EQ((QStringList{"recur on", "recur on"}), sheet.calls);
    // A template lives in tables of its own, generalledger_recur and extraexpenseentry. The ledger
    // stays empty until the scheduled item runs, so an unposted template does not count in the
    // books.
    EXPECT_EQ(QStringLiteral("0|1|2"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', (SELECT COUNT(*) FROM "
                                   "generalledger_recur), '|', (SELECT COUNT(*) FROM extraexpenseentry))")));
    // The scheduled item's command is the digit 6, the template's ID and a semicolon: template 12
    // gives 612;, the form the last test inserts by hand. With no other rule set, the item repeats
    // every month.
    EXPECT_EQ(QStringLiteral("6%1;|EVERY 1 MONTH").arg(id),
              value(QStringLiteral("SELECT CONCAT(`sql`, '|', recurrence) FROM futureitems")));

    // The scheduled item copies the template into the ledger once, whoever runs it how often.
    std::vector<TODOPARAM> items = journalItemsDue(COleDateTime(2014, 4, 1, 0, 0, 0));
    ASSERT_EQ(1u, items.size());
    // Copied before the run, so it holds what another client would still have after reading the
    // due list earlier. Running it must return NotClaimed and leave the ledger at one entry with
    // two lines.
    TODOPARAM stale = items[0];
    EXPECT_EQ(FutureItemRun::Ran, runFutureItem(session, nullptr, items[0], FutureItemWindows::None));
    EXPECT_EQ(FutureItemRun::NotClaimed, runFutureItem(session, nullptr, stale, FutureItemWindows::None));
    EXPECT_EQ(QStringLiteral("1|2"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', "
                                                          "(SELECT COUNT(*) FROM expenseentry))")));

    // Opened as a template, it is deleted with its lines, its scheduled item and its link.
    CGenJournalDlg& templ = openPage(id, CGenJournalDlg::kTemplateKind);
    EXPECT_TRUE(templ.m_recurCheck->isChecked());
    EXPECT_EQ(QStringLiteral("Monthly accrual"), templ.m_memoEdit->text());
    prompts.answerNext(ht::IDYES);
    EXPECT_TRUE(templ.OnCommand(CAccountingParentDlg::kDeleteItem));
    EXPECT_EQ(QStringLiteral("0|0|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger_recur), '|', (SELECT COUNT(*) "
                                   "FROM extraexpenseentry), '|', (SELECT COUNT(*) FROM futureitems_generalledger))")));
    expectBooksAgree();
}

// The host gives a loaded template's rule back at every save: the saved
// template and its scheduled item keep it.
TEST_F(GenJournalPageTest, ATemplateSavedAgainKeepsItsRule)
{
    CGenJournalDlg& page = openPage();
    page.m_recurCheck->click();
    sheet.rule = QStringLiteral("EVERY 2 WEEK;UNTIL 2014-12-31");
    const int id = saveEntry(page, 2014, 3, 20);
    ASSERT_GT(id, 0);

    CGenJournalDlg& templ = openPage(id, CGenJournalDlg::kTemplateKind);
    ASSERT_TRUE(templ.m_recurCheck->isChecked());
    templ.m_memoEdit->setText(QStringLiteral("Quarterly accrual"));
    ASSERT_TRUE(templ.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The same ID shows that the second save updated the stored template and did not add another
    // one.
    EXPECT_EQ(id, templ.itemId());
    // The description is built from the memo and changes with it, while the rule after the same
    // save is unchanged.
    EXPECT_EQ(QStringLiteral("EVERY 2 WEEK;UNTIL 2014-12-31|Recurring GJ Entry:Quarterly accrual"),
              value(QStringLiteral("SELECT CONCAT(recurrence, '|', description) FROM futureitems")));
    EXPECT_EQ(QStringLiteral("EVERY 2 WEEK;UNTIL 2014-12-31"), templ.journal().recurrence);

    // A copy of the record carries the rule as well.
    const general_journal copy = templ.journal();
    EXPECT_EQ(templ.journal().recurrence, copy.recurrence);
    EXPECT_TRUE(copy.recurring);
}

// The templates' page opened for a template that is not stored holds a new
// template, saved with its header and lines; the journal entry that has the
// id keeps its own.
TEST_F(GenJournalPageTest, AMissingTemplateOpensANewOne)
{
    CGenJournalDlg& first = openPage();
    first.m_memoEdit->setText(QStringLiteral("Rent accrual"));
    const int id = saveEntry(first, 2014, 3, 20);
    ASSERT_GT(id, 0);
    // Takes a picture of the ledger's header and its lines, to be compared before and after. The
    // inner SELECT has no condition and works while the ledger holds one row; a second entry
    // written by mistake would make the query fail.
    const QString query = QStringLiteral(
        "SELECT CONCAT((SELECT CONCAT_WS(',', ID, ItemNumber, Memo, `date`) FROM generalledger), '|', (SELECT "
        "GROUP_CONCAT(CONCAT_WS(',', RecordID, ChartID, Amount) ORDER BY ID) FROM expenseentry))");
    const QString entryBefore = value(query);

    // The ID belongs to a journal entry, but the template kind looks it up among the templates,
    // where it does not exist. The page must therefore start with ID 0 and not fall back on the
    // entry.
    CGenJournalDlg& page = openPage(id, CGenJournalDlg::kTemplateKind);
    EXPECT_EQ(0, page.itemId());
    EXPECT_TRUE(page.m_recurCheck->isChecked());
    page.m_memoEdit->setText(QStringLiteral("Monthly accrual"));
    const int templ = saveEntry(page, 2014, 3, 25, QStringLiteral("60"));
    ASSERT_GT(templ, 0);
    EXPECT_EQ(entryBefore, value(query));
    EXPECT_EQ(QStringLiteral("Monthly accrual|2"),
              value(QStringLiteral("SELECT CONCAT(Memo, '|', (SELECT COUNT(*) FROM extraexpenseentry WHERE RecordID = "
                                   "%1)) FROM generalledger_recur WHERE ID = %1")
                        .arg(templ)));
    expectBooksAgree();
}

// Recreate saves a copy under a new ID and number and leaves the page on that copy, so the ID and
// number shown must be the new ones.
TEST_F(GenJournalPageTest, RecreateCopiesTheLoadedEntryAsANewOne)
{
    CGenJournalDlg& first = openPage();
    const int id = saveEntry(first, 2014, 3, 20);
    CGenJournalDlg& page = openPage(id);
    EXPECT_TRUE(page.m_recreateButton->isEnabled());
    EXPECT_TRUE(page.m_reverseCheck->isHidden());
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.m_recreateButton->click();
    // The whole list is compared, so an extra prompt fails the test as well: one question before
    // the copy, one message after it.
    EXPECT_EQ((QStringList{"Would you like to save the current general journal entry and create the new entry?",
                           "The new entry was successfully created and has now been loaded."}),
              prompts.texts());
    EXPECT_GT(page.itemId(), id);
    EXPECT_EQ((std::vector<QStringList>{{"1", "2"}, {"2", "2"}}),
              rows(QStringLiteral("SELECT g.ItemNumber, COUNT(e.ID) FROM generalledger g JOIN expenseentry e ON "
                                  "e.recordid = g.ID AND e.recordtype = 4 GROUP BY g.ID ORDER BY g.ID")));
    EXPECT_EQ(QStringLiteral("2"), page.m_entryNumberEdit->text());
    expectBooksAgree();
}

// The copy is a new entry: the lines of a year-end or reconciled entry are
// open on it, and the entry copied keeps its marks.
TEST_F(GenJournalPageTest, RecreateCopiesAReconciledEntryAsAnOpenOne)
{
    CGenJournalDlg& first = openPage();
    const int id = saveEntry(first, 2014, 3, 20);
    ASSERT_GT(id, 0);
    sql(QStringLiteral("UPDATE expenseentry SET reconciled = 2, reconcile_date = '2014-03-31' WHERE recordid = %1")
            .arg(id));
    CGenJournalDlg& page = openPage(id);
    prompts.answerNext(ht::IDYES);
    page.m_recreateButton->click();
    ASSERT_GT(page.itemId(), id);
    // For each entry: the number of lines, the lines marked reconciled and the lines with a
    // reconcile date. The comparison counts as 1 or 0 in the SUM, and COUNT skips nulls. The
    // original gives 2, 2, 2 and the copy 2, 0, 0.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(id), "2", "2", "2"},
                                        {QString::number(page.itemId()), "2", "0", "0"}}),
              rows(QStringLiteral("SELECT recordid, COUNT(*), SUM(reconciled > 0), COUNT(reconcile_date) FROM "
                                  "expenseentry WHERE recordtype = 4 GROUP BY recordid ORDER BY recordid")));
    expectBooksAgree();
}

// The page loaded the lines while they were open, so the refusal can only come from looking at the
// database again at the time of the delete.
TEST_F(GenJournalPageTest, AReconciledLineRefusesTheDelete)
{
    CGenJournalDlg& first = openPage();
    const int id = saveEntry(first, 2014, 3, 20);
    CGenJournalDlg& page = openPage(id);
    // Reconciled by another client after the page loaded the entry.
    sql(QStringLiteral("UPDATE expenseentry SET reconciled = 1 WHERE ChartID = 102"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    // The confirmation comes first and the refusal follows the yes. Afterwards the page still
    // holds the entry and its row is still in the ledger.
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the current entry?",
                           "You cannot delete this General Journal entry, as it is already reconciled with the bank, "
                           "or it is a year-end journal entry."}),
              prompts.texts());
    // The question carries the stop sign and leaves the default to the box.
    EXPECT_EQ(ht::PromptIcon::Error, prompts.shown()[0].icon);
    EXPECT_EQ(0, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(id, page.itemId());
    EXPECT_EQ(QStringLiteral("1"), count("generalledger"));
}

// A report reads its data from the database, so an unsaved page has to be saved before it prints.
// The report call is caught by a test module that takes the place of Reports.
TEST_F(GenJournalPageTest, PrintSavesFirstAndNamesTheTable)
{
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    HMODULE reports = nullptr;
    LoadDll(reports, QStringLiteral("ht_test_reports"));
    ASSERT_NE(nullptr, reports);
    // A reference into the loaded test module's own list of calls. It is valid while the module
    // stays loaded, so it must not be used after FreeDll.
    auto& calls = *ht::resolveExport(reports, ht::test::kHtTestRecordedCalls)();
    calls.clear();
    // Each page gets the print command twice, answered no and then yes. Four commands leading to
    // two recorded calls show that a no does not print.
    for (const int kind : {CGenJournalDlg::kEntryKind, CGenJournalDlg::kTemplateKind}) {
        CGenJournalDlg& page = openPage(0, kind);
        setDate(page, 2014, 3, 20);
        enterLines(page, QStringLiteral("10"));
        prompts.answerNext(ht::IDNO);
        page.OnCommand(CAccountingParentDlg::kPrintItem);
        prompts.answerNext(ht::IDYES);
        page.OnCommand(CAccountingParentDlg::kPrintItem);
    }
    ASSERT_EQ(2u, calls.size());
    const QString entry = value(QStringLiteral("SELECT ID FROM generalledger"));
    const QString templ = value(QStringLiteral("SELECT ID FROM generalledger_recur"));
    // Entries and templates are numbered in separate tables, so the same ID can occur in both.
    // TableType, GJ or GJR, tells the report which one is meant.
    EXPECT_EQ(QStringList{"Report Name=General Journal;ID=" + entry + ";TableType=GJ"}, calls[0].texts);
    EXPECT_EQ(QStringList{"Report Name=General Journal;ID=" + templ + ";TableType=GJR"}, calls[1].texts);
    calls.clear();
    FreeDll(reports);
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
}

// A statement made to fail inside the save's transaction: nothing is stored,
// the user is told, the entry stays on the page; saving again writes it once.
TEST_F(GenJournalPageTest, AFailedSaveLeavesTheDatabaseAndTheRetryWritesOnce)
{
    recordProblemReports();
    // The failure is placed at the header's table and then at the lines' table. In the second case
    // a header row already written in the same transaction has to disappear with it.
    for (const char* table : {"generalledger", "expenseentry"}) {
        SCOPED_TRACE(table);
        CGenJournalDlg& page = openPage();
        page.m_reverseCheck->click();
        setDate(page, 2014, 3, 20);
        page.m_reverseDate->setDate(QDate(2014, 3, 31));
        enterLines(page, QStringLiteral("75"));
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        prompts.clear();
        page.saveNewButton->click();
        ASSERT_EQ(1, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("The journal entry could not be saved")));
        EXPECT_EQ(1, problemReports().size());
        // The page must not keep an ID from the failed save, or the retry would treat the entry as
        // stored and look for a row that was rolled back.
        EXPECT_EQ(0, page.itemId());
        EXPECT_EQ(QStringLiteral("0|0"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), "
                                                              "'|', (SELECT COUNT(*) FROM expenseentry))")));
        EXPECT_EQ(2, page.m_grid->GetTotalLines());  // the lines are still there
        clearFailures();
        page.saveNewButton->click();
        // The entry and its reversal, with two lines each, make 2 headers and 4 lines. Higher
        // counts would mean that something of the first attempt had survived.
        EXPECT_EQ(QStringLiteral("2|4"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), "
                                                              "'|', (SELECT COUNT(*) FROM expenseentry))")));
        EXPECT_TRUE(page.IsEmpty());
        expectBooksAgree();
        // Both tables are emptied so that the counts of the next round start from zero again.
        sql(QStringLiteral("DELETE FROM generalledger"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
    }
}

// The other client of the test below, in a program of its own: saves an
// entry with its reversing entry, numbered by the box.
TEST_F(GenJournalPageTest, DISABLED_OtherClientSavesAnEntryWithItsReversal)
{
    const QString database = qEnvironmentVariable(kJournalOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsNumberTheirEntriesApart";
    // This object owns the connection and the session merely borrows it. It is declared first so
    // that it outlives the session, which is ended at the bottom before its pointer is dropped.
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    other.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
    accounting::JournalEntry entry;
    entry.header.SetDB(&other);
    entry.header.PutID(-1);
    entry.header.company.ID = 3;
    entry.header.date = COleDateTime(2014, 3, 21, 0, 0, 0);
    entry.postingDate = entry.header.date;
    entry.nextNumber = true;
    entry.reverse = true;
    entry.reverseDate = COleDateTime(2014, 3, 22, 0, 0, 0);
    entry.lines = {pageLine(101, 5.0), pageLine(102, -5.0)};
    accounting::JournalSave save(other);
    // The result goes out as text because the waiting test sees just this process's output. It
    // searches for "saved yes", so the two wordings have to change together.
    std::printf("saved %s\n", save.save(entry) ? "yes" : "no");
    std::fflush(stdout);
    other.EndSession();
    other.connection = nullptr;
}

// This client saves an entry with its reversing entry and has not committed
// yet; another client saves one the same way meanwhile. The four entries get
// four numbers.
TEST_F(GenJournalPageTest, TwoClientsNumberTheirEntriesApart)
{
    CGenJournalDlg& page = openPage();
    page.m_reverseCheck->click();
    setDate(page, 2014, 3, 20);
    page.m_reverseDate->setDate(QDate(2014, 3, 31));
    enterLines(page, QStringLiteral("10"));
    bool saved = false;
    {
        // The outer transaction keeps the page's save uncommitted, so the numbers it took stay
        // locked while the other client tries to draw its own.
        ht::TransactionScope scope(session);
        saved = page.ValidateEntry();
        QProcess other;
        startOtherClient(other, QStringLiteral("GenJournalPageTest.DISABLED_OtherClientSavesAnEntryWithItsReversal"),
                         QString::fromLatin1(kJournalOtherClientDatabase));
        ASSERT_TRUE(other.waitForStarted());
        // Waits until a client is blocked on a lock. The callback gives the other process 5 ms at
        // a time and returns false once it has finished, so a client that got through without
        // waiting ends the wait early and fails the check.
        const bool waiting = waitForALockWaiter(60000, [&] { return !other.waitForFinished(5); });
        EXPECT_TRUE(waiting) << "the other client did not wait for the numbers";
        // The commit has to come before waiting for the other process to end: that process is held
        // up by the lock kept here, and the two would otherwise wait on each other until the
        // timeout.
        ASSERT_TRUE(scope.commit());
        ASSERT_TRUE(other.waitForFinished(60000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        EXPECT_TRUE(output.contains(QStringLiteral("saved yes"))) << output.toStdString();
    }
    EXPECT_TRUE(saved);
    // ItemNumber is sorted as a number by adding 0; as text, 10 would come before 2. Two entries
    // with two reversals must yield 1 to 4 without a repeat.
    EXPECT_EQ((std::vector<QStringList>{{"1"}, {"2"}, {"3"}, {"4"}}),
              rows(QStringLiteral("SELECT ItemNumber FROM generalledger ORDER BY ItemNumber + 0")));
    expectBooksAgree();
}

// The exported commands do not show a window themselves. They build the page and pass it on in a
// request, which the recording frame keeps for inspection.
TEST_F(GenJournalPageTest, TheCommandsHandThePageToTheHost)
{
    ht::test::RecordingHostFrame frame;
    sql(QStringLiteral("INSERT INTO generalledger_recur (ID, ItemNumber, `date`, companyid) VALUES (12, '1', "
                       "'2014-03-01', 3)"));
    // Item 501 holds the rule of template 12, and the link row below joins the two. The template
    // case expects this rule in its request, so both rows are needed.
    sql(QStringLiteral("INSERT INTO futureitems (ID, `sql`, recurrence, type) VALUES (501, '612;', 'EVERY 2 WEEK', 7)"));
    sql(QStringLiteral("INSERT INTO futureitems_generalledger (future_id, journal_id) VALUES (501, 12)"));
    // Assigning the exports to this pointer type makes the compiler check that their signatures
    // match it.
    const AccountingEditorFn journal = &GenJournal;
    const AccountingEditorFn nonModal = &GenJournalNonModal;

    session.rights[50] = 0;
    // Without right 50 the command must stop before it sends the host anything.
    nonModal(&session, nullptr, 71, 0);
    EXPECT_TRUE(frame.requests.empty());
    session.rights[50] = 1;

    // The same two arguments mean different things. For the new entry, 81 is the unit and no
    // record is opened or locked. With building 0, record 15 is the entry to open. Building -5
    // asks for template 12, whose line kind is -4 instead of 4 and whose rule travels along.
    const struct {
        const char* name;
        AccountingEditorFn fn;
        int building, record;
        bool lock;
        int recordId, contextUnit, entry, kind;
        const char* rule;
    } cases[] = {
        {"new for a property", nonModal, 71, 81, false, 0, 81, 0, 4, ""},
        {"an entry to open", journal, 0, 15, true, 15, 0, 15, 4, ""},
        {"a template", journal, -5, 12, true, 12, 0, 12, -4, "EVERY 2 WEEK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.requests.clear();
        c.fn(&session, nullptr, c.building, c.record);
        ASSERT_EQ(1u, frame.requests.size());
        const EXPORTMENU& request = frame.requests[0];
        EXPECT_EQ(8, request.call_type);
        EXPECT_EQ(QStringLiteral("GenJournal"), request.view_name);
        EXPECT_EQ(QStringLiteral("Payables - General Journal"), request.panel + " - " + request.label);
        EXPECT_EQ(c.lock, request.view_lock);
        EXPECT_EQ(c.recordId, request.record_id);
        EXPECT_EQ(c.contextUnit, request.context_record_id);
        EXPECT_EQ(c.building, request.context_building_id);
        EXPECT_EQ(QString::fromLatin1(c.rule), request.string_arg);
        // The request hands over the page with its ownership. No real host takes it here, so the
        // test does, and before the next assertion, which would leak the page if it returned
        // early.
        std::unique_ptr<QWidget> owned(request.icon_object);
        auto* page = qobject_cast<CGenJournalDlg*>(request.icon_object);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.entry, page->itemId());
        EXPECT_EQ(c.kind, page->lineKind());
    }
}

}  // namespace
