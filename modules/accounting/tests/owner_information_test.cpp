// The owners view on the test server, as a user works it: the list pane, the
// form and property grid of an owner, the share another owner holds, rows
// that may not be added twice, Save and Delete with what each writes (one
// transaction each: a statement made to fail leaves the database as it was),
// the bank account through the direct-banking module or its absence, finding
// owners by property and deactivating an owner's properties.

#include "controls/country_list.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/tests/plugins/ht_test_zelmont.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/owners/owner_information_dlg.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "modules/accounting/tests/grid_texts.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

extern "C" void OwnerInfoDlg(DBPERM* session, QWidget* parent, int first, int second);

namespace {

const QString kOwnerNotSaved = QStringLiteral("The owner could not be saved. Your changes are still shown.");

class OwnerInformationTest : public accounting::test::BooksSetupTest {
protected:
    // Olive Grant (9301, login user "olive") owns Elm Court (9201) whole with
    // 60 % and unit 102 (9212) of Fir Lane (9202); Peter Hall (9302, no login
    // user) owns 60 % of Fir Lane and is inactive; Quinn Lee (9303) owns
    // nothing. Fir Lane has units 101 (9211) and 102 (9212).
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        for (const char* table :
             {"owners", "owner_building", "listperms", "bank_information", "labels", "buildings", "apts"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (9201, 'Elm Court', 1), (9202, 'Fir Lane', 1), "
            "(9203, 'Oak Row', 1)");
        sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (9211, '101', 9202), (9212, '102', 9202)");
        sql("INSERT INTO owners (ID, Name, address, city, phone, percent, fix_fee, fee_min, isActive, username, "
            "country, province) VALUES (9301, 'Olive Grant', '1 Elm St', 'Guelph', '5195550101', 5.5, 20, 150, 1, "
            "'olive', 1, 9), (9302, 'Peter Hall', '', '', '', 0, 0, 0, 0, NULL, 1, 9), (9303, 'Quinn Lee', '', '', "
            "'', 0, 0, 0, 1, '', 1, 9)");
        sql("INSERT INTO owner_building (building_id, owner_id, percent, fee_fixed, fee_percent, equity, unit_id, "
            "fee_min) VALUES (9201, 9301, 60, 25, 5.5, 1000, -1, 150), (9202, 9301, 100, 0, 4, 0, 9212, 0), "
            "(9202, 9302, 60, 0, 0, 0, 0, 0)");
        sql("INSERT INTO listperms (tableid, recordid, username) VALUES (0, 9201, 'olive'), (0, 9203, 'other')");
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    }
    void TearDown() override
    {
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QString());
        BooksSetupTest::TearDown();
    }

