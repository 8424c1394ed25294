/*
 * Seeds two properties with their units, opens the property and unit picker on them and checks
 * what its combos list and what it hands back. Each test opens the dialog with a held property,
 * unit and company, works the combos and buttons, then reads the ids through the getters and the
 * texts from the dialog's fields. The property combo decides what the unit combo lists, so a test
 * chooses there first. Options must be set before the picker is opened.
 */
#include "controls/people/property_unit_picker.h"
#include "tests/support/combo_texts.h"
#include "tests/support/session_test.h"

#include <QDir>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>

using ht::test::comboTexts;
using ht::test::SessionTest;

namespace {

// Elm Court (71, company 61) has units A1 (81) and A2 (82); Birch Terrace (72, company 62) has B1
// (83). The tests' expected lists are exactly these rows, so a change here changes them too.
class PropertyUnitPickerTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Emptied first, because the tests compare whole lists and a leftover row would show up in
        // them. Unit 82 has a tenant and the others have none, which lets a test see that both
        // kinds are listed.
        db().execAll({QStringLiteral("DELETE FROM apts"), QStringLiteral("DELETE FROM buildings"),
                      QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES "
                                     "(71, 'Elm Court', 61, 1), (72, 'Birch Terrace', 62, 1)"),
                      QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase) VALUES "
                                     "(81, 'A1', 71, NULL, 0), (82, 'A2', 71, 5, 0), (83, 'B1', 72, NULL, 0)")});
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The user may list every company, property and unit.
        for (auto& list : session.listPerms)
            list = {QStringLiteral("0"), 1};
        session.options[QStringLiteral("hide_buildings")] = QStringLiteral("1");
    }

    // Shows the dialog without a modal loop, so the test runs on while it is open. The picker is
    // given a pointer to the fixture's session and must be gone before the session is.
    std::unique_ptr<CBuildingUnitDlg> open(int property, int unit, int company)
    {
        auto picker = std::make_unique<CBuildingUnitDlg>(&session, property, unit, company);
        picker->show();
        return picker;
    }

    // Chooses the entry with `text` in the property combo, as a click in its list does.
    static void chooseProperty(CBuildingUnitDlg& picker, const QString& text)
    {
        CDBCBox<BUILDING>* box = picker.buildingCombo();
        const int index = box->findText(text);
        // A failed ASSERT returns from this helper but not from the test calling it, which then
        // goes on with the old choice.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Qt emits activated for a user's choice, not for setCurrentIndex, so it is emitted by
        // hand.
        emit box->activated(index);
    }
};

TEST_F(PropertyUnitPickerTest, NoPropertyShowsNoneInBothAndOkKeepsTheDialogOpen)
{
    auto picker = open(0, 0, 0);
    EXPECT_EQ(picker->buildingCombo()->currentText(), QStringLiteral("[None]"));
    EXPECT_EQ(comboTexts(*picker->unitCombo()), QStringList{QStringLiteral("[None]")});
    EXPECT_EQ(picker->unitCombo()->currentText(), QStringLiteral("[None]"));
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    EXPECT_TRUE(picker->isVisible());
    // The getters give -1, not the 0 passed in, as long as no choice was accepted.
    EXPECT_EQ(picker->GetBuilding(), -1);
    EXPECT_EQ(picker->GetUnit(), -1);
    EXPECT_TRUE(picker->m_sResult.isEmpty());
}

