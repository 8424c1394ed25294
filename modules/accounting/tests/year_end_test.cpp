// Closing the accounting year as a user does it: the next year proposed from
// the company's periods, the balances of the temporary accounts moved to the
// chosen account for all properties or one, the new periods opened only when
// every property closes, and what is refused: a year of three digits, no
// account, No at the question, a failed close (told, the dialog stays).

#include "controls/parsed_edit.h"
#include "core/accounting/company_periods.h"
#include "core/db/transaction_scope.h"
#include "modules/accounting/periods/year_end_dlg.h"
#include "modules/accounting/periods/year_start_edit.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "platform/dialog.h"
#include "platform/prompt_service.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Sets up company 3 in its year from April 2013, with two properties and journal entries on both
// sides of the year's end. The helpers work the dialog through its own controls, and the closing
// entry is read back from the tables by its memo, so the tests judge what was stored and not only
// what the dialog reports.
class YearEndTest : public accounting::test::BooksSetupTest {
protected:
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        sql("INSERT INTO companies (ID, Name) VALUES (3, 'Maple Holdings')");
        {
            // The periods need a transaction of their own, committed before the statement below
            // looks one of them up. A failed commit ends SetUp here, and the test body is then not
            // run.
            ht::TransactionScope scope(session);
            ht::writeAccountingPeriods(scope, 3, QDate(2013, 4, 1));
            ASSERT_TRUE(scope.commit());
        }
        // Period 0 is April 2013, the first of 24 months; its ID is known only once the periods
        // are written, hence the subquery.
        sql("UPDATE companies SET current_period = (SELECT ID FROM accperiods WHERE CompanyID = 3 AND periodno = 0) "
            "WHERE ID = 3");
        sql("INSERT INTO buildings (ID, Name, InDatabase, companyid) VALUES (81, 'Maple Court', 1, 3), (82, 'Birch "
            "Hall', 1, 3)");
        // close_year_end marks the temporary accounts: rent (4000) and repairs (5000) are to be
        // emptied, while the bank and the two equity accounts keep their balances.
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID, close_year_end) VALUES "
            "(10, '1000', 'Bank', 'Bank', 3, 0), (34, '349', 'Beginning Balance Equity', 'Equity', 3, 0), "
            "(35, '3500', 'Retained Earnings', 'Equity', 3, 0), (40, '4000', 'Rent Income', 'Income', 3, 1), "
            "(50, '5000', 'Repairs', 'Expense', 3, 1)");
        // Rent at Maple Court, repairs at Birch Hall, and rent after the year's end.
        sql("INSERT INTO generalledger (ID, ItemNumber, `date`, companyid, period) VALUES (1, '7', '2014-03-10', 3, "
            "'2014-03-01'), (2, '8', '2014-03-12', 3, '2014-03-01'), (3, '9', '2014-04-02', 3, '2014-04-01')");
        // Each entry is two lines that add up to zero, income being negative: 100 of rent is +100
        // on the bank and -100 on account 4000. These six lines are the count the failure test
        // starts from.
        sql("INSERT INTO expenseentry (RecordID, RecordType, ChartID, Amount, companyid, buildingid, unitid, `date`, "
            "period) VALUES "
            "(1, 4, 10, 100, 3, 81, 0, '2014-03-10', '2014-03-01'), (1, 4, 40, -100, 3, 81, 0, '2014-03-10', "
            "'2014-03-01'), "
            "(2, 4, 50, 30, 3, 82, 0, '2014-03-12', '2014-03-01'), (2, 4, 10, -30, 3, 82, 0, '2014-03-12', "
            "'2014-03-01'), "
            "(3, 4, 10, 5, 3, 81, 0, '2014-04-02', '2014-04-01'), (3, 4, 40, -5, 3, 81, 0, '2014-04-02', "
            "'2014-04-01')");
        makeCurrent(3);
    }

    // A new dialog replaces the one before, so a test that loops starts each case from the
    // proposed values and an unticked confirmation.
    void open()
    {
        dialog = std::make_unique<CYearEndDlg>(&session, nullptr);
        dialog->show();
    }
    // Finds the account by its number because the combo selects by ID: '3500' selects 35. A number
    // that is not listed leaves the choice as it was.
    void chooseAccount(const QString& number)
    {
        for (const CHARTOFACCOUNTS& account : dialog->m_accountCombo->m_Items)
            if (account.AccountNumber == number)
                dialog->m_accountCombo->SetCurSelData(account.GetID(), 0);
    }
    void chooseProperty(int id) { dialog->m_propertyCombo->SetCurSelData(id, 0); }
    // Takes the year as text so that a test can type what is no number. The month counts from 1
    // and the combo from 0, so April is 4 here and index 3 there.
    void setYear(const QString& digits, int month)
    {
        dialog->m_newYear->yearEdit->setText(digits);
        dialog->m_newYear->monthCombo->setCurrentIndex(month - 1);
    }
    // Confirms, presses OK and answers the question with `answer`.
    void closeYear(int answer = ht::IDYES)
    {
        // A click toggles the box, so one that is already ticked must be left alone or OK would be
        // disabled again.
        if (!dialog->m_confirmCheck->isChecked())
            dialog->m_confirmCheck->click();
        // The answer has to be waiting before the click, because the question is asked and
        // answered while the click is still being handled.
        prompts.answerNext(answer);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    }
    // Account, property and amount of each closing line.
    std::vector<QStringList> closingLines()
    {
        // A journal line belongs to a ledger entry only if RecordType is 4 as well as the ID
        // matching. FORMAT turns amounts into text with two decimals, so they compare as strings
        // such as "-100.00".
        return rows("SELECT c.AccountNumber, e.buildingid, FORMAT(e.Amount, 2), e.Reconciled FROM expenseentry e "
                    "JOIN chartofaccounts c ON c.ID = e.ChartID JOIN generalledger g ON g.ID = e.RecordID AND "
                    "e.RecordType = 4 WHERE g.Memo = 'Year End Reconciliation' ORDER BY c.AccountNumber, e.buildingid");
    }
    QString periods()
    {
        // Sums up company 3's periods in one string: how many are active, the earliest start, and
        // the start of the period the company points to. With no current period the subquery is
        // NULL, and CONCAT then gives NULL for the whole.
        return value("SELECT CONCAT(COUNT(*), ' active from ', MIN(start), ', current ', (SELECT p.start FROM "
                     "accperiods p JOIN companies c ON c.current_period = p.ID WHERE c.ID = 3)) FROM accperiods WHERE "
                     "CompanyID = 3 AND active = 1");
    }

    // Holds a pointer to the fixture's session. As a member of the derived class it is destroyed
    // before the base class's members.
    std::unique_ptr<CYearEndDlg> dialog;
};