    // The view as the frame opens it on `owner`, with its list pane filled and the owner picked there.
    std::unique_ptr<COwnerInformationDlg> open(int owner)
    {
        auto view = std::make_unique<COwnerInformationDlg>();
        EXPORTMENU entry;
        entry.building_id = owner;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        fillPane(*view);
        if (owner != 0)
            view->OnListPane(1, owner);
        QApplication::processEvents();
        return view;
    }
    void fillPane(COwnerInformationDlg& view)
    {
        pane.clear();
        view.FillList(&pane);
    }
    QStringList paneRows() const
    {
        QStringList texts;
        for (int i = 0; i < pane.topLevelItemCount(); ++i)
            texts << pane.topLevelItem(i)->text(0) + QLatin1Char('=')
                    + pane.topLevelItem(i)->data(0, Qt::UserRole).toString();
        return texts;
    }
    // Per row: property, unit, then the six cells.
    static QStringList gridRows(const COwnerInformationDlg& view)
    {
        return accounting::test::gridTexts(*view.grid, 2, 6);
    }
    // The user picks a property, then a unit ("[All Units]" is row 0).
    static void choose(COwnerInformationDlg& view, int property, const QString& unit = QStringLiteral("[All Units]"))
    {
        emit view.propertyBox->activated(view.propertyBox->SetCurSelData(property, 0));
        const int row = view.unitBox->findText(unit);
        view.unitBox->setCurrentIndex(row);
        emit view.unitBox->activated(row);
    }
    QStringList holdings(int owner)
    {
        QStringList texts;
        for (const QStringList& row :
             rows(QStringLiteral("SELECT CONCAT_WS(',', building_id, unit_id, percent, fee_percent, fee_fixed, "
                                 "fee_min, equity) FROM owner_building WHERE owner_id = %1 ORDER BY ID")
                      .arg(owner)))
            texts << row.value(0);
        return texts;
    }
    QStringList rights()
    {
        QStringList texts;
        for (const QStringList& row : rows(QStringLiteral("SELECT CONCAT_WS(',', username, tableid, recordid) FROM "
                                                          "listperms ORDER BY username, tableid, recordid")))
            texts << row.value(0);
        return texts;
    }
    std::vector<QStringList> snapshot()
    {
        std::vector<QStringList> all;
        for (const char* query : {"SELECT * FROM owners ORDER BY ID", "SELECT * FROM owner_building ORDER BY ID",
                                  "SELECT * FROM listperms ORDER BY ID", "SELECT * FROM bank_information ORDER BY ID"})
            for (QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }

    QTreeWidget pane;
    ht::test::ScriptedPrompts prompts;
};

TEST_F(OwnerInformationTest, AnOwnerPickedInThePaneFillsTheFormAndItsGrid)
{
    sql("INSERT INTO labels (recordtype, recordid, label) VALUES (8, 2, 'Cell'), (8, 7, 'Pager'), (0, 1, 'Other')");
    const auto view = open(9301);
    EXPECT_EQ((QStringList{"<Add New...>=-1", "Olive Grant=9301", "Peter Hall=9302", "Quinn Lee=9303"}), paneRows());
    EXPECT_EQ(QStringLiteral("Olive Grant=9301"),
              pane.currentItem()->text(0) + QLatin1Char('=') + pane.currentItem()->data(0, Qt::UserRole).toString());
    EXPECT_EQ(9301, view->currentOwner());
    EXPECT_EQ(QStringLiteral("Olive Grant"), view->nameEdit->text());
    EXPECT_EQ(QStringLiteral("Guelph"), view->cityEdit->text());
    EXPECT_EQ(QStringLiteral("5.5000"), view->feePercentEdit->text());
    EXPECT_EQ(QStringLiteral("150.00"), view->feeMinEdit->text());
    EXPECT_TRUE(view->activeCheck->isChecked());
    EXPECT_TRUE(view->deactivateButton->isHidden());
    EXPECT_TRUE(view->deleteButton->isEnabled());
    EXPECT_EQ((QStringList{"9201|-1|Elm Court|60.00|5.50|25.00|150.00|1000.00",
                           "9202|9212|102-Fir Lane|100.00|4.00|0.00|0.00|0.00"}),
              gridRows(*view));
    // Only the label of recordid 2 (the third phone) renames a caption.
    EXPECT_EQ((QStringList{"Phone", "Phone 2", "Cell", "Fax"}),
              (QStringList{view->phoneLabels[0]->text(), view->phoneLabels[1]->text(), view->phoneLabels[2]->text(),
                           view->phoneLabels[3]->text()}));
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));

    // An inactive owner shows "Deactive All Properties".
    view->OnListPane(1, 9302);
    EXPECT_FALSE(view->activeCheck->isChecked());
    EXPECT_FALSE(view->deactivateButton->isHidden());
    view->activeCheck->setChecked(true);
    EXPECT_TRUE(view->deactivateButton->isHidden());

    // "<Add New...>": an empty form without Delete.
    view->OnListPane(1, -1);
    EXPECT_TRUE(view->nameEdit->isEnabled());
    EXPECT_TRUE(view->nameEdit->text().isEmpty());
    EXPECT_TRUE(gridRows(*view).isEmpty());
    EXPECT_FALSE(view->deleteButton->isEnabled());

    view->OnListPane(1, 9301);
    view->resize(820, 760);
    ht::test::saveScreenshot(view.get(), QStringLiteral("owners"));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(OwnerInformationTest, WithNoOwnerCurrentTheFormIsDisabled)
{
    const auto view = open(0);
    EXPECT_EQ(0, view->currentOwner());
    for (QWidget* w : std::initializer_list<QWidget*>{view->nameEdit, view->deleteButton, view->grid, view->propertyBox,
                                                      view->bankButton, view->addButton})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(view->saveButton->isEnabled());
    EXPECT_EQ(nullptr, pane.currentItem());
}

