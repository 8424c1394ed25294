// The current company's accounting period as a user changes it: a period
// chosen, periods switched off (0), a current period that is not listed, a
// company without active periods, and a failed change told with the dialog
// still open.

#include "modules/accounting/periods/accounting_period_dlg.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "platform/dialog.h"
#include "tests/support/locale_scope.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Drives the real dialog against two companies with periods of their own, and checks each result
// by reading current_period back from the database.
class AccountingPeriodTest : public accounting::test::BooksSetupTest {
protected:
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        // Company 3 is the one under test and starts on period 32. Company 4 and its period 41 are
        // there to show that another company's periods are neither offered nor changed.
        sql("INSERT INTO companies (ID, Name, current_period) VALUES (3, 'Maple Holdings', 32), (4, 'Birch Estates', "
            "41)");
        // Period 30 is inactive, so only 31 and 32 can be offered for company 3, in rows 0 and 1.
        sql("INSERT INTO accperiods (ID, CompanyID, start, end, periodno, active, year_start) VALUES "
            "(30, 3, '2013-12-01', '2013-12-31', 11, 0, '2013-01-01'), "
            "(31, 3, '2014-01-01', '2014-01-31', 0, 1, '2014-01-01'), "
            "(32, 3, '2014-02-01', '2014-02-28', 1, 1, '2014-01-01'), "
            "(41, 4, '2014-01-01', '2014-01-31', 0, 1, '2014-01-01')");
        makeCurrent(3);
    }

    // Each call replaces the dialog with a new one, so a second call in a test shows how the
    // stored value is read back.
    void open()
    {
        dialog = std::make_unique<CAccountingPeriodDlg>(&session, nullptr);
        dialog->show();
    }
    void ok() { QTest::mouseClick(dialog->okButton, Qt::LeftButton); }
    QString currentPeriod() { return value("SELECT current_period FROM companies WHERE ID = 3"); }
    QStringList rowsShown() const
    {
        QStringList texts;
        for (int row = 0; row < dialog->m_periodCombo->count(); ++row)
            texts << dialog->m_periodCombo->itemText(row);
        return texts;
    }

    // The expected rows spell out month names, which depend on the user's locale.
    ht::test::UserLocale english{QStringLiteral("en_CA")};
    std::unique_ptr<CAccountingPeriodDlg> dialog;
};

TEST_F(AccountingPeriodTest, TheCompanysActivePeriodsAndAnotherChosen)
{
    open();
    EXPECT_EQ(QStringLiteral("Company Name: Maple Holdings"), dialog->companyText->text());
    // Two rows of four: the inactive period 30 and company 4's period 41 are left out.
    EXPECT_EQ(QStringList({"01 January 2014 to 31 January 2014", "01 February 2014 to 28 February 2014"}), rowsShown());
    EXPECT_EQ(32, dialog->m_periodCombo->currentData().toInt());
    EXPECT_FALSE(dialog->m_noPeriodsCheck->isChecked());
    EXPECT_TRUE(dialog->m_periodCombo->isEnabled());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("accounting_period"));

    // Row 0 is period 31, a change from the stored 32, so the write can be seen.
    dialog->m_periodCombo->setCurrentIndex(0);
    ok();
    EXPECT_EQ(QStringLiteral("31"), currentPeriod());
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(AccountingPeriodTest, DoNotUsePeriodsStoresZeroAndUncheckingChoosesTheFirst)
{
    open();
    dialog->m_noPeriodsCheck->click();
    EXPECT_FALSE(dialog->m_periodCombo->isEnabled());
    ok();
    EXPECT_EQ(QStringLiteral("0"), currentPeriod());

    // Opened on 0: the box is ticked; unticking it offers the first period.
    open();
    EXPECT_TRUE(dialog->m_noPeriodsCheck->isChecked());
    EXPECT_FALSE(dialog->m_periodCombo->isEnabled());
    // No row is selected while periods are off, since the stored 0 matches none.
    EXPECT_EQ(-1, dialog->m_periodCombo->currentIndex());
    // Unticking gives 31 and not the earlier 32, because the first OK has overwritten that value
    // with 0.
    dialog->m_noPeriodsCheck->click();
    EXPECT_TRUE(dialog->m_periodCombo->isEnabled());
    EXPECT_EQ(31, dialog->m_periodCombo->currentData().toInt());
    ok();
    EXPECT_EQ(QStringLiteral("31"), currentPeriod());
}