TEST_F(YearEndTest, TheNextYearIsProposedAndEveryPropertyCloses)
{
    open();
    // The year runs from April 2013, so the next one starts in April 2014: index 3 and the digits
    // 14.
    EXPECT_EQ(3, dialog->m_newYear->monthCombo->currentIndex());  // April
    EXPECT_EQ(QStringLiteral("14"), dialog->m_newYear->yearEdit->text());
    // ID 34 is account 349, proposed before the user has chosen anything. The test then picks
    // 3500, to show that the choice and not the proposal receives the balances.
    EXPECT_EQ(34, dialog->m_accountCombo->GetData());
    EXPECT_EQ(QStringLiteral("[All Company Properties]"), dialog->m_propertyCombo->currentText());
    EXPECT_FALSE(dialog->okButton->isEnabled());
    dialog->m_confirmCheck->click();
    EXPECT_TRUE(dialog->okButton->isEnabled());
    chooseAccount(QStringLiteral("3500"));
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("year_end"));

    closeYear();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("Are you sure you would like to close the year? This cannot be undone!"),
              prompts.texts().front());
    // No is the default answer, so the close needs a deliberate Yes.
    EXPECT_EQ(ht::IDNO, prompts.shown().front().defaultAnswer);
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    // The closing entry is dated the day before the new year starts and falls in that day's
    // period, March. Property 0 stands for a close of all properties.
    EXPECT_EQ(QStringLiteral("2014-03-31|0|2014-03-01"),
              value("SELECT CONCAT(`date`, '|', buildingid, '|', period) FROM generalledger WHERE Memo = 'Year End "
                    "Reconciliation'"));
    // April's rent stays open.
    EXPECT_EQ((std::vector<QStringList>{{"3500", "81", "-100.00", "2"},
                                        {"3500", "82", "30.00", "2"},
                                        {"4000", "81", "100.00", "2"},
                                        {"5000", "82", "-30.00", "2"}}),
              closingLines());
    // Only active periods are counted: still 24, but both the earliest and the current one have
    // moved on by a year.
    EXPECT_EQ(QStringLiteral("24 active from 2014-04-01, current 2014-04-01"), periods());
}

