// The editor of a person's bank account: lengths that look wrong are questioned in order and kept on Yes, the
// record comes back only on OK.

#include "core/people/bank_info.h"
#include "modules/Zelmont/person_bank_info.h"
#include "platform/prompt_service.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Drives the bank account editor through its real modal dialog and checks both the questions it
// asks and the record it leaves. editPersonBankInfo does not return until the dialog closes, so
// the work on the dialog is queued with a zero timer beforehand and runs inside the dialog's own
// event loop. Answers go into `prompts` before the call, and the texts asked are read back from it
// afterwards. The last test builds the dialog without running it, to check length limits and typed
// keys.
class PersonBankInfoTest : public ::testing::Test {
protected:
    // Runs the module's editor on `bank`, typing `typed` (name, institution,
    // branch, account) and pressing OK (then Cancel if the dialog stays open)
    // or Cancel; whether it was still open after OK.
    bool edit(BANKINFO& bank, const QStringList& typed, bool ok)
    {
        bool stayed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CPersonBankInfo*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the editor did not open";
                // Another modal widget would keep its own loop running and hang the test, so it is
                // closed after the failure is noted.
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            // This order must match `typed`, which is indexed without a check: callers pass four
            // strings.
            const QList<QLineEdit*> edits{dialog->nameEdit, dialog->institutionEdit, dialog->branchEdit,
                                          dialog->accountEdit};
            for (int i = 0; i < edits.size(); ++i)
                edits[i]->setText(typed[i]);
            ht::test::saveScreenshot(dialog, QStringLiteral("person_bank_info"));
            if (ok) {
                dialog->okButton->click();
                // click() runs the OK handler before it returns, questions included, so a dialog
                // still visible here was held open by an answer of No.
                stayed = dialog->isVisible();
            }
            if (!ok || stayed)
                dialog->cancelButton->click();
        });
        editPersonBankInfo(nullptr, nullptr, bank);
        return stayed;
    }

    ht::test::TempSettings settings;
    ht::test::ScriptedPrompts prompts;
};

// The first arg call fills %1, in both places, and %2; the second puts the number in %3.
// "account", "at least 4" and 2 give "at least 4 digits" expected and "2 digits" actual.
QString lengths(const QString& field, const QString& expected, int actual)
{
    return QStringLiteral("Expected length of %1: %2 digits.\nActual length of %1: %3 digits.\n\nAre you sure this is correct?")
        .arg(field, expected)
        .arg(actual);
}

TEST_F(PersonBankInfoTest, LengthsAreQuestionedInOrderAndKeptOnYes)
{
    const QString blankName = QStringLiteral("Are you sure you want the name to be blank?");
    const struct {
        const char* what;
        QStringList typed;
        // In the order asked, which is not the order of the edits: the account comes before the
        // branch. Two spaces count as a blank name, yet are kept as typed after Yes.
        QStringList asked;
    } cases[] = {
        {"all as expected", {"Ann Lee", "004", "12345", "0012"}, {}},
        {"short account", {"Ann Lee", "004", "12345", "12"}, {lengths("account", "at least 4", 2)}},
        {"every one", {"  ", "04", "123", "1"},
         {blankName, lengths("institution", "3", 2), lengths("account", "at least 4", 1), lengths("branch", "5", 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        BANKINFO bank;
        bank.id = -1;
        bank.address = QStringLiteral("kept");
        for (size_t i = 0; i < size_t(c.asked.size()); ++i)
            prompts.answerNext(ht::IDYES);
        EXPECT_FALSE(edit(bank, c.typed, true));
        EXPECT_EQ(c.asked, prompts.texts());
        EXPECT_EQ(c.typed, (QStringList{bank.name, bank.institution, bank.branch, bank.account}));
        // OK turns the id of -1 into 0, while the address, which the editor has no box for, stays
        // as it was.
        EXPECT_EQ(0, bank.id);
        EXPECT_EQ(QStringLiteral("kept"), bank.address);
    }
}

// A stored value longer than its box is shown whole and comes back whole on
// OK: nothing stored is cut without the user's word.
TEST_F(PersonBankInfoTest, AStoredValueLongerThanItsBoxIsKeptWhole)
{
    BANKINFO bank;
    bank.id = 7;
    bank.name = QStringLiteral("Harbour Supply");
    bank.institution = QStringLiteral("0041");
    bank.branch = QStringLiteral("123456");
    bank.account = QStringLiteral("12345678901234567");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPersonBankInfo*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the editor did not open";
            return;
        }
        EXPECT_EQ(bank.institution, dialog->institutionEdit->text());
        EXPECT_EQ(bank.branch, dialog->branchEdit->text());
        EXPECT_EQ(bank.account, dialog->accountEdit->text());
        // Two questions are due: the institution has 4 digits against 3 and the branch 6 against
        // 5. The account of 17 only has a minimum of 4, so it raises none.
        prompts.answerNext(ht::IDYES);
        prompts.answerNext(ht::IDYES);
        dialog->okButton->click();
        if (dialog->isVisible())
            dialog->cancelButton->click();
    });
    // The editor writes into `bank`, so the comparison needs a copy taken before the call.
    const BANKINFO before = bank;
    editPersonBankInfo(nullptr, nullptr, bank);
    EXPECT_EQ(before.institution, bank.institution);
    EXPECT_EQ(before.branch, bank.branch);
    EXPECT_EQ(before.account, bank.account);
    EXPECT_EQ(2, prompts.texts().size()) << prompts.texts().join(u'|').toStdString();
}

TEST_F(PersonBankInfoTest, NoKeepsTheEditorOpenAndCancelLeavesTheRecord)
{
    BANKINFO bank;
    bank.id = -1;
    bank.account = QStringLiteral("555555");
    // Yes lets the institution of 2 digits pass, then No to the branch of 3 stops the OK before
    // anything is written to the record.
    prompts.answerNext(ht::IDYES);
    prompts.answerNext(ht::IDNO);
    EXPECT_TRUE(edit(bank, {"Ann Lee", "04", "123", "0012"}, true));
    EXPECT_EQ((QStringList{lengths("institution", "3", 2), lengths("branch", "5", 3)}), prompts.texts());
    EXPECT_EQ(-1, bank.id);
    EXPECT_EQ(QStringLiteral("555555"), bank.account);

    EXPECT_FALSE(edit(bank, {"Ann Lee", "004", "12345", "0012"}, false));
    EXPECT_EQ(-1, bank.id);
    EXPECT_EQ(QStringLiteral("555555"), bank.account);
}

TEST_F(PersonBankInfoTest, TheEditsTakeDigitsWhereNumbersGoAndTheAccountInLowerCase)
{
    BANKINFO bank;
    bank.institution = QStringLiteral("004");
    CPersonBankInfo dialog(nullptr, nullptr, bank);
    EXPECT_EQ(3, dialog.institutionEdit->maxLength());
    EXPECT_EQ(5, dialog.branchEdit->maxLength());
    EXPECT_EQ(12, dialog.accountEdit->maxLength());
    EXPECT_EQ(QStringLiteral("004"), dialog.institutionEdit->text());
    dialog.branchEdit->clear();
    // Key events are sent because setText would bypass the filtering of typed input: the "a" is
    // dropped and "12" remains.
    QTest::keyClicks(dialog.branchEdit, QStringLiteral("1a2"));
    EXPECT_EQ(QStringLiteral("12"), dialog.branchEdit->text());
    QTest::keyClicks(dialog.accountEdit, QStringLiteral("AbC12"));
    EXPECT_EQ(QStringLiteral("abc12"), dialog.accountEdit->text());
}

}  // namespace