TEST_F(OwnerInformationTest, APropertyShowsTheShareOthersLeaveAndTheOwnersFees)
{
    const auto view = open(9303);
    view->feePercentEdit->setText(QStringLiteral("3.25"));
    view->fixFeeEdit->setText(QStringLiteral("12.50"));
    view->feeMinEdit->setText(QStringLiteral("90.00"));
    choose(*view, 9202);
    // Peter Hall holds 60 % and Olive Grant's unit 100 %: the share is only proposed.
    EXPECT_EQ(QStringLiteral("-60.00"), view->ownedEdit->text());
    choose(*view, 9201);
    EXPECT_EQ(QStringLiteral("40.00"), view->ownedEdit->text());
    EXPECT_EQ(QStringLiteral("3.2500"), view->rowFeePercentEdit->text());
    EXPECT_EQ(QStringLiteral("12.50"), view->rowFixedEdit->text());
    EXPECT_EQ(QStringLiteral("90.00"), view->rowMinEdit->text());
    EXPECT_EQ(QStringLiteral("[All Units]"), view->unitBox->itemText(0));
    EXPECT_EQ(0, view->unitBox->currentIndex());
    EXPECT_TRUE(view->addButton->isEnabled());
}

// The only property, shown chosen when the owner opens, may be added at once
// with the share and fees it proposes.
TEST_F(OwnerInformationTest, TheOnlyPropertyShownMayBeAddedAtOnce)
{
    sql("DELETE FROM buildings WHERE ID != 9203");
    const auto view = open(9303);
    ASSERT_EQ(9203, view->propertyBox->GetData());
    EXPECT_TRUE(view->addButton->isEnabled());
    EXPECT_EQ(QStringLiteral("[All Units]"), view->unitBox->currentText());
    view->addButton->click();
    EXPECT_EQ((QStringList{"9203|-1|Oak Row|100.00|0.0000|0.00|0.00|"}), gridRows(*view));
}

