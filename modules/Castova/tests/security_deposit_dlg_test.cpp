// The security-deposit types as the office keeps them: a type added with its
// account, re-accounted and deleted, in the dialog the ribbon opens.

#include "modules/Castova/security_deposit_dlg.h"
#include "modules/Castova/tests/castova_test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the security-deposit dialog on the test session's database and compares its widgets with
// the rows it leaves. SetUp clears the types and opens a new dialog, the helpers work it as a user
// would, and codes() and value() read back what was saved. A type owns three codes linked by
// codes.deposit, so the tests follow the type and its codes together through adding, a new
// account, deleting and failures.
class SecurityDepositDlgTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        sql("DELETE FROM security_deposit");
        // A deposit other than 0 marks a code as belonging to a type; the other codes stay.
        sql("DELETE FROM codes WHERE deposit != 0");
        // A code used by a history row is kept when its type is deleted, so leftover rows could
        // change what the delete test finds.
        sql("DELETE FROM tenanthistory");
        // Comes last, so the dialog starts on the emptied tables.
        open();
    }
    void open()
    {
        dialog = std::make_unique<CSecurityDepositDlg>(&session, nullptr);
        dialog->show();
    }
    void chooseType(const QString& text)
    {
        const int row = dialog->typeBox->findText(text);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // the old choice.
        ASSERT_GE(row, 0) << text.toStdString();
        dialog->typeBox->setCurrentIndex(row);
        // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so it is
        // emitted by hand.
        emit dialog->typeBox->activated(row);
    }
    // An unknown text gives -1 and clears the choice, and Save then refuses with its message about
    // the account.
    void chooseAccount(const QString& text) { dialog->accountBox->setCurrentIndex(dialog->accountBox->findText(text)); }
    void add(const QString& name, const QString& account)
    {
        // Must come first: the name field is disabled until an entry is chosen.
        chooseType("<Add New...>");
        QTest::keyClicks(dialog->nameEdit, name);
        chooseAccount(account);
        QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
    }
    // Gives each linked code as name/debit/credit, such as "To Key Deposit/1/4". Codes detached
    // from the type have deposit 0 and do not appear. The name goes into the SQL as it is, so it
    // must not hold a quote.
    QStringList codes(const QString& name)
    {
        QStringList list;
        for (const QStringList& row :
             rows("SELECT c.Name, c.debit_type, c.credit_type FROM codes c, security_deposit s "
                  "WHERE c.deposit = s.ID AND s.Name = '"
                  + name + "' ORDER BY c.Name"))
            list << row.join('/');
        return list;
    }

    std::unique_ptr<CSecurityDepositDlg> dialog;
};

TEST_F(SecurityDepositDlgTest, OpensWithEditingOffAndTheAccountsInNumberOrder)
{
    EXPECT_FALSE(dialog->nameEdit->isEnabled());
    EXPECT_FALSE(dialog->saveButton->isEnabled());
    EXPECT_FALSE(dialog->deleteButton->isEnabled());
    EXPECT_EQ(QStringLiteral("<Add New...>"), dialog->typeBox->itemText(0));
    QStringList accounts;
    for (int row = 0; row < dialog->accountBox->count(); ++row)
        accounts << dialog->accountBox->itemText(row);
    // The position, counted from 0, is the number saved for the account: Rent Rec. is 1, LMR
    // Holding 4 and Bank 7.
    EXPECT_EQ(QStringList({"Rent Income", "Rent Rec.", "Other Income", "Other Rec.", "LMR Holding", "LMR Credit",
                           "Rent Credit", "Bank", "CAM", "AP", "Parking", "NSF"}),
              accounts);
    castova::test::screenshot(dialog.get(), "security_deposit_types");
}

