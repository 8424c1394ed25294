// Choosing, creating and deleting accounting companies as a user does it:
// the copy sources offered, a new company's year start and what it is given
// (nothing, the setup module's default chart, another company's accounts and
// vendors), the frame told after a choice, deletes behind two questions, and
// failures told with the dialog still open.

#include "controls/parsed_edit.h"
#include "modules/accounting/periods/year_start_edit.h"
#include "modules/accounting/setup/choose_company.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "platform/dialog.h"
#include "platform/prompt_service.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Works the dialog through its own widgets and then looks in three places: the tables, the
// session's options and the calls the frame received. withTwoCompanies() must come before open(),
// since an open dialog does not pick up rows added later; tests that add some open it again.
class ChooseCompanyTest : public accounting::test::BooksSetupTest {
protected:
    // Company 3 has three accounts and a vendor tied to account 11, number 5000, so there is
    // something to copy. Company 4 has nothing, which leaves it free to be deleted.
    void withTwoCompanies()
    {
        sql("INSERT INTO companies (ID, Name) VALUES (3, 'Maple Holdings'), (4, 'Birch Estates')");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID) VALUES (10, '1000', "
            "'Bank', 'Bank', 3), (11, '5000', 'Repairs', 'Expense', 3), (12, '349', 'Beginning Balance Equity', "
            "'Equity', 3)");
        sql("INSERT INTO vendors (ID, VendorID, Name, AccountID, CompanyID, IsActive) VALUES (20, 'PLUMB', 'Ace "
            "Plumbing', 11, 3, 1)");
        // Sets the session's company but not the stored option: after a cancel the tests still
        // find storedCurrentCompany() empty.
        makeCurrent(3);
    }
    void open()
    {
        dialog = std::make_unique<CChooseCompany>(&session, nullptr);
        dialog->show();
    }
    // The signal is emitted by hand because setCurrentIndex() does not send activated(). A failed
    // ASSERT leaves this helper only, not the test.
    void chooseCompany(const QString& text)
    {
        const int row = dialog->companyBox->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        dialog->companyBox->setCurrentIndex(row);
        emit dialog->companyBox->activated(row);
    }
    void chooseSource(const QString& text)
    {
        const int row = dialog->sourceBox->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        dialog->sourceBox->setCurrentIndex(row);
    }
    // `month` counts from 1 and the combo from 0, so April, 4, is row 3. The year is typed with
    // two digits: "15" becomes 2015. The name is typed key by key, so the dialog sees it as input
    // from the user, which setText() would not give.
    void newCompany(const QString& name, const QString& year, int month)
    {
        chooseCompany(QStringLiteral("<Add New...>"));
        QTest::keyClicks(dialog->nameEdit, name);
        dialog->yearStart->yearEdit->setText(year);
        dialog->yearStart->monthCombo->setCurrentIndex(month - 1);
    }
    // A mouse click has no effect on a disabled button, so this cannot get past a name that is
    // still missing.
    void ok() { QTest::mouseClick(dialog->okButton, Qt::LeftButton); }
    QStringList sources() const
    {
        QStringList texts;
        for (int row = 0; row < dialog->sourceBox->count(); ++row)
            texts << dialog->sourceBox->itemText(row);
        return texts;
    }
    // MAX always returns one row, NULL when no company has the name, and IFNULL makes that an
    // empty string. Tests take an empty result to mean that the company does not exist.
    QString companyId(const QString& name)
    {
        return value(QStringLiteral("SELECT IFNULL(MAX(ID), '') FROM companies WHERE Name = '%1'").arg(name));
    }

    std::unique_ptr<CChooseCompany> dialog;
};