// A whole property ("[All Units]", stored as -1) or a unit held once may not
// be added again; a row of another unit or property may.
TEST_F(OwnerInformationTest, AWholePropertyOrAUnitIsHeldOnlyOnce)
{
    const auto view = open(9301);
    const struct {
        int property;
        const char* unit;
        bool addable;
    } cases[] = {
        {9201, "[All Units]", true},  // held whole, stored with unit -1, which is never the chosen 0
        {9202, "102", false},         // the unit held
        {9202, "101", true},          {9202, "[All Units]", true}, {9203, "[All Units]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.property).arg(QLatin1String(c.unit)).toStdString());
        choose(*view, c.property, QLatin1String(c.unit));
        EXPECT_EQ(c.addable, view->addButton->isEnabled());
    }

    // Oak Row whole may be added again; a unit added once is refused the second time.
    choose(*view, 9203);
    view->investmentEdit->setText(QStringLiteral("500.00"));
    view->addButton->click();
    EXPECT_FALSE(view->addButton->isEnabled());
    EXPECT_EQ(QStringLiteral("9203|-1|Oak Row|100.00|5.5000|20.00|150.00|500.00"), gridRows(*view).back());
    choose(*view, 9202, QStringLiteral("101"));
    choose(*view, 9203);
    EXPECT_TRUE(view->addButton->isEnabled());
    choose(*view, 9202, QStringLiteral("101"));
    view->addButton->click();
    EXPECT_EQ(QStringLiteral("9202|9211|101-Fir Lane|40.00|5.5000|20.00|150.00|500.00"), gridRows(*view).back());
    choose(*view, 9203);
    choose(*view, 9202, QStringLiteral("101"));
    EXPECT_FALSE(view->addButton->isEnabled());

    // Removed, it may be added again once the unit is chosen; Remove itself leaves "&Add" as it was.
    view->grid->SetFocusCell(4, 0);
    view->removeButton->click();
    EXPECT_EQ(3, gridRows(*view).size());
    EXPECT_FALSE(view->addButton->isEnabled());
    choose(*view, 9202, QStringLiteral("101"));
    EXPECT_TRUE(view->addButton->isEnabled());
}

TEST_F(OwnerInformationTest, SaveReplacesTheHoldingsAndTheLoginUsersRights)
{
    const auto view = open(9301);
    view->cityEdit->setText(QStringLiteral("Kitchener"));
    view->phoneEdits[1]->setText(QStringLiteral("(519) 555-0199"));
    choose(*view, 9203);
    view->addButton->click();
    view->saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("Kitchener,5195550199,5.5000,1"),
              value("SELECT CONCAT_WS(',', city, phone2, percent, isActive) FROM owners WHERE ID = 9301"));
    EXPECT_EQ((QStringList{"9201,-1,60.00,5.5000,25.00,150.00,1000.00", "9202,9212,100.00,4.0000,0.00,0.00,0.00",
                           "9203,-1,100.00,5.5000,20.00,150.00,0.00"}),
              holdings(9301));
    // The login user's rights follow the holdings: whole properties and units; others' rights stay.
    EXPECT_EQ((QStringList{"olive,0,9201", "olive,0,9203", "olive,1,9212", "other,0,9203"}), rights());
    // The form waits for the pane's pick; the refill selects the owner saved.
    EXPECT_FALSE(view->nameEdit->isEnabled());
    fillPane(*view);
    EXPECT_EQ(9301, pane.currentItem()->data(0, Qt::UserRole).toInt());

    // No rows: every holding goes, and with them the rights.
    view->OnListPane(1, 9301);
    view->grid->SetRowCount(1);
    view->saveButton->click();
    EXPECT_TRUE(holdings(9301).isEmpty());
    EXPECT_EQ((QStringList{"other,0,9203"}), rights());
}

// Loaded rows show fees and shares with two decimals, added rows the fields'
// texts; saved, a row keeps the figures it was loaded or added with.
TEST_F(OwnerInformationTest, AFeeShownRoundedIsSavedAsItWasHeld)
{
    sql("UPDATE owner_building SET fee_percent = 8.125, fee_fixed = 25.5, percent = 33.33 WHERE owner_id = 9301 AND "
        "building_id = 9201");
    const auto view = open(9301);
    EXPECT_EQ(QStringLiteral("9201|-1|Elm Court|33.33|8.12|25.50|150.00|1000.00"), gridRows(*view).front());
    choose(*view, 9203);
    view->rowFeePercentEdit->setText(QStringLiteral("7.0625"));
    view->addButton->click();
    EXPECT_EQ(QStringLiteral("9203|-1|Oak Row|100.00|7.0625|20.00|150.00|"), gridRows(*view).back());
    view->saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ((QStringList{"9201,-1,33.33,8.1250,25.50,150.00,1000.00", "9202,9212,100.00,4.0000,0.00,0.00,0.00",
                           "9203,-1,100.00,7.0625,20.00,150.00,0.00"}),
              holdings(9301));
}