TEST_F(YearEndTest, OnePropertyClosesAloneAndTheCompanyKeepsItsPeriods)
{
    open();
    chooseProperty(81);
    closeYear();
    EXPECT_EQ(QStringLiteral("81"),
              value("SELECT buildingid FROM generalledger WHERE Memo = 'Year End "
                    "Reconciliation'"));
    // Account 349 receives the balance because the proposed account was not changed. The 30 of
    // repairs at Birch Hall has no closing line and stays open.
    EXPECT_EQ((std::vector<QStringList>{{"349", "81", "-100.00", "2"}, {"4000", "81", "100.00", "2"}}), closingLines());
    // Closing the properties one by one would start the company's year again each time.
    EXPECT_EQ(QStringLiteral("24 active from 2013-04-01, current 2013-04-01"), periods());
}

TEST_F(YearEndTest, YearZeroIsTwoThousand)
{
    open();
    // An empty year reads as 00, so the new year starts on January 1, 2000 and the entry is dated
    // the day before. It is expected although the fixture's journal lines are all from 2014.
    setYear(QString(), 1);
    closeYear();
    EXPECT_EQ(QStringLiteral("1999-12-31"),
              value("SELECT `date` FROM generalledger WHERE Memo = 'Year End "
                    "Reconciliation'"));
    EXPECT_EQ(QStringLiteral("24 active from 2000-01-01, current 2000-01-01"), periods());
}

TEST_F(YearEndTest, WhatIsRefusedWritesNothingAndTheDialogStays)
{
    const struct {
        const char* name;
        const char* year;
        bool account;
        int answer;
        // The one text the user is to see. For a bad year or a missing account it is the refusal,
        // so the question must not have come up even though an answer was ready; for No it is the
        // question itself.
        const char* told;
    } cases[] = {
        {"three digits", "114", true, ht::IDYES,
         "Please enter a valid year, between 2000 and 2099. You only need to type the last two digits of the year."},
        // Text that is no number is never read as year 2000.
        {"a letter after a digit", "1a", true, ht::IDYES,
         "Please enter a valid year, between 2000 and 2099. You only need to type the last two digits of the year."},
        {"a letter O for a zero", "2O14", true, ht::IDYES,
         "Please enter a valid year, between 2000 and 2099. You only need to type the last two digits of the year."},
        {"a sign", "-5", true, ht::IDYES,
         "Please enter a valid year, between 2000 and 2099. You only need to type the last two digits of the year."},
        {"beyond any integer", "9999999999", true, ht::IDYES,
         "Please enter a valid year, between 2000 and 2099. You only need to type the last two digits of the year."},
        {"no account", "14", false, ht::IDYES,
         "Please choose the account to which the temporary account balances are transferred."},
        {"No at the question", "14", true, ht::IDNO,
         "Are you sure you would like to close the year? This cannot be undone!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list of texts is compared below, so those of the case before must be gone.
        prompts.clear();
        open();
        setYear(QString::fromLatin1(c.year), 4);
        // Selecting -1 takes away the account the dialog proposed; the year is valid in this case,
        // so that only the account can be at fault.
        if (!c.account)
            dialog->m_accountCombo->SetCurSelData(-1, 0);
        closeYear(c.answer);
        EXPECT_EQ(QStringList{QString::fromLatin1(c.told)}, prompts.texts());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QStringLiteral("0"),
                  value("SELECT COUNT(*) FROM generalledger WHERE Memo = 'Year End "
                        "Reconciliation'"));
        EXPECT_EQ(QStringLiteral("24 active from 2013-04-01, current 2013-04-01"), periods());
    }
}