TEST_F(ChooseCompanyTest, WithoutCompaniesTheSharedChartIsOfferedFirst)
{
    open();
    // The shared chart is offered only while there is no company; with two companies the list
    // below begins with "Default Accounts".
    EXPECT_EQ(QStringList({"Create Global Default Accounts", "Default Accounts", "Do not Copy"}), sources());
    EXPECT_EQ(QStringLiteral("Do not Copy"), dialog->sourceBox->currentText());
    EXPECT_FALSE(dialog->okButton->isEnabled());

    withTwoCompanies();
    open();
    EXPECT_EQ(QStringLiteral("Default Accounts|Do not Copy"), sources().mid(0, 2).join(QLatin1Char('|')));
    EXPECT_EQ(QStringLiteral("Do not Copy"), dialog->sourceBox->currentText());
    // The two fixed entries and the two companies.
    EXPECT_EQ(4, dialog->sourceBox->count());
    // Company 3 is preselected because withTwoCompanies() made it the session's current one.
    EXPECT_EQ(QStringLiteral("Maple Holdings"), dialog->companyBox->currentText());
    EXPECT_EQ(QStringLiteral("&Choose Company"), dialog->okButton->text());
    EXPECT_TRUE(dialog->deleteButton->isEnabled());
    // The name can be typed only after "<Add New...>" is chosen; for an existing company it is
    // locked.
    EXPECT_FALSE(dialog->nameEdit->isEnabled());
}

// Follows a new company through all that creating it must leave behind: periods, the one account,
// the current company and the message to the frame.
TEST_F(ChooseCompanyTest, ANewCompanyWithNothingCopiedStartsOnItsYearStartAndBecomesCurrent)
{
    withTwoCompanies();
    open();
    chooseCompany(QStringLiteral("<Add New...>"));
    EXPECT_EQ(QStringLiteral("&Create Company"), dialog->okButton->text());
    EXPECT_FALSE(dialog->okButton->isEnabled());
    EXPECT_FALSE(dialog->deleteButton->isEnabled());
    // Nothing chosen but the name and the year: nothing is copied.
    newCompany(QStringLiteral("Cedar Rentals"), QStringLiteral("15"), 4);
    EXPECT_TRUE(dialog->okButton->isEnabled());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("choose_company"));
    ok();

    const QString id = companyId(QStringLiteral("Cedar Rentals"));
    ASSERT_FALSE(id.isEmpty());
    // "15" and month 4 give a first period of 2015-04-01, and two years of months make 24.
    EXPECT_EQ(QStringLiteral("24 from 2015-04-01"),
              value(QStringLiteral("SELECT CONCAT(COUNT(*), ' from ', MIN(start)) FROM accperiods WHERE CompanyID = "
                                   "%1 AND active = 1")
                        .arg(id)));
    // Only the opening balances' account.
    EXPECT_EQ((std::vector<QStringList>{{"349"}}),
              rows(QStringLiteral("SELECT AccountNumber FROM chartofaccounts WHERE CompanyID = %1").arg(id)));
    // The choice is kept twice, in the database and in the running session, and both must agree.
    EXPECT_EQ(id, storedCurrentCompany());
    EXPECT_EQ(id, session.options.value(QStringLiteral("AccountingCompany")));
    EXPECT_EQ(QStringList{QStringLiteral("setConnection 0")}, frame.calls);
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
}

// Creates two companies in turn, the first from the setup module's chart and the second from Maple
// Holdings, to compare the two kinds of source.
TEST_F(ChooseCompanyTest, ANewCompanyTakesTheDefaultChartOrAnotherCompanysAccountsAndVendors)
{
    withTwoCompanies();
    open();
    newCompany(QStringLiteral("Cedar Rentals"), QStringLiteral("15"), 1);
    chooseSource(QStringLiteral("Default Accounts"));
    ok();
    const QString cedar = companyId(QStringLiteral("Cedar Rentals"));
    ASSERT_FALSE(cedar.isEmpty());
    // The setup module's chart, and the company's bank account taken from it.
    EXPECT_LT(10,
              value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts WHERE CompanyID = %1").arg(cedar)).toInt());
    // The join counts the bank account only if it belongs to the new company itself; a link to
    // another company's account would give 0.
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT COUNT(*) FROM companies c JOIN chartofaccounts a ON "
                                   "a.ID = c.bankid AND a.CompanyID = c.ID WHERE c.ID = %1")
                        .arg(cedar)));

    open();
    newCompany(QStringLiteral("Oak Partners"), QStringLiteral("15"), 1);
    chooseSource(QStringLiteral("Maple Holdings"));
    dialog->vendorsCheck->click();
    dialog->accountsCheck->click();
    ok();
    const QString oak = companyId(QStringLiteral("Oak Partners"));
    ASSERT_FALSE(oak.isEmpty());
    // Maple's own 349 comes with the copy, and the list shows it once: no second opening balances'
    // account is added beside it.
    EXPECT_EQ((std::vector<QStringList>{{"1000"}, {"349"}, {"5000"}}),
              rows(QStringLiteral("SELECT AccountNumber FROM chartofaccounts WHERE CompanyID = %1 ORDER BY "
                                  "AccountNumber")
                       .arg(oak)));
    // The copied vendor follows its account into the new company.
    EXPECT_EQ((std::vector<QStringList>{{"Ace Plumbing", "5000"}}),
              rows(QStringLiteral("SELECT v.Name, a.AccountNumber FROM vendors v JOIN chartofaccounts a ON a.ID = "
                                  "v.AccountID AND a.CompanyID = v.CompanyID WHERE v.CompanyID = %1")
                       .arg(oak)));
    EXPECT_EQ(oak, storedCurrentCompany());
}

