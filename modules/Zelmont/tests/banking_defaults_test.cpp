// The banking defaults as a user keeps them: the database-wide identity, a
// company's own row, and the change of the bank password, all saved in one
// transaction that a failure anywhere leaves unwritten.

#include "controls/parsed_edit.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/records/sql_values.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/defaults/banking_defaults_dlg.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

// Named: the suite shares a unity batch with the module's other suites.
namespace banking_defaults_test {

using ht::zelmont::BankPasswordDigest;

// The five identity values, in the order of kNames and identityEdits(): short name, long name,
// customer number, data centre, batch. They are compared as text, so the leading zeros of "00120"
// must survive a save.
const QStringList kGlobal{QStringLiteral("Global Short"), QStringLiteral("Global Long Name"), QStringLiteral("1111"),
                          QStringLiteral("00120"), QStringLiteral("7")};
// Repeats as a list what reset() inserts for company 2. Change the two together, or every
// comparison with row(2, kWest) fails.
const QStringList kWest{QStringLiteral("West Short"), QStringLiteral("West Long"), QStringLiteral("2222"),
                        QStringLiteral("00220"), QStringLiteral("12")};
// Differs from kGlobal and kWest in all five places, so a value saved to or read from the wrong
// place shows up as a mismatch.
const QStringList kTyped{QStringLiteral("Typed Short"), QStringLiteral("Typed Long"), QStringLiteral("3333"),
                         QStringLiteral("00330"), QStringLiteral("41")};

const QString kOld = QStringLiteral("river stone 42");
// Holds a letter, which the password rules ask for. The refusal test retypes it as "Lake 7",
// different in case alone.
const QString kNew = QStringLiteral("lake 7");

// Fixture for the identity settings. Expected state is kept as plain string lists: the helpers
// fill the dialog from such a list, then read the edits, the options table and the company rows
// back in the same order, so a test compares whole lists.
class BankingDefaultsTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        // The company list shows the companies the user may see.
        grantEverything(session);
        // Also called at the top of table-driven loops, because SetUp runs once per test and not
        // once per case.
        reset();
    }

    // The global identity, company 2's row, no row for company 3 and no bank password.
    void reset()
    {
        // Deletes by name, leaving other options alone. "bank_company_specific" is not put back
        // here, so a test calls companySpecific() after reset() and before it opens the dialog.
        sql(QStringLiteral("DELETE FROM options WHERE name IN ('bank_hash', 'banking_short_name', "
                           "'banking_long_name', 'banking_customerno', 'banking_data_centre', 'bank_eft_batch', "
                           "'bank_company_specific')"));
        sql(QStringLiteral("DELETE FROM companies_direct_bankings"));
        sql(QStringLiteral("DELETE FROM bank_information"));
        sql(QStringLiteral("DELETE FROM companies"));
        // Two companies but one banking row: saving for company 2 overwrites a row, saving for
        // company 3 has to create one.
        sql(QStringLiteral("INSERT INTO companies (ID, Name) VALUES (2, 'West Books'), (3, 'East Books')"));
        sql(QStringLiteral("INSERT INTO companies_direct_bankings (company_id, short_name, long_name, customerno, "
                           "data_centre, batch) VALUES (2, 'West Short', 'West Long', '2222', '00220', '12')"));
        for (int i = 0; i < kNames.size(); ++i)
            storeSetting(kNames[i], kGlobal[i]);
        // The DELETE above reaches the table alone; the session's own copy of the options has to
        // be emptied separately.
        session.options.remove(QStringLiteral("bank_password"));
        session.options.remove(QStringLiteral("bank_hash"));
    }

    // Writes a setting to the table and to the session's copy, so both agree when a dialog opens.
    void storeSetting(const QString& name, const QString& value)
    {
        // Delete then insert leaves exactly one row for the name, whether there was none, one or
        // several before.
        sql(QStringLiteral("DELETE FROM options WHERE name = %1").arg(ht::sqlText(name)));
        sql(QStringLiteral("INSERT INTO options (name, value) VALUES (%1, %2)")
                .arg(ht::sqlText(name), ht::sqlText(value)));
        session.options[name] = value;
    }

    void companySpecific(bool on)
    {
        storeSetting(QStringLiteral("bank_company_specific"), on ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Shown with show() and not run modally, so the test keeps control and drives the widgets
    // itself. The caller owns the dialog, which goes away at the end of the caller's scope.
    std::unique_ptr<CBankingDefaultsDlg> open()
    {
        auto dialog = std::make_unique<CBankingDefaultsDlg>(&session);
        dialog->show();
        return dialog;
    }

    // Same order as kNames. shown() and type() work by position, so a reordering here must be
    // matched in kNames, the constants and companyRows().
    static QList<QLineEdit*> identityEdits(CBankingDefaultsDlg& dialog)
    {
        return {dialog.shortNameEdit, dialog.longNameEdit, dialog.customerEdit, dialog.dataCentreEdit,
                dialog.batchEdit};
    }

    static QStringList shown(CBankingDefaultsDlg& dialog)
    {
        QStringList texts;
        for (QLineEdit* edit : identityEdits(dialog))
            texts << edit->text();
        return texts;
    }

    // Replaces the texts through setText, which sends no key events; what the edits accept from
    // the keyboard is tested apart with QTest::keyClicks. `texts` needs an entry for each of the
    // five edits.
    static void type(CBankingDefaultsDlg& dialog, const QStringList& texts)
    {
        const QList<QLineEdit*> edits = identityEdits(dialog);
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->setText(texts[i]);
    }

    // The user picks the company in the list.
    static void pick(CBankingDefaultsDlg& dialog, int companyId)
    {
        // Selecting from code does not count as a user's choice in Qt, so activated is emitted by
        // hand below to make the dialog react.
        const int row = dialog.companyBox->SetCurSelData(companyId, 0);
        // A negative row means the company is not in the list. ASSERT leaves this helper only; the
        // calling test records the failure and runs on.
        ASSERT_GE(row, 0);
        emit dialog.companyBox->activated(row);
    }

    // The six settings as stored, in kNames' order then "bank_company_specific".
    QStringList storedSettings()
    {
        QStringList values;
        // GROUP_CONCAT folds all rows of a name into one value, so a save that left the old row
        // beside the new one would read "7,41" and not pass as "41".
        for (const QString& name : kNames + QStringList{QStringLiteral("bank_company_specific")})
            values << value(
                QStringLiteral("SELECT GROUP_CONCAT(value) FROM options WHERE name = %1").arg(ht::sqlText(name)));
        return values;
    }

    std::vector<QStringList> companyRows()
    {
        // The columns follow the identity order after the id, which lets a result row be compared
        // directly with row(). Sorting by company keeps the list stable.
        return rows(QStringLiteral("SELECT company_id, short_name, long_name, customerno, data_centre, batch FROM "
                                   "companies_direct_bankings ORDER BY company_id"));
    }

    // The expected form of a company's row: row(2, kWest) is {"2", "West Short", "West Long",
    // "2222", "00220", "12"}.
    static QStringList row(int company, const QStringList& identity)
    {
        return QStringList{QString::number(company)} + identity;
    }

    const QStringList kNames{QStringLiteral("banking_short_name"), QStringLiteral("banking_long_name"),
                             QStringLiteral("banking_customerno"), QStringLiteral("banking_data_centre"),
                             QStringLiteral("bank_eft_batch")};
};

TEST_F(BankingDefaultsTest, OpeningWithCompanyRowsShowsTheGlobalValuesUntilACompanyWithARowIsChosen)
{
    companySpecific(true);
    const auto dialog = open();
    EXPECT_TRUE(dialog->companySpecificBox->isChecked());
    EXPECT_TRUE(dialog->companyBox->isVisible());
    // Company 3 is listed although it has no banking row.
    EXPECT_EQ(2, dialog->companyBox->count());
    EXPECT_EQ(kGlobal, shown(*dialog));

    pick(*dialog, 2);
    EXPECT_EQ(kWest, shown(*dialog));
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("banking_defaults_dialog"));
    // Company 3 has no row of its own: the edits keep what they show.
    pick(*dialog, 3);
    EXPECT_EQ(kWest, shown(*dialog));

    // Unticking hides the list and puts the global values back in place of company 2's.
    dialog->companySpecificBox->click();
    EXPECT_FALSE(dialog->companyBox->isVisible());
    EXPECT_EQ(kGlobal, shown(*dialog));
}