// The owner's fee % is kept to the four decimals its box shows: the new
// holdings of the reopened owner are billed at the rate typed.
TEST_F(OwnerInformationTest, TheOwnersFeePercentIsSavedAsTyped)
{
    for (const QString& typed : {QStringLiteral("8.125"), QStringLiteral("0.0625")}) {
        SCOPED_TRACE(typed.toStdString());
        auto view = open(9301);
        view->feePercentEdit->setText(typed);
        view->saveButton->click();
        EXPECT_TRUE(prompts.texts().isEmpty());
        const QString stored = QString::number(typed.toDouble(), 'f', 4);
        EXPECT_EQ(stored, value("SELECT percent FROM owners WHERE ID = 9301"));

        view = open(9301);
        EXPECT_EQ(stored, view->feePercentEdit->text());
        choose(*view, 9203);
        EXPECT_EQ(stored, view->rowFeePercentEdit->text());
    }
}

TEST_F(OwnerInformationTest, AnOwnerWithoutLoginUserGetsNoRights)
{
    const auto view = open(9302);
    choose(*view, 9203);
    view->addButton->click();
    view->saveButton->click();
    EXPECT_EQ((QStringList{"9202,0,60.00,0.0000,0.00,0.00,0.00", "9203,-1,100.00,0.0000,0.00,0.00,0.00"}),
              holdings(9302));
    EXPECT_EQ((QStringList{"olive,0,9201", "other,0,9203"}), rights());
}

TEST_F(OwnerInformationTest, SaveWithNoOwnerCurrentOrANewOneWritesANewOwner)
{
    for (int current : {0, -1}) {
        SCOPED_TRACE(current);
        const auto view = open(current);
        if (current == -1)
            view->OnListPane(1, -1);
        view->nameEdit->setText(QStringLiteral("Rita Moss %1").arg(current));
        view->saveButton->click();
        EXPECT_EQ(QStringLiteral("1"),
                  value(QStringLiteral("SELECT COUNT(*) FROM owners WHERE Name = 'Rita Moss %1'").arg(current)));
        fillPane(*view);
        EXPECT_EQ(5 + (current == -1 ? 1 : 0), pane.topLevelItemCount());
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(OwnerInformationTest, TheBankAccountIsStoredOnSaveAsTheBankModuleGaveIt)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    ASSERT_TRUE(zelmont);
    // Texts as an enciphered value may hold them: quotes, backslashes, a zero character.
    const QString account = QStringLiteral("a'b\\c\"d") + QChar(0) + QStringLiteral("e");
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), account);

    // Cancelled for an owner without a bank row: nothing stored.
    zelmont.get(ht::test::kHtTestZelmontOutcome)(2);
    const auto view = open(9301);
    view->bankButton->click();
    ASSERT_EQ(1u, zelmont.calls().size());
    EXPECT_EQ(-2, zelmont.calls()[0].recordId);
    EXPECT_EQ(4, zelmont.calls()[0].mode);
    EXPECT_EQ(-2, view->bank().id);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM bank_information"));

    // Confirmed: stored on Save, its texts exactly as given.
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    view->OnListPane(1, 9301);
    view->bankButton->click();
    EXPECT_EQ(0, view->bank().id);
    view->saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    const auto stored = rows("SELECT person_type, account_id, account, HEX(account) FROM bank_information");
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(QStringLiteral("4"), stored[0][0]);
    EXPECT_EQ(QStringLiteral("9301"), stored[0][1]);
    EXPECT_EQ(QString::fromLatin1(account.toUtf8().toHex().toUpper()), stored[0][3]);

    // Opened again, the stored row is handed to the editor; a second Save replaces it.
    view->OnListPane(1, 9301);
    view->bankButton->click();
    ASSERT_EQ(3u, zelmont.calls().size());
    EXPECT_EQ(account, view->bank().account);
    EXPECT_GT(zelmont.calls()[2].recordId, 0);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM bank_information"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