TEST_F(PropertyUnitPickerTest, PropertyAndUnitChosenGiveUnitHyphenProperty)
{
    auto picker = open(71, 82, 0);
    EXPECT_EQ(picker->buildingCombo()->currentText(), QStringLiteral("Elm Court"));
    // Occupied and vacant units alike.
    EXPECT_EQ(comboTexts(*picker->unitCombo()),
              (QStringList{QStringLiteral("[None]"), QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(picker->unitCombo()->currentText(), QStringLiteral("A2"));
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->result(), ht::Dialog::IDOK);
    EXPECT_EQ(picker->GetBuilding(), 71);
    EXPECT_EQ(picker->GetUnit(), 82);
    // The unit comes first: "A2", a hyphen, then "Elm Court".
    EXPECT_EQ(picker->m_sResult, QStringLiteral("A2-Elm Court"));
    EXPECT_EQ(picker->m_sBuilding, QStringLiteral("Elm Court"));
    EXPECT_EQ(picker->m_sUnit, QStringLiteral("A2"));
}

TEST_F(PropertyUnitPickerTest, NoUnitGivesThePropertyAloneAndLeavesTheUnitText)
{
    auto picker = open(71, 0, 0);
    // Set after opening, so that a write by OK would be noticed.
    picker->m_sUnit = QStringLiteral("earlier");
    EXPECT_EQ(picker->unitCombo()->currentText(), QStringLiteral("[None]"));
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    EXPECT_EQ(picker->GetBuilding(), 71);
    // An accepted choice without a unit gives 0, unlike the -1 of a dialog not accepted.
    EXPECT_EQ(picker->GetUnit(), 0);
    EXPECT_EQ(picker->m_sResult, QStringLiteral("Elm Court"));
    EXPECT_EQ(picker->m_sBuilding, QStringLiteral("Elm Court"));
    EXPECT_EQ(picker->m_sUnit, QStringLiteral("earlier"));
}

TEST_F(PropertyUnitPickerTest, HeldUnitIsSelectedOnlyWhereThePropertyHasIt)
{
    // Unit 83 is Birch Terrace's: not among Elm Court's.
    auto picker = open(71, 83, 0);
    EXPECT_EQ(picker->unitCombo()->currentText(), QStringLiteral("[None]"));
    // The held 83 is kept while another property is shown, so B1 is selected once its own property
    // is chosen.
    chooseProperty(*picker, QStringLiteral("Birch Terrace"));
    EXPECT_EQ(picker->unitCombo()->currentText(), QStringLiteral("B1"));
    chooseProperty(*picker, QStringLiteral("Elm Court"));
    EXPECT_EQ(picker->unitCombo()->currentText(), QStringLiteral("[None]"));
    chooseProperty(*picker, QStringLiteral("[None]"));
    EXPECT_EQ(comboTexts(*picker->unitCombo()), QStringList{QStringLiteral("[None]")});
}

TEST_F(PropertyUnitPickerTest, CompanyLimitsThePropertiesUnlessHideBuildingsIsZero)
{
    struct Case {
        int company;
        const char* hide;
        QStringList rows;
    };
    const QStringList all{QStringLiteral("[None]"), QStringLiteral("Birch Terrace"), QStringLiteral("Elm Court")};
    // Company 0 lists everything whatever the option says. Company 61 with "1" leaves Elm Court,
    // and 62 with "2" leaves Birch Terrace, so a value other than "1" limits too; 61 with "0"
    // lists both again.
    const std::vector<Case> cases{
        {0, "1", all},
        {0, "0", all},
        {61, "1", {QStringLiteral("[None]"), QStringLiteral("Elm Court")}},
        {62, "2", {QStringLiteral("[None]"), QStringLiteral("Birch Terrace")}},
        {61, "0", all},
    };
    for (const Case& c : cases) {
        session.options[QStringLiteral("hide_buildings")] = QString::fromLatin1(c.hide);
        auto picker = open(0, 0, c.company);
        QStringList rows = comboTexts(*picker->buildingCombo());
        QStringList expected = c.rows;
        // Both sides are sorted because the order of the entries is not what is tested here.
        rows.sort();
        expected.sort();
        EXPECT_EQ(rows, expected) << c.company << " " << c.hide;
    }
}

TEST_F(PropertyUnitPickerTest, CancelLeavesIdsAndTexts)
{
    auto picker = open(0, -4, 0);
    chooseProperty(*picker, QStringLiteral("Elm Court"));
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(picker->result(), ht::Dialog::IDCANCEL);
    // Neither the property chosen by hand nor the -4 passed in reaches the getters after Cancel.
    EXPECT_EQ(picker->GetBuilding(), -1);
    EXPECT_EQ(picker->GetUnit(), -1);
    EXPECT_TRUE(picker->m_sResult.isEmpty());
    EXPECT_TRUE(picker->m_sBuilding.isEmpty());
}

// With HT_SCREENSHOTS set to a folder, the picker open on a property's unit is saved there to look at.
TEST_F(PropertyUnitPickerTest, PickerScreenshot)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "HT_SCREENSHOTS is not set";
    QDir().mkpath(folder);
    auto picker = open(71, 82, 0);
    EXPECT_EQ(picker->unitCombo()->currentText(), QStringLiteral("A2"));
    EXPECT_TRUE(picker->grab().save(QDir(folder).filePath(QStringLiteral("property_unit_picker.png"))));
}

}  // namespace
