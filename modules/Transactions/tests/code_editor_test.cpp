// The transaction codes editor as the office uses it: the account lists with
// the company's own labels, a code added and changed, a code deleted with its
// ledger rows, each write standing or falling whole, and the command that
// opens it.

#include "core/accounting/code.h"
#include "modules/Transactions/posting/code_editor_dlg.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using transactions::test::TransactionsTest;

// The list entries in slot order, which is not the same as row number equals slot. The first eight
// rows are slots 0 to 7, as "Bank" at row 7 is stored as 7, but "AP" at row 9 is stored as 13 and
// "NSF" at row 11 as 39.
const QStringList kFixedAccounts = {"Rent Income", "Rent Rec.",  "Other Income", "Other Rec.",
                                    "LMR Holding", "LMR Credit", "Rent Credit",  "Bank",
                                    "CAM",         "AP",         "Parking",      "NSF"};

// Each test starts with an open editor on a company that has no custom account labels. The helpers
// drive the real widgets, and the results are read back both from the dialog and straight from the
// tables.
class CodeEditorTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        // Custom labels and their visibility both shape the account lists, so both tables are
        // emptied before the dialog first reads them.
        sql("DELETE FROM labels WHERE recordtype = 0");
        sql("DELETE FROM visible_fields");
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("1");
        // The command behind the last test opens the editor only when this is set.
        session.listPerms[CODE::kCodesList].all = 1;
        open();
    }
    // Replaces the dialog with a fresh one. Tests call it again after changing tables through
    // sql(), so that what the editor shows comes from the new rows.
    void open()
    {
        dialog = std::make_unique<CCodeEditorDlg>(&session, nullptr);
        dialog->show();
    }
    // An ASSERT in a helper leaves only the helper, so after a missing name the test itself
    // carries on, with a failure recorded.
    void chooseCode(const QString& name)
    {
        const int row = dialog->m_codeList->findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        dialog->m_codeList->setCurrentIndex(row);
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand to make this count as a user's choice.
        emit dialog->m_codeList->activated(row);
    }
    // Sets the index without emitting activated. That is enough for the account lists: the save
    // button follows the change, as ControlsFollowTheChosenCode checks.
    static void choose(QComboBox* list, const QString& text)
    {
        const int row = list->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        list->setCurrentIndex(row);
    }
    static QStringList texts(const QComboBox* list)
    {
        QStringList all;
        for (int row = 0; row < list->count(); ++row)
            all << list->itemText(row);
        return all;
    }
    // Which controls are enabled: delete, name, radios, accounts, save.
    QString enabled() const
    {
        QString state;
        // One button stands for each radio group and the credit list for both account lists.
        // "011110" thus reads: delete off; name, direction, notice and accounts on; save off.
        for (const QWidget* w :
             std::initializer_list<const QWidget*>{dialog->deleteButton, dialog->nameEdit,
                                                   dialog->directionGroup->button(0), dialog->noticeGroup->button(2),
                                                   dialog->m_creditAccounts, dialog->saveButton})
            state += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return state;
    }
    // The checked direction and notice buttons and the chosen accounts.
    QString shown() const
    {
        // The two account names go through a single arg call, so a percent sign in one of them
        // could not be taken for a place marker. With no account chosen the text is empty: "0 0
        // /".
        return QStringLiteral("%1 %2 %3/%4")
            .arg(dialog->directionGroup->checkedId())
            .arg(dialog->noticeGroup->checkedId())
            .arg(dialog->m_creditAccounts->currentText(), dialog->m_debitAccounts->currentText());
    }
    void save() { QTest::mouseClick(dialog->saveButton, Qt::LeftButton); }
    // The name has to come before the rest: the radio buttons stay disabled until there is one,
    // and click() on a disabled button does nothing.
    void addCode(const QString& name, int direction, int notice, const QString& credit, const QString& debit)
    {
        chooseCode("<Add New...>");
        dialog->nameEdit->setText(name);
        dialog->directionGroup->button(direction)->click();
        dialog->noticeGroup->button(notice)->click();
        choose(dialog->m_creditAccounts, credit);
        choose(dialog->m_debitAccounts, debit);
        save();
    }
    void deleteKeyFee()
    {
        chooseCode("Key Fee");
        // Both answers are queued before the click, because the two questions are asked while the
        // click is still being handled.
        prompts.answerNext(ht::IDYES);
        prompts.answerNext(ht::IDYES);
        QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    }
    // Two ledger rows of the editor's charge and a rent row, each with its
    // accounting lines (receivable and income), and the lines of another
    // document that happen to carry one of those row numbers.
    void addLedgerRows()
    {
        // 935 is the sum of the three rows below, 25 + 10 + 900, so deleting the two rows of code
        // 80 should leave 900.
        sql("UPDATE tenantinfo SET Balance = 935 WHERE ID = 5");
        sql("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `date`) VALUES (501, 5, 80, 25, '2026-03-01'), "
            "(502, 5, 80, 10, '2026-03-01'), (503, 5, 4, 900, '2026-03-01')");
        // Record type 10 marks the lines of ledger rows, and each pair sums to zero. The type 3
        // pair shares the number 502 with a ledger row, which catches a delete that matches on
        // recordid alone.
        sql("INSERT INTO expenseentry (recordtype, recordid, chartid, amount, `date`) VALUES (10, 501, 102, 25, "
            "'2026-03-01'), (10, 501, 105, -25, '2026-03-01'), (10, 502, 102, 10, '2026-03-01'), (10, 502, 105, "
            "-10, '2026-03-01'), (10, 503, 101, 900, '2026-03-01'), (10, 503, 104, -900, '2026-03-01'), (3, 502, "
            "106, 12, '2026-03-01'), (3, 502, 105, -12, '2026-03-01')");
    }
    // Gives the surviving rows as one comparable text: the ledger IDs, a space, then type:number
    // for each accounting line.
    QString ledger()
    {
        return rows("SELECT ID FROM tenanthistory ORDER BY ID").join(',') + QLatin1Char(' ')
            + rows("SELECT CONCAT(recordtype, ':', recordid) FROM expenseentry ORDER BY recordtype, recordid, amount")
                  .join(',');
    }
    QString codeRow(const QString& name)
    {
        // CONCAT_WS skips NULL columns, so a NULL would shorten the text and shift the later
        // values instead of showing as a blank. Quotes and backslashes in the name are doubled
        // because MySQL treats both as special inside a literal.
        return value("SELECT CONCAT_WS('|', Name, plusminus, include_late, credit_type, debit_type, deposit, "
                     "ledger_id, is_income, system_id) FROM codes WHERE Name = "
                     + QStringLiteral("'%1'").arg(QString(name).replace("'", "''").replace("\\", "\\\\")));
    }

    // As a member of the derived fixture, it is destroyed before the members of the base fixture.
    std::unique_ptr<CCodeEditorDlg> dialog;
};