TEST_F(ChooseCompanyTest, ANewOfficesFirstCompanyGetsTheDefaultChartAndItsDefaultAccounts)
{
    // What a new office does first: its company named, with the default accounts.
    open();
    newCompany(QStringLiteral("Cedar Rentals"), QStringLiteral("26"), 1);
    chooseSource(QStringLiteral("Default Accounts"));
    ok();
    const QString cedar = companyId(QStringLiteral("Cedar Rentals"));
    ASSERT_FALSE(cedar.isEmpty());
    // The exact size of the default chart, so adding an account to it or taking one out means
    // changing this number.
    EXPECT_EQ(QStringLiteral("81"),
              value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts WHERE CompanyID = %1").arg(cedar)));
    // Each default account of the company that a posting takes is its own
    // account of the name the default chart gives it.
    const std::pair<const char*, const char*> links[] = {
        {"BankID", "Bank Account"},
        {"bank_ap", "Bank Account"},
        {"IncomeID", "Income"},
        {"APID", "Accounts Payable"},
        {"salary", "Wages::Salary"},
        {"reg_pay", "Wages::Regular Hourly Pay"},
        {"overtime_pay", "Wages::Overtime Pay"},
        {"rrsp", "RRSP"},
        {"union_dues", "Union Dues Clearing"},
        {"fed_taxes", "Taxes::Federal"},
        {"prov_taxes", "Taxes::Provincial"},
        {"ei", "EI Clearing"},
        {"cpp", "CPP Clearing"},
        {"ei_expense", "Taxes::EI"},
        {"cpp_expense", "Taxes::CPP"},
        {"lmr_holding", "Security Deposits"},
        {"rent_income", "Rental Income"},
        {"parking_income", "Rental Income"},
        {"other_income", "Other Income"},
        {"rent_rec", "Rent Receivables"},
        {"other_rec", "Accounts Receivables"},
        {"rent_credit", "Tenant Rent Credit"},
        {"lmr_credit", "Interest Expense::LMR Credit"},
        {"wcb", "WCB"},
        {"nsf", "Fee Income::NSF Charges"},
        {"gst_paid", "GST/HST Paid"},
        {"prop_custom1", "GST/HST Collected"},
        {"prop_custom2", "QST Collected"},
    };
    // The column goes into the query as %1 and the company as %2. A link that is missing, or that
    // leads to another company's account, gives an empty name and fails with the column in the
    // message. Several columns may share one account, as BankID and bank_ap do.
    for (const auto& [column, name] : links)
        EXPECT_EQ(QString::fromLatin1(name),
                  value(QStringLiteral("SELECT IFNULL((SELECT a.Name FROM companies c JOIN chartofaccounts a ON a.ID = "
                                       "c.%1 AND a.CompanyID = c.ID WHERE c.ID = %2), '')")
                            .arg(QString::fromLatin1(column), cedar)))
            << column;
    EXPECT_EQ(cedar, storedCurrentCompany());
}

// Choosing the shared chart switches the whole installation over: the option is set in the
// database and in the session, and the accounts are stored under company 0, not under the new one.
TEST_F(ChooseCompanyTest, TheFirstCompanyMayFoundAChartEveryCompanyShares)
{
    open();
    newCompany(QStringLiteral("Cedar Rentals"), QStringLiteral("15"), 1);
    chooseSource(QStringLiteral("Create Global Default Accounts"));
    ok();
    ASSERT_FALSE(companyId(QStringLiteral("Cedar Rentals")).isEmpty());
    EXPECT_EQ(QStringLiteral("1"), value("SELECT value FROM options WHERE name = 'GlobalAccounting'"));
    EXPECT_EQ(QStringLiteral("1"), session.options.value(QStringLiteral("GlobalAccounting")));
    EXPECT_LT(10, value("SELECT COUNT(*) FROM chartofaccounts WHERE CompanyID = 0").toInt());
}

TEST_F(ChooseCompanyTest, ChoosingACompanyEvenTheCurrentOneTellsTheFrame)
{
    withTwoCompanies();
    // The same name twice on purpose: in the second round company 4 is already current, and the
    // frame must be told all the same.
    for (const char* name : {"Birch Estates", "Birch Estates"}) {
        frame.calls.clear();
        open();
        chooseCompany(QString::fromLatin1(name));
        ok();
        EXPECT_EQ(QStringLiteral("4"), storedCurrentCompany());
        EXPECT_EQ(QStringLiteral("4"), session.options.value(QStringLiteral("AccountingCompany")));
        EXPECT_EQ(QStringList{QStringLiteral("setConnection 0")}, frame.calls);
    }
}

TEST_F(ChooseCompanyTest, EnterWithoutANameCreatesNothing)
{
    withTwoCompanies();
    open();
    chooseCompany(QStringLiteral("<Add New...>"));
    dialog->nameEdit->setText(QString());
    // Calls accept() directly, as Enter may do, which goes around the disabled OK button; the
    // dialog itself has to turn down the empty name.
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("2"), value("SELECT COUNT(*) FROM companies"));
    EXPECT_TRUE(frame.calls.isEmpty());
}

