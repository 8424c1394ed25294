// "CAM Charges" on the test server, as the office keeps its CAM categories:
// one added through "<Add New...>", one renamed, one deleted after the
// question, one in use refused with the list's message, and a write made to
// fail leaving the list and the table as they were.

#include "core/db/dbperm.h"
#include "modules/accounting/cam/cam_charges_dlg.h"
#include "modules/accounting/tests/accounting_screen_test.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Expected both when a charge is still named elsewhere and when the DELETE itself fails.
const QString kInUse =
    QStringLiteral("There was an error deleting the selected item. You may have items associated with it.");

// Drives the dialog through its own widgets, then compares two views of the outcome: the rows its
// list shows and the rows the table holds. A write that reaches one but not the other fails the
// test.
class CamChargesDlgTest : public accounting::test::AccountingScreenTest {
protected:
    void SetUp() override
    {
        // The rows must be in place before the dialog is built, since the tests expect its list
        // filled on opening. The ids run against the name order (22 Cleaning, 21 Snow Removal, 23
        // Taxes), so a list sorted by id would be noticed.
        AccountingScreenTest::SetUp();
        emptyTables({"cam_charges", "cam_information", "chartofaccounts", "expenseentry", "extraexpenseentry"});
        sql("INSERT INTO cam_charges (id, name) VALUES (21, 'Snow Removal'), (22, 'Cleaning'), (23, 'Taxes')");
        dialog = std::make_unique<CCamChargesDlg>(&session);
        dialog->show();
    }

    // Picks a row as a user would. Setting the index from code does not make Qt emit activated, so
    // the signal is sent by hand. A text that is not listed ends this helper, not the calling
    // test.
    void choose(const QString& text)
    {
        const int row = dialog->chargeBox->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        dialog->chargeBox->setCurrentIndex(row);
        emit dialog->chargeBox->activated(row);
    }
    // The list's rows and the table's rows, by name.
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < dialog->chargeBox->count(); ++row)
            names << dialog->chargeBox->itemText(row);
        return names;
    }
    // Gives "id|name" rows in name order, so a rename that replaced the row under a new id would
    // show.
    QStringList stored()
    {
        QStringList names;
        for (const QStringList& row : rows(QStringLiteral("SELECT id, name FROM cam_charges ORDER BY name")))
            names << row.join(QLatin1Char('|'));
        return names;
    }
    // Which of Delete, Save and Name take input.
    QString editing() const
    {
        // The letters keep their places, a dash standing for a disabled control: "--N" means that
        // a name can be typed but neither deleted nor saved.
        return QStringLiteral("%1%2%3")
            .arg(dialog->deleteButton->isEnabled() ? 'D' : '-')
            .arg(dialog->saveButton->isEnabled() ? 'S' : '-')
            .arg(dialog->nameEdit->isEnabled() ? 'N' : '-');
    }

    ht::test::ScriptedPrompts prompts;
    // Declared after prompts, so it is destroyed first and the scripted answers outlive the
    // dialog.
    std::unique_ptr<CCamChargesDlg> dialog;
};

TEST_F(CamChargesDlgTest, OpensWithEveryChargeByNameAndEditingOff)
{
    EXPECT_EQ(QStringLiteral("CAM Charges"), dialog->windowTitle());
    EXPECT_EQ((QStringList{"<Add New...>", "Cleaning", "Snow Removal", "Taxes"}), listed());
    EXPECT_EQ(-1, dialog->chargeBox->currentIndex());
    EXPECT_EQ(QStringLiteral("---"), editing());
    choose(QStringLiteral("Snow Removal"));
    dialog->resize(360, dialog->height());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("cam_charges"));
}

TEST_F(CamChargesDlgTest, AddNewTakesANameAndInsertsTheCharge)
{
    // Choosing Taxes first puts a name in the field, so the empty text below proves that "<Add
    // New...>" clears it.
    choose(QStringLiteral("Taxes"));
    choose(QStringLiteral("<Add New...>"));
    EXPECT_EQ(QStringLiteral("--N"), editing());
    EXPECT_EQ(QString(), dialog->nameEdit->text());

    // Typing the name is what turns Save on; it was off while the field was empty.
    QTest::keyClicks(dialog->nameEdit, QStringLiteral("Landscaping"));
    EXPECT_EQ(QStringLiteral("-SN"), editing());
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);

    // The new id comes from the table, so it is looked up instead of written out here.
    EXPECT_EQ((QStringList{"22|Cleaning",
                           value("SELECT id FROM cam_charges WHERE name = 'Landscaping'") + "|Landscaping",
                           "21|Snow Removal", "23|Taxes"}),
              stored());
    EXPECT_EQ((QStringList{"<Add New...>", "Cleaning", "Landscaping", "Snow Removal", "Taxes"}), listed());
    EXPECT_EQ(QStringLiteral("---"), editing());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(CamChargesDlgTest, ARenameKeepsTheChargesId)
{
    choose(QStringLiteral("Snow Removal"));
    EXPECT_EQ(QStringLiteral("DSN"), editing());
    EXPECT_EQ(QStringLiteral("Snow Removal"), dialog->nameEdit->text());
    dialog->nameEdit->setText(QStringLiteral("Snow and Ice"));
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);

    // Charge 21 keeps its id under the new name, so rows that refer to it by id still find it.
    EXPECT_EQ((QStringList{"22|Cleaning", "21|Snow and Ice", "23|Taxes"}), stored());
    EXPECT_EQ((QStringList{"<Add New...>", "Cleaning", "Snow and Ice", "Taxes"}), listed());
    EXPECT_EQ(QStringLiteral("---"), editing());
}

