// Unreconciling on the test server, as the user works the dialog: the
// balances reconciled before and up to the chosen date, the question first,
// the account's lines of that date reopened (their other halves stay), the
// count told, a failure told as one; the command only with its right.

#include "controls/date_edit.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/reconciliation/unreconcile_dlg.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "tests/support/books_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace unreconcile_dlg_test {

// The IDs stand as literals in the SQL of SetUp too.
constexpr int kCompany = 3;
constexpr int kBank = 100;

// Works the real dialog against rows in the database: open() shows it with a date and the bank
// account chosen, prompts answers its questions, and the tests then compare the labels, the
// messages and the lines still reconciled.
class UnreconcileDlgTest : public accounting::test::BooksSetupTest {
protected:
    // Bank 100 of company 3: a deposit of 100 reconciled on 28 February; on
    // 31 March a cheque of 30 and the interest adjustment 1.25, both with
    // their other halves reconciled too; an open cheque of 12. Company 4's
    // line on the same account number and date stays out.
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        makeCurrent(kCompany);
        emptyTables({"payments"});
        sql(QStringLiteral("INSERT INTO companies (ID, Name, BuildingID) VALUES (3, 'Maple Holdings', 9), (4, 'Birch "
                           "Ltd', 12)"));
        // Account 101 is company 4's only account, while company 3 has three; the tests on which
        // accounts are offered and which one comes chosen rest on this.
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, accounttype) VALUES (100, "
                           "'1010', 'Chequing', 3, 3), (200, '4200', 'Interest', 3, 15), (300, '5000', 'Repairs', 3, "
                           "7), (101, '1020', 'Birch Bank', 4, 3)"));
        sql(QStringLiteral(
            "INSERT INTO expenseentry (ID, RecordType, RecordID, RecordID2, ChartID, Amount, companyid, `date`, "
            "period, reconciled, reconcile_date) VALUES "
            "(1, 6, 40, -1, 100, 100, 3, '2015-02-10', '2015-02-01', 2, '2015-02-28'), "
            "(2, 6, 40, 0, 300, -100, 3, '2015-02-10', '2015-02-01', 2, '2015-02-28'), "
            "(3, 1, 11, -1, 100, -30, 3, '2015-03-10', '2015-03-01', 2, '2015-03-31'), "
            "(4, 1, 11, 0, 300, 30, 3, '2015-03-10', '2015-03-01', 2, '2015-03-31'), "
            "(5, 4, 90, 0, 100, 1.25, 3, '2015-03-31', '2015-03-01', 2, '2015-03-31'), "
            "(6, 4, 90, 0, 200, -1.25, 3, '2015-03-31', '2015-03-01', 2, '2015-03-31'), "
            "(7, 1, 12, -1, 100, -12, 3, '2015-03-20', '2015-03-01', 0, NULL), "
            "(8, 1, 12, 0, 300, 12, 3, '2015-03-20', '2015-03-01', 0, NULL), "
            "(9, 1, 13, -1, 100, -7, 4, '2015-03-10', '2015-03-01', 2, '2015-03-31'), "
            "(10, 1, 13, 0, 300, 7, 4, '2015-03-10', '2015-03-01', 2, '2015-03-31')"));
        sql(QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `date`, Memo, companyid) VALUES (90, '1', "
                           "'2015-03-31', 'Bank Reconciliation', 3)"));
    }

    // The date goes in before the account is picked, so the pick already works with the date the
    // test asked for. The caller owns the dialog, which has to go before the fixture's session
    // that it points to.
    std::unique_ptr<CUnreconcileDlg> open(const QDate& date)
    {
        auto dialog = std::make_unique<CUnreconcileDlg>(&session);
        dialog->show();
        QApplication::processEvents();
        dialog->statementDate->setDate(date);
        choose(*dialog, kBank);
        return dialog;
    }
    // The account picked as the user picks it.
    static void choose(CUnreconcileDlg& d, int account)
    {
        // Qt sends activated only when a user picks an entry, not when code sets one, so the
        // signal is emitted by hand below.
        const int row = d.accountBox->SetCurSelData(account, 0);
        EXPECT_GE(row, 0) << "no account " << account;
        emit d.accountBox->activated(row);
    }
    // Starting balance first, then cleared balance, as in "100.00|71.25".
    static QString balances(const CUnreconcileDlg& d)
    {
        return d.startingBalance->text() + QLatin1Char('|') + d.clearedBalance->text();
    }
    // Reads all companies and accounts, so a line reopened by mistake outside the chosen account
    // shows as well.
    QString reconciledLines()
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM expenseentry WHERE reconciled = 2"));
    }

    // Keeps what the dialog showed in order, the question first and the outcome after it.
    ht::test::ScriptedPrompts prompts;
};