TEST_F(YearEndTest, AFailedCloseIsToldLeavesNothingAndARetryClosesOnce)
{
    const struct {
        const char* table;
        // The cases break a different write each: the closing lines, the new periods, and the
        // company's current period. Whichever fails, the others must leave no trace.
        const char* event;
    } cases[] = {{"expenseentry", "INSERT"}, {"accperiods", "INSERT"}, {"companies", "UPDATE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        prompts.clear();
        open();
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        closeYear();
        // Two texts: the question, answered with Yes, and then the message that the close failed.
        ASSERT_EQ(2, prompts.texts().size());
        EXPECT_EQ(QStringLiteral("The accounting year could not be closed. Nothing was changed."),
                  prompts.texts().last());
        EXPECT_TRUE(dialog->isVisible());
        // No closing entry, and only the fixture's six journal lines.
        EXPECT_EQ(QStringLiteral("0|6"),
                  value("SELECT CONCAT((SELECT COUNT(*) FROM generalledger WHERE Memo = 'Year "
                        "End Reconciliation'), '|', (SELECT COUNT(*) FROM expenseentry))"));
        EXPECT_EQ(QStringLiteral("24 active from 2013-04-01, current 2013-04-01"), periods());
        // The failure is lifted within the round, so that the next case breaks its own table alone
        // and the retry after the loop can succeed.
        clearFailures();
    }
    // The retry uses the dialog of the last failed case without opening it again, so what was
    // entered must still be good for a close.
    closeYear();
    EXPECT_FALSE(dialog->isVisible());
    // One entry and ten lines: the six of the fixture and four closing lines, two for each
    // property. A leftover of a failed attempt would raise either number.
    EXPECT_EQ(QStringLiteral("1|10"),
              value("SELECT CONCAT((SELECT COUNT(*) FROM generalledger WHERE Memo = 'Year "
                    "End Reconciliation'), '|', (SELECT COUNT(*) FROM expenseentry))"));
    EXPECT_EQ(QStringLiteral("24 active from 2014-04-01, current 2014-04-01"), periods());
}

TEST_F(YearEndTest, EnterWithoutTheConfirmationClosesNothing)
{
    open();
    // Calls accept directly, since the disabled OK button would swallow a click. The dialog itself
    // must therefore check the confirmation, before it asks anything.
    dialog->accept();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM generalledger WHERE Memo = 'Year End Reconciliation'"));
}

TEST_F(YearEndTest, WithoutAPeriodTwelveNothingIsProposed)
{
    // Period 12 is the month after the first twelve, April 2014, from which the next year is
    // proposed. Without it month, year and account are all left unset.
    sql("DELETE FROM accperiods WHERE periodno = 12");
    open();
    EXPECT_EQ(0, dialog->m_newYear->monthCombo->currentIndex());
    EXPECT_EQ(QString(), dialog->m_newYear->yearEdit->text());
    EXPECT_EQ(-1, dialog->m_accountCombo->GetData());
}

}  // namespace