TEST_F(CamChargesDlgTest, DeleteAsksFirstAndRemovesAnUnusedCharge)
{
    choose(QStringLiteral("Cleaning"));
    // The answer is queued before the click because the question is asked and answered while the
    // click is handled.
    prompts.answerNext(ht::IDNO);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    // Stops the test here if no prompt came, as front() needs at least one.
    ASSERT_EQ(1u, prompts.shown().size());
    const ht::PromptRequest question = prompts.shown().front();
    EXPECT_EQ(QStringLiteral("Are you sure you would like to delete the selected CAM Charge? This action is PERMANENT, "
                             "and cannot be undone!"),
              question.text);
    EXPECT_EQ(QStringLiteral("Are you sure?"), question.caption);
    EXPECT_EQ(ht::PromptButtons::YesNo, question.buttons);
    EXPECT_EQ(ht::IDNO, question.defaultAnswer);
    EXPECT_EQ(3, stored().size());

    // The charge is not chosen again: after No it is still selected and Delete still works.
    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    EXPECT_EQ((QStringList{"21|Snow Removal", "23|Taxes"}), stored());
    EXPECT_EQ((QStringList{"<Add New...>", "Snow Removal", "Taxes"}), listed());
    EXPECT_EQ(QStringLiteral("---"), editing());
    // One question per click and no further message after the successful delete.
    EXPECT_EQ(2, prompts.texts().size());
}

// Whatever names the charge would name nothing once it is gone, and the CAM
// reconciliation would lose it.
TEST_F(CamChargesDlgTest, AChargeInUseIsRefusedWithTheListsMessage)
{
    // Each statement refers to charge 22 from a different table: by the cam column in the first
    // two, by recordid in the last. The ledger line has an amount of 0 and still counts as use.
    const struct {
        const char* name;
        const char* naming;  // names Cleaning (22)
    } cases[] = {
        {"an account",
         "INSERT INTO chartofaccounts (ID, AccountNumber, Name, cam) VALUES (9601, '5300', 'Janitorial', "
         "22)"},
        {"a ledger line",
         "INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, cam, `date`) VALUES (3, "
         "9701, 9601, 0, 22, '2014-06-10')"},
        {"a tenant's CAM row", "INSERT INTO cam_information (recordid, tenantid, calc_type) VALUES (22, 9311, 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's reference, so each refusal rests on a single table. The
        // charges themselves stay.
        emptyTables({"cam_information", "chartofaccounts", "expenseentry"});
        sql(QString::fromLatin1(c.naming));
        prompts.clear();
        choose(QStringLiteral("Cleaning"));
        prompts.answerNext(ht::IDYES);
        QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
        EXPECT_EQ((QStringList{"Are you sure you would like to delete the selected CAM Charge? This action is "
                               "PERMANENT, and cannot be undone!",
                               kInUse}),
                  prompts.texts());
        EXPECT_EQ((QStringList{"22|Cleaning", "21|Snow Removal", "23|Taxes"}), stored());
        EXPECT_EQ((QStringList{"<Add New...>", "Cleaning", "Snow Removal", "Taxes"}), listed());
    }
}

// A statement that fails inside the write leaves the table as it was; the
// name typed stays for another try.
TEST_F(CamChargesDlgTest, AFailedWriteLeavesTheChargesAsTheyWere)
{
    const QStringList before = stored();

    failOn(QStringLiteral("cam_charges"), QStringLiteral("DELETE"));
    choose(QStringLiteral("Taxes"));
    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    // Prompt 0 is the question, prompt 1 the refusal. value(1) gives an empty string if the
    // refusal is missing, so the check fails without reading past the end.
    EXPECT_EQ(kInUse, prompts.texts().value(1));
    EXPECT_EQ(before, stored());
    EXPECT_EQ((QStringList{"<Add New...>", "Cleaning", "Snow Removal", "Taxes"}), listed());

    // Pairs the statement to fail with the choice that leads to it: saving under "<Add New...>"
    // inserts, saving under an existing charge updates.
    const struct {
        const char* name;
        const char* event;
        const char* charge;
    } writes[] = {{"a new charge", "INSERT", "<Add New...>"}, {"a renamed charge", "UPDATE", "Taxes"}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        // Lifts the failure set before, the DELETE one on the first pass, so that just this case's
        // statement fails.
        clearFailures();
        failOn(QStringLiteral("cam_charges"), QString::fromLatin1(w.event));
        prompts.clear();
        choose(QString::fromLatin1(w.charge));
        dialog->nameEdit->setText(QStringLiteral("Property Tax"));
        QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
        EXPECT_EQ(QStringList{QStringLiteral("The CAM charge could not be saved.")}, prompts.texts());
        EXPECT_EQ(before, stored());
        // The typed name and an enabled Save are what make a retry possible without entering
        // anything again.
        EXPECT_EQ(QStringLiteral("Property Tax"), dialog->nameEdit->text());
        EXPECT_TRUE(dialog->saveButton->isEnabled());
    }

    // Once the server takes it, the same Save writes it.
    clearFailures();
    // The dialog still holds the last case, Taxes renamed to "Property Tax", so this click updates
    // charge 23 and adds no row. The new name also moves it ahead of Snow Removal.
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
    EXPECT_EQ((QStringList{"22|Cleaning", "23|Property Tax", "21|Snow Removal"}), stored());
}

}  // namespace