TEST_F(AccountingPeriodTest, ACurrentPeriodThatIsNotListedGivesTheFirstRow)
{
    // Three ids that exist or once existed elsewhere but are not in company 3's list; each must
    // fall back to period 31 in row 0.
    const struct {
        const char* name;
        int stored;
    } cases[] = {{"inactive", 30}, {"another company's", 41}, {"gone", 99}};
    // OK is never pressed here, so only the choice offered on opening is checked, not a write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE companies SET current_period = %1 WHERE ID = 3").arg(c.stored));
        open();
        EXPECT_EQ(2, dialog->m_periodCombo->count());
        EXPECT_EQ(31, dialog->m_periodCombo->currentData().toInt());
        EXPECT_TRUE(dialog->m_periodCombo->isEnabled());
    }
}

TEST_F(AccountingPeriodTest, NoActivePeriodsRefusesOkUntilPeriodsAreSwitchedOff)
{
    // The periods still exist but none is active, which leaves the list empty while current_period
    // stays at 32.
    sql("UPDATE accperiods SET active = 0 WHERE CompanyID = 3");
    open();
    EXPECT_EQ(0, dialog->m_periodCombo->count());
    ok();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().front().contains(QStringLiteral("Do not use accounting periods")));
    EXPECT_TRUE(dialog->isVisible());
    // The refused OK must not have written anything.
    EXPECT_EQ(QStringLiteral("32"), currentPeriod());

    // Switching periods off is the way out that the prompt names, and it makes the same dialog
    // accept OK.
    dialog->m_noPeriodsCheck->click();
    ok();
    EXPECT_EQ(QStringLiteral("0"), currentPeriod());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AccountingPeriodTest, AFailedChangeIsToldAndTheDialogStays)
{
    open();
    dialog->m_periodCombo->setCurrentIndex(0);
    // Makes the write itself fail, so the dialog has to handle an error that appears only after
    // OK.
    failOn(QStringLiteral("companies"), QStringLiteral("UPDATE"));
    ok();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("The accounting period could not be changed."), prompts.texts().front());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("32"), currentPeriod());

    // The second OK is pressed without choosing again: the dialog has to keep the selected row 0
    // through the failure and then store 31.
    clearFailures();
    ok();
    EXPECT_EQ(QStringLiteral("31"), currentPeriod());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AccountingPeriodTest, WithoutACompanyNothingIsListedAndOkIsTold)
{
    // Without this option the session has no current accounting company.
    session.options.remove(QStringLiteral("AccountingCompany"));
    open();
    EXPECT_EQ(0, dialog->m_periodCombo->count());
    EXPECT_FALSE(dialog->m_noPeriodsCheck->isEnabled());
    ok();
    EXPECT_EQ(QStringList{QStringLiteral("You must select an accounting company first.")}, prompts.texts());
    EXPECT_TRUE(dialog->isVisible());
    // Both companies are read, to show that OK without a company changed neither of them.
    EXPECT_EQ(QStringLiteral("32|41"),
              value("SELECT GROUP_CONCAT(current_period ORDER BY ID SEPARATOR '|') FROM "
                    "companies"));
}

TEST_F(AccountingPeriodTest, CancelWritesNothing)
{
    open();
    // Moves the choice to 31 first, so that a write by Cancel would show up as a changed value.
    dialog->m_periodCombo->setCurrentIndex(0);
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_EQ(ht::Dialog::IDCANCEL, dialog->result());
    EXPECT_EQ(QStringLiteral("32"), currentPeriod());
}

}  // namespace
