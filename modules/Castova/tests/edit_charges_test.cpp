// The charge types editor as the office uses it: a type picked in the list
// pane, its form filled, Save and Delete pressed.

#include "controls/parsed_edit.h"
#include "modules/Castova/edit_charges.h"
#include "modules/Castova/tests/castova_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives the editor through the steps the frame would take: it is opened, given the session, and
// asked to fill the pane. Picking a row hands the value stored on it back to the editor. The
// recording frame only notes requests to refill the pane, so the tests do the refilling
// themselves.
class EditChargesTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        // Session, rights and database must be ready before the tables are emptied and the view is
        // created.
        CastovaSessionTest::SetUp();
        // Many tests count whole tables or insert from an unfiltered SELECT, so rows left in these
        // would change their results.
        sql("DELETE FROM chargelist");
        sql("DELETE FROM chargelist_building");
        sql("DELETE FROM chargetenant");
        sql("DELETE FROM buildings");
        // The two properties the tests refer to by id: 71 is Elm Court and 72 is Oak Row.
        sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (71, 'Elm Court', 1), (72, 'Oak Row', 1)");
        view = std::make_unique<CEditCharges>(nullptr);
        view->resize(640, 560);
        // The view has to be shown, because a child widget reports itself visible only when its
        // parents are.
        view->show();
        // The opening hint comes before the session, the order in which the view is brought up
        // here; the session is what fills the account lists.
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, nullptr);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        refillPane();
    }
    // Needed after each change to the charge types that a later pick relies on, since the pane
    // keeps its old rows until it is filled again.
    void refillPane()
    {
        pane.clear();
        view->FillList(&pane);
    }
    // Passes on the value behind the row, not its position: 0 for "<Add New...>", otherwise the
    // type's id. A name missing from the pane sends -100, so refill first.
    void pick(const QString& name) { view->OnListPane(1, paneValue(pane, name)); }
    // Typed key by key, so the box sends its edit signals as it would for a user; setText would
    // not send textEdited.
    void typeName(const QString& name)
    {
        view->nameEdit->clear();
        QTest::keyClicks(view->nameEdit, name);
    }
    // A text that is not in the list gives index -1 and clears the choice without failing the
    // test, so a misspelt text shows up only in later checks.
    void choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }
    // Selecting from code does not send activated as a user's choice does, so it is sent by hand
    // before the click. The ASSERT leaves only this helper; the calling test carries on.
    void addProperty(int id)
    {
        const int row = view->propertyBox->SetCurSelData(id, 0);
        ASSERT_GE(row, 0);
        emit view->propertyBox->activated(row);
        QTest::mouseClick(view->addPropertyButton, Qt::LeftButton);
    }
    int chargeId(const QString& name) { return value("SELECT ID FROM chargelist WHERE Name = '" + name + "'").toInt(); }

    // Declared before the view, so the view is destroyed first, while the pane it filled still
    // exists.
    QTreeWidget pane;
    std::unique_ptr<CEditCharges> view;
};

TEST_F(EditChargesTest, SessionAsksForThePaneWhichListsAddNewFirstAndNamesInOrder)
{
    sql("INSERT INTO chargelist (Name) VALUES ('cable'), ('Storage'), ('Alarm')");
    // SetUp has already sent the session once; clearing the calls makes sure the request found
    // below comes from this hint.
    frame.calls.clear();
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    EXPECT_TRUE(frame.calls.contains("fillListPane 0"));
    refillPane();
    QStringList names;
    for (int row = 0; row < pane.topLevelItemCount(); ++row)
        names << pane.topLevelItem(row)->text(0);
    // Capitals sort before small letters, so "cable" comes last although it was inserted first.
    EXPECT_EQ(QStringList({"<Add New...>", "Alarm", "Storage", "cable"}), names);
    EXPECT_EQ(0, pane.topLevelItem(0)->data(0, Qt::UserRole).toInt());
    // Filling the pane selects nothing, and the form stays closed until a row is picked.
    EXPECT_EQ(nullptr, pane.currentItem());
    EXPECT_FALSE(view->nameEdit->isEnabled());
}