// Each case starts from reset(), acts on an open dialog and presses OK, then both stores are
// compared: with the box ticked the company's row changes and the five settings stay, with it
// unticked the reverse. In the case of an empty batch in the settings, the expected list ends "0",
// "0": the first is the batch, the second the unticked box.
TEST_F(BankingDefaultsTest, SavingKeepsEachIdentityWhereItBelongs)
{
    const struct {
        const char* what;
        bool specificAtStart;
        std::function<void(BankingDefaultsTest&, CBankingDefaultsDlg&)> act;
        QStringList settings;  // kNames' values then "bank_company_specific"
        std::vector<QStringList> rows;
    } cases[] = {
        {"company 3's own row leaves the database-wide identity",
         true,
         [](BankingDefaultsTest&, CBankingDefaultsDlg& d) {
             pick(d, 3);
             type(d, kTyped);
         },
         kGlobal + QStringList{QStringLiteral("1")},
         {row(2, kWest), row(3, kTyped)}},
        {"a company row overwritten",
         true,
         [](BankingDefaultsTest&, CBankingDefaultsDlg& d) {
             // Pick before typing: choosing a company that has a row loads that row into the edits
             // and would overwrite the typed text.
             pick(d, 2);
             type(d, kTyped);
         },
         kGlobal + QStringList{QStringLiteral("1")},
         {row(2, kTyped)}},
        {"the global identity, the rows left alone",
         false,
         [](BankingDefaultsTest&, CBankingDefaultsDlg& d) { type(d, kTyped); },
         kTyped + QStringList{QStringLiteral("0")},
         {row(2, kWest)}},
        {"unticking the box keeps every row and stores 0",
         true,
         [](BankingDefaultsTest&, CBankingDefaultsDlg& d) {
             pick(d, 2);
             // Unticking reloads the global values, so the typing has to come after it. Company 2,
             // picked just before, must keep its row.
             d.companySpecificBox->click();
             type(d, kTyped);
         },
         kTyped + QStringList{QStringLiteral("0")},
         {row(2, kWest)}},
        {"an empty batch is 0 in the settings",
         false,
         [](BankingDefaultsTest&, CBankingDefaultsDlg& d) { type(d, kTyped.mid(0, 4) + QStringList{QString()}); },
         kTyped.mid(0, 4) + QStringList{QStringLiteral("0"), QStringLiteral("0")},
         {row(2, kWest)}},
        {"an empty batch is 0 in the row",
         true,
         [](BankingDefaultsTest&, CBankingDefaultsDlg& d) {
             // Company 3 has no row, so this save creates one, with "0" where the batch was left
             // empty.
             pick(d, 3);
             type(d, kTyped.mid(0, 4) + QStringList{QString()});
         },
         kGlobal + QStringList{QStringLiteral("1")},
         {row(2, kWest), row(3, kTyped.mid(0, 4) + QStringList{QStringLiteral("0")})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // Must follow reset(), which deletes this setting.
        companySpecific(c.specificAtStart);
        const auto dialog = open();
        c.act(*this, *dialog);
        dialog->okButton->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(CBankingDefaultsDlg::IDOK, dialog->result());
        // An accepted save asks and tells nothing. The texts are printed on failure to show which
        // message came up.
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
        EXPECT_EQ(c.settings, storedSettings());
        EXPECT_EQ(c.rows, companyRows());
        // The session holds what is stored.
        EXPECT_EQ(c.settings.at(5), session.options.value(QStringLiteral("bank_company_specific")));
        EXPECT_EQ(c.settings.at(0), session.options.value(QStringLiteral("banking_short_name")));
    }
}

// Current Batch shows the setting or the company's column as stored; only a save reads it as a number.
TEST_F(BankingDefaultsTest, CurrentBatchShowsTheStoredText)
{
    const struct {
        const char* what;
        QString setting;
        // In the cases that show the setting this holds "12", so reading the wrong source would be
        // noticed. The third case does the reverse: the setting is "7" and the empty column must
        // replace it in the edit.
        QString companyBatch;  // company 2's column
        bool specific;
        QString shown;
    } cases[] = {
        {"an empty setting", QString(), QStringLiteral("12"), false, QString()},
        {"a setting of blanks", QStringLiteral(" "), QStringLiteral("12"), false, QStringLiteral(" ")},
        {"an empty company column", QStringLiteral("7"), QString(), true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // Overwrites the "7" that reset() stored, before the dialog opens and reads it.
        storeSetting(QStringLiteral("bank_eft_batch"), c.setting);
        sql(QStringLiteral("UPDATE companies_direct_bankings SET batch = %1 WHERE company_id = 2")
                .arg(ht::sqlText(c.companyBatch)));
        companySpecific(c.specific);
        const auto dialog = open();
        if (c.specific)
            pick(*dialog, 2);
        EXPECT_EQ(c.shown, dialog->batchEdit->text());
    }
}

// The first dialog is destroyed at the end of the inner block, so the second can show the typed
// values only from what was saved.
TEST_F(BankingDefaultsTest, SavedNamesReadBackEachInItsOwnEdit)
{
    companySpecific(false);
    {
        const auto dialog = open();
        type(*dialog, kTyped);
        dialog->okButton->click();
    }
    const auto again = open();
    EXPECT_EQ(kTyped, shown(*again));
    // Names the edits directly. type() and shown() share one order, so a mix-up in identityEdits()
    // would cancel itself out in the comparison above.
    EXPECT_EQ(QStringLiteral("Typed Short"), again->shortNameEdit->text());
    EXPECT_EQ(QStringLiteral("Typed Long"), again->longNameEdit->text());
}

TEST_F(BankingDefaultsTest, TheBoxTickedWithoutACompanyIsRefused)
{
    companySpecific(true);
    const auto dialog = open();
    // The premise of the test: -1 is what the list reports while no company is chosen.
    ASSERT_EQ(-1, dialog->companyBox->GetData());
    type(*dialog, kTyped);
    dialog->okButton->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QStringList{QStringLiteral("Please select the company whose settings these are.")}, prompts.texts());
    // Neither the settings nor the rows took the typed values: a refused save does not fall back
    // to the global identity.
    EXPECT_EQ(kGlobal + QStringList{QStringLiteral("1")}, storedSettings());
    EXPECT_EQ(std::vector<QStringList>{row(2, kWest)}, companyRows());
}

TEST_F(BankingDefaultsTest, IdentityEditsTakeTwentyFiveCharactersAndTheBatchDigitsOnly)
{
    companySpecific(false);
    const auto dialog = open();
    const QString thirty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    for (QLineEdit* edit :
         {dialog->shortNameEdit, dialog->longNameEdit, dialog->customerEdit, dialog->dataCentreEdit}) {
        // The edit opens with the global text; without clearing it the typed keys would be added
        // to that.
        edit->clear();
        // Real key events, so the edit's own limits apply. Of the 30 characters the first 25, A to
        // Y, are kept.
        QTest::keyClicks(edit, thirty);
        EXPECT_EQ(thirty.left(25), edit->text());
    }
    dialog->batchEdit->clear();
    // The letter is dropped and typing goes on, so "4a5" becomes "45".
    QTest::keyClicks(dialog->batchEdit, QStringLiteral("4a5"));
    EXPECT_EQ(QStringLiteral("45"), dialog->batchEdit->text());
}

// Adds a bank password in force and one account sealed under it, with the company box ticked.
// Tests compare everything() before and after a save to show whether anything was written.
class BankingPasswordChangeTest : public BankingDefaultsTest {
protected:
    void SetUp() override
    {
        // Has to run first: its reset() removes the bank hash, the password and the
        // bank_information rows that are set up below.
        BankingDefaultsTest::SetUp();
        companySpecific(true);
        // The digest goes to the table and the session; the password itself is placed in the
        // session alone.
        storeSetting(QStringLiteral("bank_hash"), BankPasswordDigest(kOld));
        session.options[QStringLiteral("bank_password")] = kOld;
        sealedAccount = *CBankFieldCipher(session, kOld).encipher(QStringLiteral("0012345"));
        sql(QStringLiteral("INSERT INTO bank_information (person_type, name, institution, branch, account) VALUES "
                           "(1, 'Ann Lee', '004', '12345', %1)")
                .arg(ht::sqlText(sealedAccount)));
    }

    // Ticks the change and types the new password twice (the second as `retyped`).
    static void changeTo(CBankingDefaultsDlg& dialog, const QString& password, const QString& retyped)
    {
        // A click toggles, so clicking a box that is already ticked would switch the change off.
        if (!dialog.changePasswordBox->isChecked())
            dialog.changePasswordBox->click();
        dialog.passwordEdit->setText(password);
        dialog.retypeEdit->setText(retyped);
    }

    QString storedAccount() { return value(QStringLiteral("SELECT account FROM bank_information")); }

    // One list of the options, the bank information and the company rows. Equal lists before and
    // after mean that a save left none of these columns changed, whichever table it might have
    // touched.
    std::vector<QStringList> everything()
    {
        std::vector<QStringList> all = rows(QStringLiteral("SELECT name, value FROM options ORDER BY name, value"));
        for (const QStringList& r :
             rows(QStringLiteral("SELECT id, name, institution, branch, account FROM bank_information")))
            all.push_back(r);
        for (const QStringList& r : companyRows())
            all.push_back(r);
        return all;
    }

    QString sealedAccount;
};

// Runs the same save twice on one dialog. Answered No, it must leave the tables, the session's
// password and the open dialog alone; answered Yes, it must reseal the account, replace the digest
// and write company 3's new row together.
TEST_F(BankingPasswordChangeTest, TheChangeIsAskedAndYesSealsTheFieldsWithTheDefaultsInOneGo)
{
    const auto dialog = open();
    EXPECT_FALSE(dialog->passwordEdit->isEnabled());
    changeTo(*dialog, kNew, kNew);
    EXPECT_TRUE(dialog->passwordEdit->isEnabled());
    EXPECT_EQ(QLineEdit::Password, dialog->passwordEdit->echoMode());
    EXPECT_EQ(QLineEdit::Password, dialog->retypeEdit->echoMode());
    pick(*dialog, 3);
    type(*dialog, kTyped);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("banking_defaults_password_change"));
    const std::vector<QStringList> before = everything();

    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    prompts.answerNext(ht::IDNO);
    dialog->okButton->click();
    ASSERT_EQ(1u, prompts.shown().size());
    // A copy, since prompts.clear() below empties the record and the text is compared again after
    // the second click.
    const ht::PromptRequest question = prompts.shown()[0];
    EXPECT_EQ(QStringLiteral("Are you sure?"), question.caption);
    EXPECT_EQ(QStringLiteral("This will reencrypt ALL of your banking data to the new password. Are you sure you want "
                             "to do this?"),
              question.text);
    EXPECT_EQ(ht::PromptButtons::YesNo, question.buttons);
    EXPECT_EQ(ht::IDNO, question.defaultAnswer);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(before, everything());
    EXPECT_EQ(kOld, session.options.value(QStringLiteral("bank_password")));

    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog->okButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QStringList{question.text}, prompts.texts());
    const BankFieldText opened = CBankFieldCipher(session, kNew).decipher(storedAccount());
    EXPECT_EQ(BankFieldText::State::Opened, opened.state);
    EXPECT_EQ(QStringLiteral("0012345"), opened.text);
    // Opening under the new password is not enough: the old one must no longer open the field.
    EXPECT_TRUE(CBankFieldCipher(session, kOld).decipher(storedAccount()).refused());
    EXPECT_EQ(BankPasswordDigest(kNew), value(QStringLiteral("SELECT value FROM options WHERE name = 'bank_hash'")));
    EXPECT_EQ(kNew, session.options.value(QStringLiteral("bank_password")));
    EXPECT_EQ(BankPasswordDigest(kNew), session.options.value(QStringLiteral("bank_hash")));
    EXPECT_EQ((std::vector<QStringList>{row(2, kWest), row(3, kTyped)}), companyRows());
}