TEST_F(CodeEditorTest, OpensWithNothingChosenAndTheAccountListsBySlotWithTheCompanysLabels)
{
    // The label's recordid and the number in the field name do not differ by a fixed amount:
    // custom1 goes with label 0 and custom2 with label 1, but custom6 goes with label 6. In the
    // last case "Bank" therefore leaves its usual place after "Rent Credit" and appears after
    // "Parking", while "Storage" belongs to company 2 and stays out.
    const struct {
        const char* name;
        const char* labels;   // rows of labels, or empty
        const char* visible;  // rows of visible_fields, or empty
        QStringList accounts;
    } cases[] = {
        {"fixed labels only", "", "", kFixedAccounts},
        {"custom accounts 1 and 2 shown",
         "(0, 0, 'Water'), (0, 1, 'Hydro'), (0, 2, 'Hidden')",
         "(1, 'custom1', 1, 1), (1, 'custom2', 1, 1), (1, 'custom3', 0, 1)",
         {"Rent Income", "Rent Rec.", "Other Income", "Other Rec.", "LMR Holding", "LMR Credit", "Rent Credit", "Bank",
          "Water", "Hydro", "CAM", "AP", "Parking", "NSF"}},
        {"a custom label named as a fixed one takes the custom slot, another company's are left out",
         "(0, 6, 'Bank'), (0, 5, 'Storage')",
         "(1, 'custom6', 1, 1), (1, 'custom5', 1, 2)",
         {"Rent Income", "Rent Rec.", "Other Income", "Other Rec.", "LMR Holding", "LMR Credit", "Rent Credit", "CAM",
          "AP", "Parking", "Bank", "NSF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM labels WHERE recordtype = 0");
        sql("DELETE FROM visible_fields");
        // An empty string means no rows. The INSERT has to be skipped then, since VALUES with
        // nothing after it is a syntax error.
        if (*c.labels)
            sql(QStringLiteral("INSERT INTO labels (recordtype, recordid, label) VALUES ") + c.labels);
        if (*c.visible)
            sql(QStringLiteral("INSERT INTO visible_fields (recordtype, field_name, visible, companyid) VALUES ")
                + c.visible);
        // The dialog from SetUp or the previous case was filled before these rows existed.
        open();
        EXPECT_EQ(c.accounts, texts(dialog->m_debitAccounts));
        EXPECT_EQ(c.accounts, texts(dialog->m_creditAccounts));
        EXPECT_EQ(-1, dialog->m_debitAccounts->currentIndex());
        EXPECT_EQ(-1, dialog->m_creditAccounts->currentIndex());
        // The codes come by name, with the entry for a new code last, whatever the labels are.
        EXPECT_EQ(QStringList({"Cheque to Tenant", "Deposit Held", "HST", "HST Paid", "Key Fee", "Key Refund",
                               "Misc Paid", "Payment", "Rent", "<Add New...>"}),
                  texts(dialog->m_codeList));
        EXPECT_EQ(-1, dialog->m_codeList->currentIndex());
        EXPECT_EQ(QStringLiteral("000000"), enabled());
    }
}

TEST_F(CodeEditorTest, ControlsFollowTheChosenCode)
{
    chooseCode("<Add New...>");
    EXPECT_EQ(QStringLiteral("010000"), enabled()) << "a new code needs its name first";
    EXPECT_EQ(QStringLiteral("0 0 /"), shown()) << "a new code starts as a credit and a payment";
    // The name unlocks the radio buttons and account lists. Delete stays off, as there is no
    // stored code to delete yet.
    QTest::keyClicks(dialog->nameEdit, "Pet Fee");
    EXPECT_EQ(QStringLiteral("011110"), enabled()) << "and both its accounts";
    choose(dialog->m_creditAccounts, "Other Income");
    EXPECT_EQ(QStringLiteral("011110"), enabled());
    choose(dialog->m_debitAccounts, "Other Rec.");
    EXPECT_EQ(QStringLiteral("011111"), enabled());

    // Slot 39 is in the lists as "NSF", while 38 has no entry, which gives one account that can be
    // shown and one that cannot.
    sql("UPDATE codes SET debit_type = 39, credit_type = 38 WHERE ID = 80");
    open();
    chooseCode("Key Fee");
    EXPECT_EQ(QStringLiteral("101111"), enabled()) << "an existing code keeps its name";
    EXPECT_EQ(QStringLiteral("2 2 /NSF"), shown()) << "slot 38 has no label: the credit list shows none";
    // The name of an existing code appears only in the code list; the name field is not filled
    // from it.
    EXPECT_TRUE(dialog->nameEdit->text().isEmpty());
    chooseCode("Key Refund");
    EXPECT_EQ(QStringLiteral("0 0 Other Rec./Bank"), shown());
    chooseCode("Deposit Held");
    EXPECT_EQ(QStringLiteral("1 1 LMR Holding/Bank"), shown());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("code_editor"));
    chooseCode("<Add New...>");
    // Going back to a new code resets both radio groups to button 0 but leaves the accounts of
    // "Deposit Held". Save is still off, because the name is empty again.
    EXPECT_EQ(QStringLiteral("0 0 LMR Holding/Bank"), shown()) << "the account lists keep their choices";
    EXPECT_EQ(QStringLiteral("010000"), enabled());
}