// Follows a new type from the empty form to the stored rows. The name is the gate: until one is
// typed, Save and the other fields stay disabled.
TEST_F(EditChargesTest, NewTypeWaitsForANameThenSavesWithAccountsAndProperties)
{
    pick("<Add New...>");
    EXPECT_TRUE(view->nameEdit->isEnabled());
    EXPECT_FALSE(view->saveButton->isEnabled());
    EXPECT_FALSE(view->lmrCheck->isEnabled());
    EXPECT_FALSE(view->deleteButton->isEnabled());
    // Nothing was shown before: the form as it opened, the accounts as the session set them.
    EXPECT_FALSE(view->lmrCheck->isChecked());
    EXPECT_FALSE(view->allPropertiesCheck->isChecked());
    EXPECT_EQ(QStringLiteral("Rent Rec."), view->receivablesList->currentText());
    EXPECT_EQ(QStringLiteral("Rent Income"), view->incomeList->currentText());

    typeName("Parking Fee");
    EXPECT_TRUE(view->saveButton->isEnabled());
    EXPECT_TRUE(view->lmrCheck->isEnabled());
    // The account lists come into view with this box, so it is clicked before accounts are chosen.
    view->separateCheck->click();
    EXPECT_TRUE(view->receivablesList->isVisible());
    choose(view->receivablesList, "Other Rec.");
    choose(view->incomeList, "Parking");
    choose(view->useForList, "Parking");
    EXPECT_TRUE(view->propertyBox->isEnabled());
    addProperty(72);
    // Once the property has been added, the button goes off again.
    EXPECT_FALSE(view->addPropertyButton->isEnabled());
    view->percentEdit->setText("2.5");
    castova::test::screenshot(view.get(), "charge_types_editor");
    // Earlier requests are dropped, so the refill found after the click was asked for by the save.
    frame.calls.clear();
    QTest::mouseClick(view->saveButton, Qt::LeftButton);

    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    const auto saved = rows("SELECT InLMR, separate, debit_id, credit_id, special_type, show_all_buildings, "
                            "tax_amount FROM chargelist WHERE Name = 'Parking Fee'");
    ASSERT_EQ(1u, saved.size());
    // Values follow the columns of the SELECT: separate is 1 from the click, "Other Rec." is
    // stored as 3, the use "Parking" as 2, and the typed 2.5 comes back with four places.
    EXPECT_EQ(QStringList({"0", "1", "3", "14", "2", "0", "2.5000"}), saved[0]);
    EXPECT_EQ("72",
              value("SELECT buildingid FROM chargelist_building WHERE chargeid = "
                    + QString::number(chargeId("Parking Fee"))));
    // Saving a new type also writes three rows to codes that point to it.
    EXPECT_EQ("3", value("SELECT count(*) FROM codes WHERE ledger_id = " + QString::number(chargeId("Parking Fee"))));
    EXPECT_TRUE(frame.calls.contains("fillListPane 0"));
    // After a save the editor is back to having no type selected, and the name box is closed until
    // the next pick.
    EXPECT_EQ(-1, view->selectedId());
    EXPECT_FALSE(view->nameEdit->isEnabled());
}

TEST_F(EditChargesTest, ExistingTypeShowsItsValuesAndSavesItsChanges)
{
    // The accounts are stored as numbers and shown by name: 3 must appear as "Other Rec." and 2 as
    // "Other Income".
    sql("INSERT INTO chargelist (Name, InLMR, separate, debit_id, credit_id, tax_amount, show_all_buildings) VALUES "
        "('Cable', 0, 1, 3, 2, 1.25, 0)");
    sql("INSERT INTO chargelist_building (chargeid, buildingid) SELECT ID, 71 FROM chargelist WHERE Name = 'Cable'");
    refillPane();
    pick("Cable");
    EXPECT_EQ(QStringLiteral("Cable"), view->nameEdit->text());
    EXPECT_FALSE(view->lmrCheck->isChecked());
    EXPECT_TRUE(view->separateCheck->isChecked());
    EXPECT_EQ(QStringLiteral("Other Rec."), view->receivablesList->currentText());
    EXPECT_EQ(QStringLiteral("Other Income"), view->incomeList->currentText());
    EXPECT_EQ(QStringLiteral("1.2500"), view->percentEdit->text());
    ASSERT_EQ(1, view->propertyList->count());
    EXPECT_EQ(QStringLiteral("Elm Court"), view->propertyList->item(0)->text());
    EXPECT_TRUE(view->deleteButton->isEnabled());

    typeName("Cable TV");
    // Remove acts on the current row, so one has to be made current first.
    view->propertyList->setCurrentRow(0);
    QTest::mouseClick(view->removeButton, Qt::LeftButton);
    QTest::mouseClick(view->saveButton, Qt::LeftButton);
    EXPECT_EQ("1", value("SELECT count(*) FROM chargelist WHERE Name = 'Cable TV'"));
    // The property was taken off the list on the form, and the save removes its stored link too.
    EXPECT_EQ("0", value("SELECT count(*) FROM chargelist_building"));
}