TEST_F(BankingPasswordChangeTest, ANewPasswordTheRulesRefuseWritesNothing)
{
    const QString digitsText = QStringLiteral("Your password must contain at least one letter. Please try again.");
    const struct {
        const char* what;
        // Whether the change box is still ticked when OK is pressed. The last case unticks it with
        // the text left in the edits, and the rules still refuse that text.
        bool tick;
        QString password;
        QString retyped;
        QString message;
        // A password that breaks the rules is wiped from both edits, while a mismatch leaves the
        // typing to be corrected.
        bool emptied;  // both edits cleared
    } cases[] = {
        {"digits only", true, QStringLiteral("2024"), QStringLiteral("2024"), digitsText, true},
        {"empty", true, QString(), QString(), QStringLiteral("Your password cannot be empty. Please try again."), true},
        {"not repeated alike", true, kNew, QStringLiteral("Lake 7"),
         QStringLiteral("Your passwords do not match. Please reinput them."), false},
        {"digits only typed with the box off", false, QStringLiteral("2024"), QStringLiteral("2024"), digitsText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        const auto dialog = open();
        pick(*dialog, 2);
        changeTo(*dialog, c.password, c.retyped);
        // changeTo() always leaves the box ticked, so this click turns it off and keeps the typed
        // text.
        if (!c.tick)
            dialog->changePasswordBox->click();
        const std::vector<QStringList> before = everything();
        dialog->okButton->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QStringList{c.message}, prompts.texts());
        EXPECT_EQ(c.emptied, dialog->passwordEdit->text().isEmpty() && dialog->retypeEdit->text().isEmpty());
        EXPECT_EQ(before, everything());
        EXPECT_EQ(kOld, session.options.value(QStringLiteral("bank_password")));
    }
}