TEST_F(SecurityDepositDlgTest, NewTypeGetsItsThreeCodesAndFollowsANewAccount)
{
    chooseType("<Add New...>");
    EXPECT_TRUE(dialog->nameEdit->isEnabled());
    EXPECT_FALSE(dialog->saveButton->isEnabled());
    EXPECT_EQ(0, dialog->accountBox->currentIndex());
    QTest::keyClicks(dialog->nameEdit, "Key Deposit");
    EXPECT_TRUE(dialog->saveButton->isEnabled());
    dialog->nameEdit->clear();
    // Typing a name switches Save on, and emptying the field again does not switch it off.
    EXPECT_TRUE(dialog->saveButton->isEnabled());
    QTest::keyClicks(dialog->nameEdit, "Key Deposit");
    chooseAccount("LMR Holding");
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ("4", value("SELECT deposit_into FROM security_deposit WHERE Name = 'Key Deposit'"));
    // With LMR Holding (4) chosen, From debits 4 and credits 1, Paid debits 7 and credits 4, and
    // To debits 1 and credits 4. The rows come sorted by name.
    EXPECT_EQ(QStringList({"From Key Deposit/4/1", "Key Deposit Paid/7/4", "To Key Deposit/1/4"}),
              codes("Key Deposit"));
    // Saving ends the editing: the fields lock again and the new type is in the list to be chosen.
    EXPECT_FALSE(dialog->nameEdit->isEnabled());
    EXPECT_GE(dialog->typeBox->findText("Key Deposit"), 0);

    chooseType("Key Deposit");
    EXPECT_EQ(QStringLiteral("Key Deposit"), dialog->nameEdit->text());
    EXPECT_EQ(QStringLiteral("LMR Holding"), dialog->accountBox->currentText());
    chooseAccount("Bank");
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
    EXPECT_EQ("7", value("SELECT deposit_into FROM security_deposit WHERE Name = 'Key Deposit'"));
    // Each 4 has become 7 while the fixed sides, 1 and 7, stay, so Paid now has Bank on both
    // sides. There are still three codes: changing the account adds none.
    EXPECT_EQ(QStringList({"From Key Deposit/7/1", "Key Deposit Paid/7/7", "To Key Deposit/1/7"}),
              codes("Key Deposit"));
}

TEST_F(SecurityDepositDlgTest, DeleteRemovesUnusedCodesAndDetachesUsedOnes)
{
    add("Pet Deposit", "Bank");
    // Read before the delete, for the history row that will make this one code count as used.
    const QString to = value("SELECT ID FROM codes WHERE Name = 'To Pet Deposit'");
    // A tenancy's row uses the code.
    sql("INSERT INTO tenantinfo (MovedIn, Balance) VALUES (1, 0)");
    sql("INSERT INTO tenanthistory (TenantID, Date, code, Amount) VALUES ((SELECT MAX(ID) FROM tenantinfo), "
        "'2026-01-01', "
        + to + ", 0)");
    chooseType("Pet Deposit");
    // The answer has to be queued before the click, because the question is asked while the click
    // is handled.
    prompts.answerNext(ht::IDNO);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    // Answering No leaves the type in place, so the same choice can be deleted below without
    // choosing it again.
    EXPECT_EQ("1", value("SELECT count(*) FROM security_deposit"));
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Are you sure?"), prompts.shown()[0].caption);

    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    EXPECT_EQ("0", value("SELECT count(*) FROM security_deposit"));
    // The unused From and Paid codes are gone. The used To code stays for its history row, with
    // deposit 0 in place of the deleted type's ID.
    EXPECT_EQ((std::vector<QStringList>{{"To Pet Deposit", "0"}}),
              rows("SELECT Name, deposit FROM codes WHERE Name LIKE '%Pet Deposit%'"));
    EXPECT_LT(dialog->typeBox->findText("Pet Deposit"), 0);
}

TEST_F(SecurityDepositDlgTest, SaveWithoutAnAccountIsRefused)
{
    chooseType("<Add New...>");
    QTest::keyClicks(dialog->nameEdit, "Remote");
    // Choosing the new entry preselects the first account, so the choice has to be cleared to
    // reach the refusal.
    dialog->accountBox->setCurrentIndex(-1);
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
    EXPECT_EQ(QStringList({"Please choose the security account of this deposit type."}), prompts.texts());
    EXPECT_EQ("0", value("SELECT count(*) FROM security_deposit"));
    // The typed name survives the refusal, so the user can pick an account and save again.
    EXPECT_EQ(QStringLiteral("Remote"), dialog->nameEdit->text());
}

TEST_F(SecurityDepositDlgTest, AFailedCodeLeavesNoTypeAndAFailedDeleteKeepsIt)
{
    // Saving a type also writes its codes. When those fail, no type may remain without them.
    failOn("codes", "INSERT");
    add("Fob", "Bank");
    EXPECT_EQ(QStringList({"The security deposit type could not be saved."}), prompts.texts());
    EXPECT_EQ("0", value("SELECT count(*) FROM security_deposit"));
    // Must be lifted before the second add, which needs its codes to be written.
    clearFailures();

    prompts.clear();
    add("Fob", "Bank");
    failOn("security_deposit", "DELETE");
    chooseType("Fob");
    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    EXPECT_EQ("1", value("SELECT count(*) FROM security_deposit"));
    // All three codes are still linked: removing them must not outlast the failed delete of their
    // type.
    EXPECT_EQ("3", value("SELECT count(*) FROM codes WHERE Name LIKE '%Fob%' AND deposit != 0"));
    EXPECT_GE(dialog->typeBox->findText("Fob"), 0);
}

}  // namespace