// "<Add New...>" chosen while a type's name shows starts from the record's
// defaults; chosen with the name box empty (as a save leaves it) it keeps the
// values shown, and a tax type's use-for is refused a second time.
TEST_F(EditChargesTest, AddNewShowsTheDefaultsUnderANameAndKeepsTheFormWithout)
{
    // The values are chosen to differ from the defaults, so a field that was not reset stands out:
    // separate is 1 here and unchecked by default, InLMR is 0 here and checked by default.
    sql("INSERT INTO chargelist (Name, special_type, prov_tax, separate, debit_id, credit_id, InLMR, Increase, "
        "tax_amount, include_other, priority, exclude_from_prov, show_all_buildings, include_discount) VALUES "
        "('HST', 1, 1, 1, 3, 8, 0, 0, 13, 1, 1, 1, 0, 1)");
    sql("INSERT INTO chargelist_building (chargeid, buildingid) SELECT ID, 71 FROM chargelist WHERE Name = 'HST'");
    refillPane();
    pick("HST");
    // The name box still holds "HST" at this point, which makes the editor start from the
    // defaults.
    pick("<Add New...>");
    EXPECT_EQ(QStringLiteral("None"), view->useForList->currentText());
    EXPECT_EQ(0, view->propertyList->count());
    EXPECT_TRUE(view->lmrCheck->isChecked());
    EXPECT_FALSE(view->separateCheck->isChecked());
    EXPECT_TRUE(view->nameEdit->text().isEmpty());
    EXPECT_FALSE(view->saveButton->isEnabled());

    pick("HST");
    // The save empties the name box but leaves the other values standing, the state the second
    // half of the test needs.
    QTest::mouseClick(view->saveButton, Qt::LeftButton);
    refillPane();
    ASSERT_TRUE(view->nameEdit->text().isEmpty());
    pick("<Add New...>");
    EXPECT_EQ(QStringLiteral("Prov/State Tax"), view->useForList->currentText());
    EXPECT_EQ(1, view->propertyList->count());
    EXPECT_TRUE(view->separateCheck->isChecked());
    // Keeping the values does not bring the name back, so Save waits for one as it does for any
    // new type.
    EXPECT_FALSE(view->saveButton->isEnabled());
    typeName("Storage");
    EXPECT_TRUE(view->saveButton->isEnabled());
    QTest::mouseClick(view->saveButton, Qt::LeftButton);

    EXPECT_EQ(QStringList(
                  {"You already have a charge type that is set to Prov/State Tax. Please select another type."}),
              prompts.texts());
    EXPECT_EQ("0", value("SELECT count(*) FROM chargelist WHERE Name = 'Storage'"));
    // The refused save leaves HST as the only type with this use.
    EXPECT_EQ("1", value("SELECT count(*) FROM chargelist WHERE prov_tax = 1"));
}

// The rate shows the four places it is stored with; Save stores the rate the
// box holds, as shown or as typed.
TEST_F(EditChargesTest, TheRateShowsAsStoredAndIsSavedAsTyped)
{
    sql("INSERT INTO chargelist (Name, tax_amount, InLMR) VALUES ('QST', 9.975, 0)");
    refillPane();
    pick("QST");
    EXPECT_EQ(QStringLiteral("9.9750"), view->percentEdit->text());
    // Changes something other than the rate, so the save shows that an untouched rate is written
    // back as it was.
    view->lmrCheck->click();
    QTest::mouseClick(view->saveButton, Qt::LeftButton);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ("9.9750|1", value("SELECT CONCAT_WS('|', tax_amount, InLMR) FROM chargelist WHERE Name = 'QST'"));

    // Two, four and three decimal places, all of which have to survive the save.
    for (const char* typed : {"9.97", "8.9125", "9.975"}) {
        SCOPED_TRACE(typed);
        // A save leaves no type selected, so each round fills the pane and picks the type again.
        refillPane();
        pick("QST");
        // The rate box takes input only while this box is checked; it is clicked just when needed,
        // as a second click would switch it off.
        if (!view->autoPercentCheck->isChecked())
            view->autoPercentCheck->click();
        ASSERT_TRUE(view->percentEdit->isEnabled());
        view->percentEdit->clear();
        QTest::keyClicks(view->percentEdit, typed);
        QTest::mouseClick(view->saveButton, Qt::LeftButton);
        // The typed text is brought to the four stored places for comparison, so "9.97" is
        // expected as 9.9700.
        EXPECT_EQ(QString::number(QByteArray(typed).toDouble(), 'f', 4),
                  value("SELECT tax_amount FROM chargelist WHERE Name = 'QST'"));
    }
}

