// "Increase Information" as the office works it: a charge line's settings
// with the new amount previewed as the increase would make it, the LMR action
// with its letter, and the tenant file's button that opens it.

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Mirolda/increases/increase_settings.h"
#include "modules/Mirolda/tenant_file/other_info_page.h"
#include "modules/Mirolda/increases/rent_increase_dlg.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/increase_test_support.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// A line as the tenant file hands it over.
INCREASEINFO chargeLine(short chargeId, const char* amount, short type, const char* increase)
{
    // The increase comes from the caller; rounding and decrease start at zero, so a preview shows
    // the bare increase until a test sets them.
    INCREASEINFO line = mirolda::test::increaseLine(chargeId, amount, type, increase);
    line.increase_round = QStringLiteral("0.00");
    line.decrease_amount = QStringLiteral("0.0000");
    return line;
}

// Holds one dialog that every test opens for itself. The dialog takes up its public members when
// shown, so a test changes m_charges or the letter fields before show() and reads the results back
// from the same members after OK.
class RentIncreaseTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Tests insert charges and notes under fixed IDs (7, 9, 31), so rows left in these tables
        // could clash with them or supply other names.
        for (const char* table : {"chargetenant", "chargelist", "notes"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        dialog.m_pDB = &session;
        dialog.m_sProperty = QStringLiteral("Elm Court");
        dialog.m_sUnit = QStringLiteral("101");
        dialog.m_sMonth = QStringLiteral("May");
        // One line of each increase type: 0 is a percentage (3% on 500.00), 2 follows the
        // property's defaults, 1 is a fixed amount. Tests address the lines by these positions,
        // and added ones start at index 3.
        dialog.m_charges = {chargeLine(0, "500.00", 0, "3"), chargeLine(1, "25.00", 2, "0"),
                            chargeLine(2, "0.00", 1, "0")};
    }

    // Replaces the text as typing it does.
    static void type(QLineEdit* edit, const QString& text)
    {
        // Selecting the old text first makes the first key replace it; otherwise the digits would
        // be inserted into what is there. Key clicks also raise textEdited, which setText does
        // not.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    CRentIncrease dialog;
};

TEST_F(RentIncreaseTest, TheNewAmountIsPreviewedWithItsDecreaseAndRounding)
{
    dialog.show();
    EXPECT_TRUE(dialog.setManually->isChecked());
    EXPECT_TRUE(dialog.percentage->isChecked());
    EXPECT_EQ(QStringLiteral("500.00"), dialog.currentAmount->text());
    // 500.00 plus 3% is 515.00; the zero decrease and zero rounding leave it alone.
    EXPECT_EQ(QStringLiteral("515.00"), dialog.newAmountEdit->text());

    // setCurrentIndex does not emit activated, the signal for a user's choice, so the test emits
    // it by hand. The same holds for the other combo boxes below.
    dialog.decreaseBox->setCurrentIndex(0);
    emit dialog.decreaseBox->activated(0);
    type(dialog.decreaseEdit, QStringLiteral("10"));
    // The decrease is taken off the increased amount, not off the current one: 515.00 less 10%
    // (51.50) is 463.50.
    EXPECT_EQ(QStringLiteral("463.50"), dialog.newAmountEdit->text());
    dialog.roundBox->click();
    dialog.roundEdit->setText(QStringLiteral("5"));
    // 463.50 lies between the multiples 460 and 465. The initial rounding gives 465, which is both
    // the nearest and the next one up; choice 1 below rounds down to 460.
    EXPECT_EQ(QStringLiteral("465.00"), dialog.newAmountEdit->text());
    dialog.roundHowBox->setCurrentIndex(1);
    emit dialog.roundHowBox->activated(1);
    EXPECT_EQ(QStringLiteral("460.00"), dialog.newAmountEdit->text());
    ht::test::saveScreenshot(&dialog, QStringLiteral("rent_increase_dialog"));

    dialog.okButton->click();
    EXPECT_EQ(ht::Dialog::IDOK, dialog.result());
    // OK writes the settings back into the opener's line, with the decrease and the rounding as
    // typed ("10", "5") and not padded to the stored decimals.
    const INCREASEINFO& rent = dialog.m_charges[0];
    EXPECT_EQ(0, rent.increase_type);
    EXPECT_EQ(QStringLiteral("3"), rent.increase_amount);
    EXPECT_EQ(0, rent.decrease_type);
    EXPECT_EQ(QStringLiteral("10"), rent.decrease_amount);
    EXPECT_EQ(QStringLiteral("5"), rent.increase_round);
    EXPECT_EQ(1, rent.round_how);
}

TEST_F(RentIncreaseTest, ATypedNewAmountBecomesAnAmountUnlessThePercentageGivesIt)
{
    dialog.m_charges[0].increase_amount = QStringLiteral("4");
    dialog.show();
    dialog.newAmountEdit->setFocus();
    // 4% of 500.00 already gives 520, so the typed total agrees with the percentage and the line
    // stays a percentage.
    dialog.newAmountEdit->setText(QStringLiteral("520"));
    EXPECT_TRUE(dialog.percentage->isChecked());
    EXPECT_EQ(QStringLiteral("4"), dialog.percentEdit->text());

    // 530 is not what 4% gives, so the line turns into a fixed amount holding the difference: 530
    // - 500.00 = 30.00.
    dialog.newAmountEdit->setText(QStringLiteral("530"));
    EXPECT_TRUE(dialog.setAmount->isChecked());
    EXPECT_EQ(QStringLiteral("30.00"), dialog.amountEdit->text());
    EXPECT_TRUE(dialog.amountEdit->isEnabled());
    EXPECT_FALSE(dialog.percentEdit->isEnabled());
    // The recalculation must not write back into the box being typed in, or "530" would turn into
    // "530.00" under the user's cursor.
    EXPECT_EQ(QStringLiteral("530"), dialog.newAmountEdit->text());

    dialog.okButton->click();
    EXPECT_EQ(1, dialog.m_charges[0].increase_type);
    EXPECT_EQ(QStringLiteral("30.00"), dialog.m_charges[0].increase_amount);
}

TEST_F(RentIncreaseTest, LinesKeepWhatTheyHoldAcrossCharges)
{
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (7, 'Cable'), (9, 'Storage')"));
    // Storage (9) goes in before Cable (7) so that the order of the lines differs from the order
    // of the IDs.
    INCREASEINFO storage = chargeLine(9, "30.00", 1, "150");
    INCREASEINFO cable = chargeLine(7, "20.00", 0, "2");
    dialog.m_charges.push_back(storage);
    dialog.m_charges.push_back(cable);
    // A rounding on a line that follows the defaults has no effect on a preview, yet it has to
    // survive the visit and OK below.
    dialog.m_charges[1].increase_round = QStringLiteral("0.25");
    dialog.show();
    ASSERT_EQ(5, dialog.chargeBox->count());
    // Each extra line is named after its own charge, not after the ID order.
    EXPECT_EQ(QStringLiteral("Storage"), dialog.chargeBox->itemText(3));
    EXPECT_EQ(QStringLiteral("Cable"), dialog.chargeBox->itemText(4));

    // A line on the property's defaults: no preview, and it stays as it was.
    dialog.chargeBox->setCurrentIndex(1);
    emit dialog.chargeBox->activated(1);
    EXPECT_TRUE(dialog.useDefaults->isChecked());
    EXPECT_FALSE(dialog.percentEdit->isEnabled());
    EXPECT_FALSE(dialog.decreaseBox->isEnabled());
    EXPECT_EQ(QStringLiteral("25.00"), dialog.currentAmount->text());

    // An amount stored without a point shows as stored.
    dialog.chargeBox->setCurrentIndex(3);
    emit dialog.chargeBox->activated(3);
    EXPECT_TRUE(dialog.setAmount->isChecked());
    EXPECT_EQ(QStringLiteral("150"), dialog.amountEdit->text());
    // Type 1 adds the figure itself: 30.00 + 150 = 180.00. Read as a percentage it would give
    // 75.00.
    EXPECT_EQ(QStringLiteral("180.00"), dialog.newAmountEdit->text());
    dialog.okButton->click();

    const INCREASEINFO& parking = dialog.m_charges[1];
    EXPECT_EQ(2, parking.increase_type);
    EXPECT_EQ(QStringLiteral("0"), parking.increase_amount);
    EXPECT_EQ(QStringLiteral("0.25"), parking.increase_round);
    EXPECT_EQ(1, dialog.m_charges[3].increase_type);
    EXPECT_EQ(QStringLiteral("150"), dialog.m_charges[3].increase_amount);
}

TEST_F(RentIncreaseTest, TheLmrActionAndItsLetter)
{
    sql(QStringLiteral("INSERT INTO notes (ID, TableID, Description) VALUES (31, 15, 'LMR credit letter')"));
    const ht::test::NotesStandIn notes;
    ASSERT_TRUE(notes);
    NotesStandInScript* script = &notes.script();
    *script = NotesStandInScript();

    // The stored 10 shows as the credit-with-letter action with the charge box ticked, and OK has
    // to give the same 10 back.
    dialog.m_nLMRIncreaseType = 10;
    dialog.m_nLetter = 31;
    dialog.m_nLetterAction = 1;
    dialog.m_sLMRIncreaseAmount = QStringLiteral("4.5");
    dialog.show();
    EXPECT_TRUE(dialog.chargeTenantBox->isChecked());
    EXPECT_EQ(QStringLiteral("Issue credit, send letter"), dialog.lmrActionBox->currentText());
    EXPECT_TRUE(dialog.letterActionBox->isEnabled());
    EXPECT_EQ(QStringLiteral("LMR credit letter"), dialog.letterText->text());
    EXPECT_EQ(QStringLiteral("May"), dialog.monthText->text());

    // Cancelled in the chooser: the letter stays.
    script->chosenTemplate = 0;
    dialog.changeLetter->click();
    // The chooser's 0 means no change while -1 clears the letter, so the two must stay distinct.
    // m_nLetter follows the choice at once, before OK.
    EXPECT_EQ(31, dialog.m_nLetter);
    // "None".
    script->chosenTemplate = -1;
    dialog.changeLetter->click();
    EXPECT_EQ(-1, dialog.m_nLetter);
    EXPECT_EQ(QStringLiteral("None Selected"), dialog.letterText->text());

    dialog.okButton->click();
    // Dropping the letter leaves the action, the letter action and the amount untouched.
    EXPECT_EQ(10, dialog.m_nLMRIncreaseType);
    EXPECT_EQ(1, dialog.m_nLetterAction);
    EXPECT_EQ(QStringLiteral("4.5"), dialog.m_sLMRIncreaseAmount);

    // "Building Defaults" offers neither the letter action nor the charge.
    CRentIncrease defaults;
    // This dialog gets nothing but the charge lines, so its LMR fields are as constructed and no
    // session is set.
    defaults.m_charges = dialog.m_charges;
    defaults.show();
    EXPECT_FALSE(defaults.letterActionBox->isEnabled());
    EXPECT_FALSE(defaults.chargeTenantBox->isEnabled());
    EXPECT_EQ(QStringLiteral("None Selected"), defaults.letterText->text());
}

TEST_F(RentIncreaseTest, CancelLeavesTheOpenersLinesAsTheyWere)
{
    const int property = addProperty(QStringLiteral("Elm Court"));
    const int unit = addUnit(property, QStringLiteral("101"));
    const int tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
    // Gives the tenant a 3% increase on the rent of 500, which the dialog should preview as
    // 515.00.
    sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseType = 0, RentIncreaseAmount = 3 WHERE ID = %1").arg(tenant));
    CTenantSheet* sheet = openTenantFile(property, unit);
    ASSERT_NE(nullptr, sheet);
    auto* page = dynamic_cast<CTenantInfo2*>(sheet->otherInformationPage());
    ASSERT_NE(nullptr, page);
    sheet->showPage(sheet->tabs()->indexOf(page));
    // The module's own dialog stands behind the button.
    EXPECT_FALSE(page->increaseButton()->isHidden());

    QString shownMonth;
    QString shownAmount;
    bool answer = false;
    auto answerDialog = [&] {
        // Runs inside the modal dialog's own event loop. If another window is modal or none is, it
        // returns with both strings empty and the checks after the click fail.
        auto* opened = qobject_cast<CRentIncrease*>(QApplication::activeModalWidget());
        if (!opened)
            return;
        // The texts are copied out before the closing click, since the dialog may be gone once the
        // button handler returns.
        shownMonth = opened->monthText->text();
        shownAmount = opened->newAmountEdit->text();
        // The percentage is changed ahead of either button, so Cancel has an edit to discard and
        // OK has one to keep.
        opened->percentEdit->setText(QStringLiteral("4"));
        (answer ? opened->okButton : opened->cancelButton)->click();
    };
    // Queued before the click because the click does not return until the dialog closes; queued
    // afterwards, nothing would answer it.
    QTimer::singleShot(0, answerDialog);
    page->increaseButton()->click();
    EXPECT_EQ(QStringLiteral("515.00"), shownAmount);
    EXPECT_FALSE(shownMonth.isEmpty());
    // Still the value loaded from the database, with its four decimals, and not the 4 entered
    // before Cancel.
    EXPECT_EQ(QStringLiteral("3.0000"), page->increaseSettings().entries[0].increase_amount);

    // The lambda captures by reference, so this flips the same lambda from Cancel to OK.
    answer = true;
    QTimer::singleShot(0, answerDialog);
    page->increaseButton()->click();
    EXPECT_EQ(QStringLiteral("4"), page->increaseSettings().entries[0].increase_amount);
}

}  // namespace