TEST_F(CodeEditorTest, SavesANewCodeWithTheTableDefaultsElsewhere)
{
    const struct {
        const char* name;
        int direction;
        int notice;
        const char* credit;
        const char* debit;
        // The columns follow codeRow: name, plusminus, include_late, credit slot, debit slot, then
        // four the editor leaves at their defaults. Both radio values are stored as button id
        // minus one, so button 2 gives 1, button 1 gives 0 and button 0 gives -1.
        const char* stored;
    } cases[] = {
        {"Tenant's Key", 2, 2, "Other Income", "Other Rec.", "Tenant's Key|1|1|2|3|0|0|0|0"},
        {"Back\\slash \"quoted\" é", 1, 1, "NSF", "Bank", "Back\\slash \"quoted\" é|0|0|39|7|0|0|0|0"},
        {"Refund", 0, 0, "Rent Rec.", "Rent Credit", "Refund|-1|-1|1|6|0|0|0|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addCode(QString::fromUtf8(c.name), c.direction, c.notice, c.credit, c.debit);
        EXPECT_EQ(QString::fromUtf8(c.stored), codeRow(QString::fromUtf8(c.name)));
        EXPECT_GE(dialog->m_codeList->findText(QString::fromUtf8(c.name)), 0);
        // After the save the code list has been reloaded with nothing chosen, so the next round
        // has to pick the new-code entry again.
        EXPECT_EQ(-1, dialog->m_codeList->currentIndex());
        EXPECT_EQ(QStringLiteral("010000"), enabled()) << "the name stays open, as typed";
        EXPECT_EQ(QString::fromUtf8(c.name), dialog->nameEdit->text());
    }
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(CodeEditorTest, ChangingACodeKeepsItsNameItsOtherColumnsAndAnUnlistedSlot)
{
    chooseCode("HST");
    dialog->directionGroup->button(0)->click();
    dialog->noticeGroup->button(1)->click();
    choose(dialog->m_debitAccounts, "NSF");
    save();
    // Button 0 becomes -1, notice button 1 becomes 0 and "NSF" becomes 39. The credit slot 2,
    // ledger_id 9 and system_id 90 were not touched by the test and must survive the update.
    EXPECT_EQ(QStringLiteral("HST|-1|0|2|39|0|9|0|90"), codeRow("HST"));
    EXPECT_EQ(QStringLiteral("000000"), enabled());

    // With credit slot 38 the credit list has no row to select. Saving must keep the stored 38 and
    // not write the empty selection over it.
    sql("UPDATE codes SET credit_type = 38, is_income = 1, deposit = 2 WHERE ID = 81");
    open();
    chooseCode("Key Refund");
    choose(dialog->m_debitAccounts, "AP");
    dialog->directionGroup->button(2)->click();
    // The name field is disabled for an existing code, so these keys must not reach the stored
    // name.
    QTest::keyClicks(dialog->nameEdit, "ignored");
    save();
    EXPECT_EQ(QStringLiteral("Key Refund|1|-1|38|13|2|0|1|0"), codeRow("Key Refund"));
}

TEST_F(CodeEditorTest, DeletesACodeWithItsLedgerRowsAndTheirLinesAfterTwoQuestions)
{
    addLedgerRows();
    const QString before = ledger();
    // The case that really deletes comes last, since the refused ones need the code and its rows
    // still in place.
    const struct {
        const char* name;
        std::vector<int> answers;
        bool deleted;
    } cases[] = {
        {"no at the first question", {ht::IDNO}, false},
        {"no at the second", {ht::IDYES, ht::IDNO}, false},
        {"yes to both", {ht::IDYES, ht::IDYES}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the questions of the previous case, so that the count and the texts below belong
        // to this one.
        prompts.clear();
        chooseCode("Key Fee");
        for (const int answer : c.answers)
            prompts.answerNext(answer);
        QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
        // As many questions as answers: a No to the first must end the matter without asking the
        // second.
        ASSERT_EQ(c.answers.size(), prompts.shown().size());
        for (const auto& prompt : prompts.shown()) {
            EXPECT_EQ(QStringLiteral("Are you sure?"), prompt.caption);
            EXPECT_EQ(ht::PromptButtons::YesNo, prompt.buttons);
            EXPECT_EQ(0, prompt.defaultAnswer);  // Enter answers Yes, the first button
        }
        EXPECT_EQ(QStringLiteral("Are you sure you would like to delete the selected item type? If there are any "
                                 "transactions associated with it, they will be deleted and you will have to fix "
                                 "the tenant balances."),
                  prompts.texts().value(0));
        if (!c.deleted) {
            EXPECT_EQ(before, ledger());
            EXPECT_EQ("1", value("SELECT count(*) FROM codes WHERE ID = 80"));
            continue;
        }
        EXPECT_EQ(QStringLiteral("Are you ABSOLUTELY SURE you would like to delete the selected item type? THIS "
                                 "CANNOT BE UNDONE!"),
                  prompts.texts().value(1));
        // Rows 501 and 502 are gone with their type 10 lines. The type 3 lines numbered 502 belong
        // to another document and stay.
        EXPECT_EQ(QStringLiteral("503 3:502,3:502,10:503,10:503"), ledger());
        EXPECT_EQ("0", value("SELECT count(*) FROM codes WHERE ID = 80"));
        EXPECT_EQ("900.00", value("SELECT Balance FROM tenantinfo WHERE ID = 5")) << "the balance is what is left";
        EXPECT_EQ(-1, dialog->m_codeList->findText("Key Fee"));
        EXPECT_EQ(-1, dialog->m_codeList->currentIndex());
        EXPECT_EQ(QStringLiteral("000000"), enabled());
    }
}

TEST_F(CodeEditorTest, AStatementMadeToFailLeavesTheDatabaseAsItWas)
{
    addLedgerRows();
    // Puts the whole codes table into one value, so any changed, added or missing code shows up in
    // a single comparison.
    const QString codes = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', ID, Name, plusminus, include_late, "
                                         "credit_type, debit_type) ORDER BY ID) FROM codes");
    // The first two cases run the same deletion but stop it at different tables, so the code and
    // its ledger rows must be undone together whichever statement is refused.
    const struct {
        const char* name;
        const char* table;
        const char* event;
        std::function<void()> act;
    } cases[] = {
        {"the code's delete", "codes", "DELETE", [this] { deleteKeyFee(); }},
        {"the ledger rows' delete", "tenanthistory", "DELETE", [this] { deleteKeyFee(); }},
        {"a new code", "codes", "INSERT", [this] { addCode("Late Fee", 2, 2, "Other Income", "Other Rec."); }},
        {"a changed code", "codes", "UPDATE",
         [this] {
             chooseCode("Key Fee");
             dialog->directionGroup->button(0)->click();
             save();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the failure is set up, and compared with the same three parts after the
        // action.
        const QString before = snapshot() + ledger() + value(codes);
        failOn(c.table, c.event);
        c.act();
        EXPECT_EQ(before, snapshot() + ledger() + value(codes));
        EXPECT_FALSE(problemReports().isEmpty()) << "the session reports the refused statement";
        EXPECT_EQ(-1, dialog->m_codeList->currentIndex()) << "the list is reloaded in any case";
        // Without this the refusal of one case would still be active in the next, and the ledger
        // case would stop at the codes table again.
        clearFailures();
    }
}

TEST_F(CodeEditorTest, TheCommandOpensTheEditorOnlyForAUserWhoMayUseEveryCode)
{
    // Closes the fixture's own editor, so that a window found below can only come from the
    // command.
    dialog.reset();
    for (const int all : {1, 0}) {
        SCOPED_TRACE(all);
        session.listPerms[CODE::kCodesList].all = all;
        QString opened;
        // Queued beforehand because CodeDlg does not return while its modal window is open. The
        // timer fires inside that window's event loop, notes the title and closes it, which lets
        // the call return.
        QTimer::singleShot(0, [&opened] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = modal->windowTitle();
                modal->reject();
            }
        });
        CodeDlg(&session, nullptr, 0, 0);
        // When no window opens, no event loop has run and the timer is still pending. It has to
        // fire here, while the local it captured by reference still exists.
        QApplication::processEvents();
        EXPECT_EQ(all ? QStringLiteral("Transaction Codes Editor") : QString(), opened);
    }
}

}  // namespace