// A direct payment's page stores an owner's bank row enciphered. Here it
// opens under the bank password (none given: told, nothing shown or stored),
// and Save enciphers it again: nothing of it reaches the table in the clear.
TEST_F(OwnerInformationTest, AnAccountOnFileEncipheredOpensUnderTheBankPasswordAndStaysSo)
{
    const QString password = QStringLiteral("open sesame");
    const CBankFieldCipher cipher(session, password);
    const auto sealed = [&](const char* text) {
        return cipher.encipher(QString::fromLatin1(text)).value_or(QString());
    };
    sql("DELETE FROM options WHERE name = 'bank_hash'");
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
            .arg(BankPasswordDigest(password)));
    sql(QStringLiteral("INSERT INTO bank_information (ID, person_type, account_id, name, institution, branch, account) "
                       "VALUES (9905, 4, 9301, '%1', '%2', '%3', '%4')")
            .arg(sealed("Olive Grant Trust"), sealed("004"), sealed("12345"), sealed("1111111")));
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    ASSERT_TRUE(zelmont);
    session.options.remove(QStringLiteral("bank_password"));

    // No password given: told, the editor not opened, nothing stored.
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("7654321"));
    const auto view = open(9301);
    const auto before = rows("SELECT * FROM bank_information");
    view->bankButton->click();
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(-1, view->bank().id);
    view->saveButton->click();
    EXPECT_EQ(before, rows("SELECT * FROM bank_information"));

    // Given: the editor gets the row opened; the account it changes is stored enciphered with the rest.
    prompts.clear();
    zelmont.get(ht::test::kHtTestZelmontAnswers)(password, QStringLiteral("7654321"));
    view->OnListPane(1, 9301);
    view->bankButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(9905, view->bank().id);
    EXPECT_EQ(QStringLiteral("Olive Grant Trust"), view->bank().name);
    EXPECT_EQ(QStringLiteral("004"), view->bank().institution);
    EXPECT_EQ(QStringLiteral("12345"), view->bank().branch);
    view->saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    const auto stored = rows("SELECT name, institution, branch, account FROM bank_information WHERE person_type = 4 "
                             "AND account_id = 9301");
    ASSERT_EQ(1u, stored.size());
    QStringList opened;
    for (const QString& field : stored[0]) {
        EXPECT_TRUE(field.startsWith(QLatin1String("v2:"))) << field.toStdString();
        opened << cipher.decipher(field).text;
    }
    EXPECT_EQ((QStringList{"Olive Grant Trust", "004", "12345", "7654321"}), opened);

    // Opened again, then the password changed by another client and dropped from this session: nothing is written,
    // in the clear or otherwise, and the user is told.
    prompts.clear();
    view->OnListPane(1, 9301);
    view->bankButton->click();
    ASSERT_EQ(QStringLiteral("Olive Grant Trust"), view->bank().name);
    const auto sealedRows = rows("SELECT * FROM bank_information");
    sql(QStringLiteral("UPDATE options SET value = '%1' WHERE name = 'bank_hash'")
            .arg(BankPasswordDigest(QStringLiteral("another password"))));
    session.options.remove(QStringLiteral("bank_password"));
    view->saveButton->click();
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(sealedRows, rows("SELECT * FROM bank_information"));
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
    session.options.remove(QStringLiteral("bank_password"));
    sql("DELETE FROM options WHERE name = 'bank_hash'");
}

TEST_F(OwnerInformationTest, WithoutTheBankModuleTheUserIsToldAndNothingChanges)
{
    ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_missing_zelmont"));
    const auto view = open(9301);
    view->bankButton->click();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_EQ(-1, view->bank().id);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM bank_information"));
}