// A name of blanks is a name: OK creates the company and makes it current.
TEST_F(ChooseCompanyTest, ANameOfBlanksCreatesTheCompany)
{
    withTwoCompanies();
    open();
    newCompany(QStringLiteral("  "), QStringLiteral("15"), 1);
    ASSERT_TRUE(dialog->okButton->isEnabled());
    ok();
    // Looked up as the highest ID, since a name made of blanks is a poor key to search by.
    const QString id = value("SELECT MAX(ID) FROM companies");
    // Three companies, and the last one's name still has both its blanks: it is stored untrimmed.
    EXPECT_EQ(QStringLiteral("3|  "),
              value("SELECT CONCAT(COUNT(*), '|', (SELECT Name FROM companies WHERE ID = "
                    "(SELECT MAX(ID) FROM companies))) FROM companies"));
    EXPECT_EQ(id, storedCurrentCompany());
    EXPECT_EQ(QStringList{QStringLiteral("setConnection 0")}, frame.calls);
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
}

TEST_F(ChooseCompanyTest, CancelChangesNothingAndTellsNoOne)
{
    withTwoCompanies();
    open();
    chooseCompany(QStringLiteral("Birch Estates"));
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_EQ(QString(), storedCurrentCompany());
    EXPECT_TRUE(frame.calls.isEmpty());
}