// An empty list after a failed read must not be taken for a type without properties, or the save
// would wipe the stored links. The editor closes the list and leaves the links alone.
TEST_F(EditChargesTest, PropertiesThatCouldNotBeReadAreKeptBySave)
{
    sql("INSERT INTO chargelist (Name, show_all_buildings) VALUES ('Cable', 0)");
    sql("INSERT INTO chargelist_building (chargeid, buildingid) SELECT ID, 71 FROM chargelist WHERE Name = 'Cable'");
    refillPane();
    recordProblemReports();
    // The read of the type's properties fails; the table is back for the save.
    sql("RENAME TABLE chargelist_building TO chargelist_building_away");
    pick("Cable");
    sql("RENAME TABLE chargelist_building_away TO chargelist_building");
    EXPECT_EQ(0, view->propertyList->count());
    // The unread list takes no property: one added would be dropped by the Save.
    EXPECT_FALSE(view->propertyBox->isEnabled());
    EXPECT_FALSE(view->propertyList->isEnabled());
    // The helper can still select a row from code while the box is disabled, so this tries the
    // addition anyway; the count must stay 0.
    addProperty(72);
    EXPECT_EQ(0, view->propertyList->count());
    typeName("Cable TV");
    QTest::mouseClick(view->saveButton, Qt::LeftButton);
    EXPECT_EQ("1", value("SELECT count(*) FROM chargelist WHERE Name = 'Cable TV'"));
    // The new name was stored while the link to 71, which the form could not show, is still there.
    EXPECT_EQ("71", value("SELECT buildingid FROM chargelist_building"));

    // Read again, it takes additions and stores them.
    refillPane();
    pick("Cable TV");
    ASSERT_EQ(1, view->propertyList->count());
    EXPECT_TRUE(view->propertyBox->isEnabled());
    addProperty(72);
    QTest::mouseClick(view->saveButton, Qt::LeftButton);
    // With the list read properly the save writes both the property it found and the one added.
    EXPECT_EQ("71,72", value("SELECT GROUP_CONCAT(buildingid ORDER BY buildingid) FROM chargelist_building"));
}

TEST_F(EditChargesTest, DuplicateNameOrUseIsRefusedWithItsMessageAndTheFormKept)
{
    sql("INSERT INTO chargelist (Name, special_type) VALUES ('Parking', 2)");
    refillPane();
    // Each case clashes in one way only: the first repeats the name with no use, the second has a
    // free name but a use already taken.
    const struct {
        QString name;
        QString useFor;
        QString message;
    } cases[] = {
        {"Parking", "None", "You already have a charge type with the inputed name. Please type in another name."},
        {"Garage", "Parking", "You already have a charge type that is set to Parking. Please select another type."},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the comparison below sees only this case's message.
        prompts.clear();
        pick("<Add New...>");
        typeName(c.name);
        choose(view->useForList, c.useFor);
        QTest::mouseClick(view->saveButton, Qt::LeftButton);
        EXPECT_EQ(QStringList({c.message}), prompts.texts());
        EXPECT_EQ("1", value("SELECT count(*) FROM chargelist"));
        EXPECT_EQ(c.name, view->nameEdit->text());
        // Still 0, the value of a new type, so the user can correct the entry and save again.
        EXPECT_EQ(0, view->selectedId());
    }
}

TEST_F(EditChargesTest, FailedSaveLeavesTheDatabaseAsItWasAndKeepsTheForm)
{
    // The failure strikes the link table and not chargelist, so finding chargelist empty
    // afterwards proves the type is not left stored without its properties.
    failOn("chargelist_building", "INSERT");
    pick("<Add New...>");
    typeName("Laundry");
    addProperty(71);
    view->percentEdit->setText("2.5");
    QTest::mouseClick(view->saveButton, Qt::LeftButton);
    EXPECT_EQ(QStringList({"The charge type could not be saved."}), prompts.texts());
    EXPECT_EQ("0", value("SELECT count(*) FROM chargelist"));
    EXPECT_EQ(QStringLiteral("Laundry"), view->nameEdit->text());
    EXPECT_EQ(1, view->propertyList->count());
    // The rate stays as entered; it has not been turned into "2.5000" by the failed attempt.
    EXPECT_EQ(QStringLiteral("2.5"), view->percentEdit->text());

    clearFailures();
    prompts.clear();
    // The same form is saved again without retyping, which shows that the failed attempt left it
    // fully usable.
    QTest::mouseClick(view->saveButton, Qt::LeftButton);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ("2.5000", value("SELECT tax_amount FROM chargelist WHERE Name = 'Laundry'"));
}