HT_BOOKS_RULE_OFF(UnreconcileDlgTest, RealAccounts,
                  "company 4's lines 9, 10 and 12 are put on company 3's accounts 100 and 300 on purpose: beside "
                  "company 3's lines on the same accounts they show the dialog keeps to its own company's lines, and "
                  "company 4 keeps its chart to the one account that comes chosen");

TEST_F(UnreconcileDlgTest, TheBalancesReconciledBeforeAndUpToTheDate)
{
    const auto dialog = open(QDate(2015, 3, 31));
    EXPECT_EQ(QStringLiteral("Bank Reconciliation"), dialog->windowTitle());
    // Pressing Enter then cancels instead of reopening lines.
    EXPECT_TRUE(dialog->cancelButton->isDefault());
    // The company's accounts only.
    EXPECT_EQ(-1, dialog->accountBox->SetCurSelData(101, 0));
    // The lookup just above may have disturbed the choice, so the bank is picked again before the
    // balances are read.
    choose(*dialog, kBank);
    // The first figure takes lines reconciled before the date, the second also those reconciled on
    // it. On 15 March the cheque dated 10 March does not count yet, because it was reconciled on
    // the 31st: the reconcile date decides, not the line's own. The open cheque of 12 stays out
    // throughout, or 1 April would show 59.25.
    const struct {
        QDate date;
        const char* shown;
    } cases[] = {
        {QDate(2015, 3, 31), "100.00|71.25"},
        {QDate(2015, 3, 15), "100.00|100.00"},
        {QDate(2015, 2, 28), "0.00|100.00"},
        {QDate(2015, 4, 1), "71.25|71.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        dialog->statementDate->setDate(c.date);
        EXPECT_EQ(QString::fromLatin1(c.shown), balances(*dialog));
    }
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("unreconcile"));
}

TEST_F(UnreconcileDlgTest, UnreconcileReopensTheAccountsLinesOfThatDate)
{
    const auto dialog = open(QDate(2015, 3, 31));
    // Has to be set before the click, since the question comes up while click() is still running.
    prompts.answerNext(ht::IDYES);
    dialog->unreconcileButton->click();
    // An ASSERT, because the checks below read both entries.
    ASSERT_EQ(2u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Are you sure you would like to unreconcile all the selected items?"),
              prompts.shown()[0].text);
    EXPECT_EQ(QStringLiteral("Are you sure?"), prompts.shown()[0].caption);
    // No is the answer offered first, as Cancel is on the dialog.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(QStringLiteral("2 item(s) successfully unreconciled"), prompts.shown()[1].text);
    EXPECT_FALSE(dialog->isVisible());
    // The cheque's and the adjustment's bank lines are open again, as the
    // reconciliation lists read them; their other halves and company 4's stay.
    EXPECT_EQ(QStringLiteral("1,2,4,6,9,10"), reconciledLines());
    // Both columns have to be reset; a line with reconciled 0 that kept its old date would be only
    // half reopened.
    EXPECT_EQ((std::vector<QStringList>{{"3", "0", "NULL"}, {"5", "0", "NULL"}}),
              rows(QStringLiteral("SELECT ID, reconciled, IFNULL(reconcile_date, 'NULL') FROM expenseentry WHERE ID IN "
                                  "(3, 5) ORDER BY ID")));
    // The adjustment's ledger entry stays; only its bank line was reopened.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM generalledger")));
}

TEST_F(UnreconcileDlgTest, WhatReopensNothing)
{
    const struct {
        // told is what follows the question. Where it is empty the dialog is expected to stay
        // open; a message of 0 items still closes it.
        const char* name;
        QDate date;
        bool account;
        int answer;
        QStringList told;
    } cases[] = {
        {"No leaves the dialog open", QDate(2015, 3, 31), true, ht::IDNO, {}},
        {"a date without reconciled items",
         QDate(2015, 3, 30),
         true,
         ht::IDYES,
         {QStringLiteral("0 item(s) successfully unreconciled")}},
        {"no account chosen",
         QDate(2015, 3, 31),
         false,
         ht::IDYES,
         {QStringLiteral("0 item(s) successfully unreconciled")}},
    };
    const QString before = reconciledLines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = open(c.date);
        // open() has already picked the bank, so the choice is taken away again here.
        if (!c.account)
            dialog->accountBox->setCurrentIndex(-1);
        // The cases share one prompts object; without this the messages of the case before would
        // be compared too.
        prompts.clear();
        prompts.answerNext(c.answer);
        dialog->unreconcileButton->click();
        // The first text is the question itself, which is asked in all three cases, even with no
        // account chosen.
        EXPECT_EQ(c.told, prompts.texts().mid(1));
        EXPECT_EQ(c.told.isEmpty(), dialog->isVisible());
        EXPECT_EQ(before, reconciledLines());
    }
}