// Runs four deletes on the same company, so the one that succeeds has to come last.
TEST_F(ChooseCompanyTest, ADeleteNeedsTwoYesesAndARefusedOneKeepsTheCompany)
{
    withTwoCompanies();
    const struct {
        const char* name;
        int first;
        int second;
        bool fails;
        bool deleted;
    } cases[] = {
        {"No at the first", ht::IDNO, ht::IDYES, false, false},
        {"No at the second", ht::IDYES, ht::IDNO, false, false},
        {"the delete fails", ht::IDYES, ht::IDYES, true, false},
        {"deleted", ht::IDYES, ht::IDYES, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A No to the first question leaves the second answer unused, and a Yes left over would
        // answer the next case's first question. Each case has to start with an empty queue.
        prompts.clear();
        open();
        chooseCompany(QStringLiteral("Birch Estates"));
        // Set after the dialog has opened and before the click, so that only the delete itself
        // meets the failure.
        if (c.fails)
            failOn(QStringLiteral("companies"), QStringLiteral("DELETE"));
        prompts.answerNext(c.first);
        prompts.answerNext(c.second);
        QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
        clearFailures();
        ASSERT_GE(prompts.shown().size(), 1u);
        // No is the default answer, so pressing Enter by accident keeps the company.
        EXPECT_EQ(ht::IDNO, prompts.shown().front().defaultAnswer);
        EXPECT_EQ(QStringLiteral("Are you sure?"), prompts.shown().front().caption);
        EXPECT_EQ(c.deleted ? QString() : QStringLiteral("4"), companyId(QStringLiteral("Birch Estates")));
        // The company must leave the box exactly when its row is gone, and the same holds for the
        // list of copy sources below.
        EXPECT_EQ(!c.deleted, dialog->companyBox->findText(QStringLiteral("Birch Estates")) >= 0);
        if (c.fails) {
            EXPECT_EQ(QStringLiteral("There was an error deleting the selected item. You may have items associated "
                                     "with it."),
                      prompts.texts().last());
        }
        EXPECT_EQ(!c.deleted, dialog->sourceBox->findText(QStringLiteral("Birch Estates")) >= 0);
    }
}

TEST_F(ChooseCompanyTest, ANewCompanyThatFailsIsToldLeavesNothingAndARetryWritesOnce)
{
    withTwoCompanies();
    open();
    // The form is filled in once, outside the loop. The three failed tries and the last good one
    // all use the same input, which shows that a failure keeps it.
    newCompany(QStringLiteral("Cedar Rentals"), QStringLiteral("15"), 4);
    // A different insert fails each time, so the rows written before it have to be taken back. The
    // chartofaccounts insert is met even with nothing copied, because a new company still gets its
    // account 349.
    for (const char* table : {"companies", "accperiods", "chartofaccounts"}) {
        SCOPED_TRACE(table);
        prompts.clear();
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        ok();
        EXPECT_EQ(QStringList{QStringLiteral("The company could not be created. Nothing was saved.")}, prompts.texts());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QString(), companyId(QStringLiteral("Cedar Rentals")));
        // No periods and only the two companies from the set-up: nothing of the new one remains.
        EXPECT_EQ(QStringLiteral("0|2"),
                  value("SELECT CONCAT((SELECT COUNT(*) FROM accperiods), '|', (SELECT "
                        "COUNT(*) FROM companies))"));
        EXPECT_TRUE(frame.calls.isEmpty());
        EXPECT_EQ(QString(), storedCurrentCompany());
        clearFailures();
    }
    ok();
    const QString id = companyId(QStringLiteral("Cedar Rentals"));
    ASSERT_FALSE(id.isEmpty());
    // One new company with its 24 periods; a trace of the failed tries would raise either number.
    EXPECT_EQ(QStringLiteral("24|3"),
              value("SELECT CONCAT((SELECT COUNT(*) FROM accperiods), '|', (SELECT "
                    "COUNT(*) FROM companies))"));
    EXPECT_EQ(id, storedCurrentCompany());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ChooseCompanyTest, ACompanyThatCannotBeMadeCurrentIsTold)
{
    withTwoCompanies();
    open();
    chooseCompany(QStringLiteral("Birch Estates"));
    // The current company is stored by an INSERT into the options table, so this stops the choice
    // from being saved.
    failOn(QStringLiteral("options"), QStringLiteral("INSERT"));
    ok();
    EXPECT_EQ(QStringList{QStringLiteral("The company could not be made the current company.")}, prompts.texts());
    EXPECT_TRUE(dialog->isVisible());
    // The session stays on company 3, in step with the database, and the frame is not told of a
    // change that did not happen.
    EXPECT_EQ(QStringLiteral("3"), session.options.value(QStringLiteral("AccountingCompany")));
    EXPECT_TRUE(frame.calls.isEmpty());
}

}  // namespace