// Makes one kind of statement fail per case, across the three tables the save writes. Wherever the
// failure falls, writes already made in the same save must be undone.
TEST_F(BankingPasswordChangeTest, AStatementFailingInsideTheSaveLeavesTheDatabaseAsItWas)
{
    const struct {
        const char* what;
        QString table;
        QString event;
    } cases[] = {
        {"a bank field", QStringLiteral("bank_information"), QStringLiteral("UPDATE")},
        {"the old settings", QStringLiteral("options"), QStringLiteral("DELETE")},
        {"the new settings", QStringLiteral("options"), QStringLiteral("INSERT")},
        {"the company row", QStringLiteral("companies_direct_bankings"), QStringLiteral("INSERT")},
    };
    // Taken once, outside the loop: the cases share it without a reset, so each must bring the
    // database back to this state.
    const std::vector<QStringList> before = everything();
    // A copy of the session's options, which must not move ahead of the database when the save
    // fails.
    const auto optionsBefore = session.options;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        const auto dialog = open();
        pick(*dialog, 3);
        type(*dialog, kTyped);
        changeTo(*dialog, kNew, kNew);
        // Set after the dialog is open and filled, so that the save is what meets the failure;
        // lifted again right after the click.
        failOn(c.table, c.event);
        prompts.answerNext(ht::IDYES);
        dialog->okButton->click();
        clearFailures();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QStringLiteral("The banking defaults could not be saved. Nothing was changed."),
                  prompts.texts().value(1));
        EXPECT_EQ(before, everything());
        EXPECT_EQ(optionsBefore, session.options);
    }
}

// The session still holds the old password while the stored digest now belongs to another. The
// save must notice this after the Yes and write neither the new password nor company 3's row.
TEST_F(BankingPasswordChangeTest, APasswordChangedElsewhereSinceItWasEnteredSavesNothing)
{
    const auto dialog = open();
    pick(*dialog, 3);
    type(*dialog, kTyped);
    changeTo(*dialog, kNew, kNew);
    // Another client set its own password meanwhile.
    sql(QStringLiteral("UPDATE options SET value = %1 WHERE name = 'bank_hash'")
            .arg(ht::sqlText(BankPasswordDigest(QStringLiteral("elsewhere 1")))));
    // Taken after the other client's update, so that change counts as the state to be preserved.
    const std::vector<QStringList> before = everything();
    prompts.answerNext(ht::IDYES);
    dialog->okButton->click();
    EXPECT_TRUE(dialog->isVisible());
    // The question first, then the refusal.
    EXPECT_EQ(2, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().value(1).startsWith(QStringLiteral("The bank password was changed by another user")));
    EXPECT_EQ(before, everything());
    EXPECT_EQ(kOld, session.options.value(QStringLiteral("bank_password")));
}

}  // namespace banking_defaults_test