TEST_F(UnreconcileDlgTest, ACompanysOnlyAccountComesChosen)
{
    // Company 4 has the one account 1020, with a line reconciled on 31 March.
    sql(QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, RecordID2, ChartID, Amount, companyid, "
                       "`date`, period, reconciled, reconcile_date) VALUES (11, 1, 14, -1, 101, -5, 4, '2015-03-12', "
                       "'2015-03-01', 2, '2015-03-31'), (12, 1, 14, 0, 300, 5, 4, '2015-03-12', '2015-03-01', 0, "
                       "NULL)"));
    {
        // Company 3 has accounts 100, 200 and 300, so the user has to choose and none is preset.
        CUnreconcileDlg several(&session);
        several.show();
        EXPECT_EQ(-1, several.accountBox->currentIndex());
    }
    // Switched before the second dialog is built, so that it opens for company 4.
    makeCurrent(4);
    CUnreconcileDlg dialog(&session);
    dialog.show();
    QApplication::processEvents();
    // Nothing was picked in this test; the single entry is chosen by the dialog itself.
    ASSERT_EQ(0, dialog.accountBox->currentIndex());
    EXPECT_EQ(101, dialog.accountBox->GetData());
    dialog.statementDate->setDate(QDate(2015, 3, 31));
    prompts.answerNext(ht::IDYES);
    dialog.unreconcileButton->click();
    EXPECT_EQ((QStringList{"Are you sure you would like to unreconcile all the selected items?",
                           "1 item(s) successfully unreconciled"}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT reconciled FROM expenseentry WHERE ID = 11")));
}

TEST_F(UnreconcileDlgTest, AFailedStatementIsToldAsOne)
{
    const auto dialog = open(QDate(2015, 3, 31));
    // Set once the dialog is open, so that the failure strikes the update of the lines and not the
    // opening.
    failOn(QStringLiteral("expenseentry"), QStringLiteral("UPDATE"));
    prompts.answerNext(ht::IDYES);
    dialog->unreconcileButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("The items could not be unreconciled; nothing was changed.")},
              prompts.texts().mid(1));
    // Left open after a failure, unlike after a success, so the user can try again or cancel.
    EXPECT_TRUE(dialog->isVisible());
    // The same eight lines that SetUp wrote as reconciled.
    EXPECT_EQ(QStringLiteral("1,2,3,4,5,6,9,10"), reconciledLines());
}

TEST_F(UnreconcileDlgTest, TheCommandOpensTheDialogOnlyWithItsRight)
{
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("Accounting"));
    ASSERT_NE(nullptr, module);
    const auto command = ht::resolveExport(module, ht::accounting::kUnreconcileDlg);
    ASSERT_NE(nullptr, command);
    // The refused case and the granted one run through the same export, so the right is the only
    // difference between them.
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "with the right" : "without it");
        QString opened;
        // Queued before the command runs, because a modal dialog holds the call until it is
        // closed; the timer then fires inside the dialog's own event loop, notes its name and
        // closes it.
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = dialog->objectName();
                dialog->reject();
            }
        });
        // Clears the rights on each pass, so the single right set below is the only one that can
        // open the dialog.
        session.rights.assign(600, 0);
        session.rights[size_t(ht::Right::SecurityDeposits)] = granted ? 1 : 0;
        command(&session, nullptr, 0, 0);
        // Without the right no dialog runs an event loop, so the timer fires here at the latest.
        // It writes to opened by reference and has to be done before that variable goes out of
        // scope.
        QApplication::processEvents();
        EXPECT_EQ(granted ? QStringLiteral("CUnreconcileDlg") : QString(), opened);
    }
    // Comes after the loop, since command points into the module's code.
    FreeDll(module);
}

}  // namespace unreconcile_dlg_test