// Each statement of the save made to fail: the owner, its holdings, its
// rights and its bank row stay as they were, the user is told and the form
// keeps what was typed.
TEST_F(OwnerInformationTest, AFailingStatementLeavesTheOwnerAsItWas)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
    const std::pair<const char*, const char*> failures[] = {
        {"owners", "UPDATE"},           {"owner_building", "DELETE"}, {"owner_building", "INSERT"},
        {"listperms", "DELETE"},        {"listperms", "INSERT"},      {"bank_information", "DELETE"},
        {"bank_information", "INSERT"},
    };
    for (const auto& [table, event] : failures) {
        SCOPED_TRACE(std::string(table) + " " + event);
        // A bank row on file, so that its replacement deletes one.
        sql("DELETE FROM bank_information");
        sql("INSERT INTO bank_information SET person_type = 4, account_id = 9301, account = 'old'");
        const auto before = snapshot();
        const auto view = open(9301);
        view->cityEdit->setText(QStringLiteral("Kitchener"));
        choose(*view, 9203);
        view->addButton->click();
        view->bankButton->click();
        prompts.clear();
        failOn(QLatin1String(table), QLatin1String(event));
        view->saveButton->click();
        clearFailures();
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(QStringList{kOwnerNotSaved}, prompts.texts());
        EXPECT_TRUE(view->nameEdit->isEnabled());
        EXPECT_EQ(QStringLiteral("Kitchener"), view->cityEdit->text());
        EXPECT_EQ(3, gridRows(*view).size());
        // The retry stores it all.
        prompts.clear();
        view->saveButton->click();
        EXPECT_TRUE(prompts.texts().isEmpty());
        EXPECT_EQ(3, holdings(9301).size());
        EXPECT_EQ(QStringLiteral("0012345"), value("SELECT GROUP_CONCAT(account) FROM bank_information"));
        sql("UPDATE owners SET city = 'Guelph' WHERE ID = 9301");
        sql("DELETE FROM owner_building WHERE owner_id = 9301 AND building_id = 9203");
        sql("DELETE FROM listperms WHERE recordid = 9203 AND username = 'olive'");
    }
    // A new owner whose holdings fail stays new: the retry inserts it once.
    const auto view = open(-1);
    view->OnListPane(1, -1);
    view->nameEdit->setText(QStringLiteral("Sam Fox"));
    choose(*view, 9203);
    view->addButton->click();
    failOn(QStringLiteral("owner_building"), QStringLiteral("INSERT"));
    view->saveButton->click();
    clearFailures();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM owners WHERE Name = 'Sam Fox'"));
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM owners WHERE Name = 'Sam Fox'"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
}