// A tenant's amount for the deleted type is added to the tenant's ExtraCharge, so the total is
// kept: 10 and 25 become 35.00.
TEST_F(EditChargesTest, DeleteMovesTenantsAmountsToTheirOtherChargeAfterAsking)
{
    sql("INSERT INTO chargelist (Name) VALUES ('Storage')");
    sql("INSERT INTO TenantInfo (ID, ExtraCharge) VALUES (901, 10)");
    // Storage is the only type in the table, so the SELECT yields exactly one row with its id.
    sql("INSERT INTO chargetenant (TenantID, ChargeID, Amount) SELECT 901, ID, 25 FROM chargelist");
    refillPane();
    pick("Storage");

    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    prompts.answerNext(ht::IDNO);
    QTest::mouseClick(view->deleteButton, Qt::LeftButton);
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Question!"), prompts.shown()[0].caption);
    // No is the default answer, so a hasty Enter deletes nothing.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ("1", value("SELECT count(*) FROM chargelist"));

    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(view->deleteButton, Qt::LeftButton);
    EXPECT_EQ("0", value("SELECT count(*) FROM chargelist"));
    EXPECT_EQ("0", value("SELECT count(*) FROM chargetenant"));
    EXPECT_EQ("35.00", value("SELECT ExtraCharge FROM TenantInfo WHERE ID = 901"));
    refillPane();
    EXPECT_EQ(-1, paneRow(pane, "Storage"));
}

TEST_F(EditChargesTest, FailedDeleteKeepsTheTypeAndSaysSo)
{
    sql("INSERT INTO chargelist (Name) VALUES ('Storage')");
    sql("INSERT INTO TenantInfo (ID, ExtraCharge) VALUES (902, 10)");
    sql("INSERT INTO chargetenant (TenantID, ChargeID, Amount) SELECT 902, ID, 25 FROM chargelist");
    refillPane();
    pick("Storage");
    // Only the removal of the type itself fails; the unchanged tenant rows below show that moving
    // the amounts is undone along with it.
    failOn("chargelist", "DELETE");
    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(view->deleteButton, Qt::LeftButton);
    // Text 0 is the question, so the failure message is text 1. value() gives an empty string if
    // it is absent, which fails the comparison without reading past the end.
    EXPECT_EQ(QStringLiteral("The charge type could not be deleted."), prompts.texts().value(1));
    EXPECT_EQ("1", value("SELECT count(*) FROM chargetenant"));
    EXPECT_EQ("10.00", value("SELECT ExtraCharge FROM TenantInfo WHERE ID = 902"));
    EXPECT_EQ(QStringLiteral("Storage"), view->nameEdit->text());
}

TEST_F(EditChargesTest, VisibleCustomLabelsJoinTheAccountListsUnderTheirNumbers)
{
    // Labels and visibility rows already in the database would add entries of their own to the
    // list compared below.
    sql("DELETE FROM labels WHERE recordtype = 0");
    sql("DELETE FROM visible_fields");
    sql("INSERT INTO labels (recordtype, recordid, label) VALUES (0, 0, 'GST'), (0, 5, 'Water'), (0, 6, 'Hidden')");
    const int company = 3;
    // The visibility rows are kept per company, so the session has to name the same company that
    // they are inserted under.
    session.options[QStringLiteral("AccountingCompany")] = QString::number(company);
    sql(QStringLiteral("INSERT INTO visible_fields (recordtype, field_name, visible, companyid) VALUES "
                       "(1, 'custom1', 1, %1), (1, 'custom5', 1, %1), (1, 'custom6', 0, %1)")
            .arg(company));
    // The account lists are built from the session, so it is sent again now that the labels and
    // the company are in place.
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    QStringList names;
    for (int row = 0; row < view->incomeList->count(); ++row)
        names << view->incomeList->itemText(row);
    // "Hidden" is missing because its custom6 field has visible 0, while GST and Water appear
    // among the fixed accounts.
    EXPECT_EQ(QStringList({"Rent Income", "Rent Rec.", "Other Income", "Other Rec.", "LMR Holding", "LMR Credit",
                           "Rent Credit", "Bank", "GST", "CAM", "AP", "Parking", "Water", "NSF"}),
              names);
    pick("<Add New...>");
    typeName("Water");
    view->separateCheck->click();
    choose(view->incomeList, "Water");
    choose(view->receivablesList, "GST");
    QTest::mouseClick(view->saveButton, Qt::LeftButton);
    EXPECT_EQ(QStringList({"8", "14"}), rows("SELECT debit_id, credit_id FROM chargelist WHERE Name = 'Water'").at(0));
}

}  // namespace