TEST_F(OwnerInformationTest, DeleteTakesTheOwnerItsHoldingsAndRightsAtOnce)
{
    const auto view = open(9301);
    prompts.answerNext(ht::IDNO);
    view->deleteButton->click();
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM owners WHERE ID = 9301"));

    // A failing last statement leaves all three as they were.
    const auto before = snapshot();
    failOn(QStringLiteral("owners"), QStringLiteral("DELETE"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();
    clearFailures();
    EXPECT_EQ(before, snapshot());
    ASSERT_EQ(2, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("Are you sure you want to delete the selected owner? You cannot undo this action!"),
              prompts.texts()[0]);
    EXPECT_EQ(QStringLiteral("Are you sure?"), prompts.shown()[0].caption);

    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM owners WHERE ID = 9301"));
    EXPECT_TRUE(holdings(9301).isEmpty());
    EXPECT_EQ((QStringList{"other,0,9203"}), rights());
    EXPECT_EQ(QStringLiteral("60.00"), value("SELECT percent FROM owner_building WHERE owner_id = 9302"));
    fillPane(*view);
    EXPECT_EQ(3, pane.topLevelItemCount());
}

// An owner billed in a sale or a recurring sale is kept, and the user told
// why; a customer's sale that carries the owner's id does not hold the owner.
TEST_F(OwnerInformationTest, AnOwnerBilledInASaleIsNotDeleted)
{
    const struct {
        const char* sale;
        bool deleted;
    } cases[] = {
        {"INSERT INTO sales (CustomerID, cust_type, sales_type) VALUES (9303, 0, 0)", false},
        {"INSERT INTO sales_recur (CustomerID, cust_type, sales_type) VALUES (9303, 0, 0)", false},
        {"INSERT INTO sales (CustomerID, cust_type, sales_type) VALUES (9303, 1, 0)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sale);
        sql("DELETE FROM sales");
        sql("DELETE FROM sales_recur");
        sql(c.sale);
        const auto view = open(9303);
        prompts.clear();
        prompts.answerNext(ht::IDYES);
        view->deleteButton->click();
        EXPECT_EQ(c.deleted ? QStringList{}
                            : QStringList{QStringLiteral("This owner is billed in a sale and cannot be deleted.")},
                  prompts.texts().mid(1));
        EXPECT_EQ(c.deleted ? QStringLiteral("0") : QStringLiteral("1"),
                  value("SELECT COUNT(*) FROM owners WHERE ID = 9303"));
    }
}

TEST_F(OwnerInformationTest, FindingOwnersByProperty)
{
    sql("INSERT INTO owner_building (building_id, owner_id, percent) VALUES (9201, 9303, 40)");
    const auto view = open(9302);
    const struct {
        int property;
        int owners;
        int current;
    } cases[] = {{9203, 0, 9302}, {9202, 2, 9302}, {9201, 2, 9302}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        view->findBox->SetCurSelData(c.property, 0);
        view->OnFindByProperty();
        EXPECT_EQ(c.owners, view->foundList->count());
        EXPECT_EQ(c.owners > 1, !view->foundList->isHidden());
        EXPECT_EQ(c.current, view->currentOwner());
    }
    // A pick among several makes that owner current.
    view->foundList->setCurrentRow(1);
    view->OnFoundOwnerPicked();
    EXPECT_TRUE(view->foundList->isHidden());
    EXPECT_EQ(9303, view->currentOwner());
    EXPECT_EQ(QStringLiteral("Quinn Lee"), view->nameEdit->text());
    // An owner of two units of a property is listed once per unit, for the user to pick.
    sql("INSERT INTO owner_building (building_id, owner_id, percent, unit_id) VALUES (9203, 9303, 10, 1), (9203, "
        "9303, 10, 2)");
    view->findBox->SetCurSelData(9203, 0);
    view->OnFindByProperty();
    EXPECT_EQ(2, view->foundList->count());
    EXPECT_FALSE(view->foundList->isHidden());
    // One owner: current at once.
    sql("DELETE FROM owner_building WHERE owner_id = 9303");
    view->findBox->SetCurSelData(9201, 0);
    view->OnFindByProperty();
    EXPECT_EQ(9301, view->currentOwner());
    EXPECT_TRUE(view->foundList->isHidden());
    EXPECT_EQ(QStringLiteral("Olive Grant"), view->nameEdit->text());
}

TEST_F(OwnerInformationTest, DeactivatingAllPropertiesTakesTheOwnersPropertiesOutOfUse)
{
    const auto view = open(9302);
    prompts.answerNext(ht::IDNO);
    view->deactivateButton->click();
    EXPECT_EQ(QStringLiteral("1"), value("SELECT InDatabase FROM buildings WHERE ID = 9202"));
    prompts.answerNext(ht::IDYES);
    view->deactivateButton->click();
    EXPECT_EQ(QStringLiteral("1,-2,1"), value("SELECT GROUP_CONCAT(InDatabase ORDER BY ID) FROM buildings"));
    ASSERT_EQ(2u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Are you sure you would like to deactivate all of this owners' properties?"),
              prompts.shown()[1].text);
    EXPECT_EQ(ht::PromptIcon::Question, prompts.shown()[1].icon);
    EXPECT_EQ(ht::IDNO, prompts.shown()[1].defaultAnswer);
    // The owner row itself waits for Save.
    EXPECT_EQ(QStringLiteral("0"), value("SELECT isActive FROM owners WHERE ID = 9302"));
}

TEST_F(OwnerInformationTest, TheExportAsksTheFrameForTheViewOnTheOwner)
{
    OwnerInfoDlg(&session, nullptr, 9301, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("OwnerInfoDlg"), frame.requests[0].view_name);
    EXPECT_EQ(9301, frame.requests[0].building_id);
    EXPECT_NE(nullptr, accounting::menuView(QStringLiteral("OwnerInfoDlg")));
}

}  // namespace
