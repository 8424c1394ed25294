// The property groups as a user edits them: groups created and filled,
// renamed, emptied of a property, deleted; a Save again keeps the name; a
// Save without a chosen group refused with the reason.

#include "controls/gridkit/grid_ctrl.h"
#include "modules/Castova/building_group_dlg.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "platform/prompt_service.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Works the group dialog with a user's clicks and keys, then compares what it shows with what the
// tables hold. Each test starts with three properties and one group, North with id 31, which holds
// Maple Court. A group is chosen first, its name and grid are edited in the dialog alone, and Save
// writes both. After a save or a delete the dialog loads its groups again, and which group it then
// selects decides whether a second Save is accepted.
class BuildingGroupTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        // The tables are emptied whole: some tests count the groups, and what the dialog selects
        // after a save depends on how many there are.
        for (const char* table : {"buildings", "building_group", "building_building_group"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (81, 'Maple Court', 1), (82, 'Birch Hall', 1), "
            "(83, 'Cedar Lofts', 1)");
        sql("INSERT INTO building_group (ID, Name) VALUES (31, 'North')");
        sql("INSERT INTO building_building_group (buildingid, groupid) VALUES (81, 31)");
        dialog = std::make_unique<CBuildingGroup>(&session, nullptr);
        dialog->resize(360, 480);
        dialog->show();
    }

    void chooseGroup(const QString& text)
    {
        const int row = dialog->groupBox->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        dialog->groupBox->setCurrentIndex(row);
        // setCurrentIndex does not send activated, which Qt keeps for a user's pick, so the signal
        // is sent by hand.
        emit dialog->groupBox->activated(row);
    }
    void addProperty(const QString& text)
    {
        const int row = dialog->propertyBox->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        dialog->propertyBox->setCurrentIndex(row);
        // The click takes the property current in the list, so the row has to be set before it.
        QTest::mouseClick(dialog->addButton, Qt::LeftButton);
    }
    void typeName(const QString& name)
    {
        // Key clicks add to what the box holds, so it is cleared first; an empty name then types
        // nothing and leaves the box empty.
        dialog->nameEdit->clear();
        QTest::keyClicks(dialog->nameEdit, name);
    }
    void save() { QTest::mouseClick(dialog->saveButton, Qt::LeftButton); }
    QStringList gridRows() const
    {
        // Row 0 is the heading, so the properties start at row 1, and a grid with the heading
        // alone gives an empty list.
        QStringList list;
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            list << dialog->grid->GetItemText(row, 0);
        return list;
    }
    QString members(const QString& group)
    {
        // Ordered by name, so the text does not depend on the order of insertion, and a property
        // linked twice would show twice. GROUP_CONCAT over no rows gives NULL, which IFNULL turns
        // into an empty text.
        return value(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(b.Name ORDER BY b.Name SEPARATOR ', '), '') FROM "
                                    "building_building_group bbg JOIN buildings b ON b.ID = bbg.buildingid JOIN "
                                    "building_group g ON g.ID = bbg.groupid WHERE g.Name = '%1'")
                         .arg(group));
    }

    std::unique_ptr<CBuildingGroup> dialog;
};

TEST_F(BuildingGroupTest, ANewGroupIsNamedFilledAndSaved)
{
    chooseGroup("<Add New...>");
    EXPECT_TRUE(gridRows().isEmpty());
    typeName("East");
    addProperty("Birch Hall");
    addProperty("Cedar Lofts");
    addProperty("Birch Hall");  // twice in the grid, once in the group
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("Birch Hall, Cedar Lofts"), members("East"));
    EXPECT_GE(dialog->groupBox->findText(QStringLiteral("East")), 0);
    // North and East now exist, so the reload selects neither and the name box is left empty.
    EXPECT_EQ(QString(), dialog->nameEdit->text());
    castova::test::screenshot(dialog.get(), QStringLiteral("building_groups"));
}

TEST_F(BuildingGroupTest, AGroupIsRenamedAndLosesAProperty)
{
    chooseGroup("North");
    EXPECT_EQ(QStringLiteral("North"), dialog->nameEdit->text());
    EXPECT_EQ(QStringList({"Maple Court"}), gridRows());
    addProperty("Cedar Lofts");
    // Remove with no row selected removes nothing.
    dialog->grid->SetFocusCell(-1, -1);
    QTest::mouseClick(dialog->removeButton, Qt::LeftButton);
    EXPECT_EQ(QStringList({"Maple Court", "Cedar Lofts"}), gridRows());
    // Nor does a row that keeps the focus once it is no longer selected.
    dialog->grid->SetFocusCell(1, 0);
    dialog->grid->clearSelection();
    QTest::mouseClick(dialog->removeButton, Qt::LeftButton);
    EXPECT_EQ(QStringList({"Maple Court", "Cedar Lofts"}), gridRows());
    // Row 1 is the first property under the heading, Maple Court. With the row both focused and
    // selected the button takes it out, and Cedar Lofts is left.
    dialog->grid->SetFocusCell(1, 0);
    QTest::mouseClick(dialog->removeButton, Qt::LeftButton);
    EXPECT_EQ(QStringList({"Cedar Lofts"}), gridRows());
    typeName("North Side");
    save();
    // Read by id: the rename changes the row in place, so the members, which are linked by group
    // id, stay with it.
    EXPECT_EQ(QStringLiteral("North Side"), value("SELECT Name FROM building_group WHERE ID = 31"));
    EXPECT_EQ(QStringLiteral("Cedar Lofts"), members("North Side"));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(BuildingGroupTest, ASaveAgainKeepsTheGroupsName)
{
    // The only group: the reload selects it and shows it as stored.
    chooseGroup("North");
    addProperty("Cedar Lofts");
    save();
    ASSERT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("North"), dialog->nameEdit->text());
    EXPECT_EQ(2, gridRows().size());
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("North"), value("SELECT Name FROM building_group WHERE ID = 31"));
    EXPECT_EQ(QStringLiteral("Cedar Lofts, Maple Court"), members("North"));

    // Of two groups the reload selects none: a Save again is refused.
    chooseGroup("<Add New...>");
    typeName("South");
    save();
    chooseGroup("North");
    // The row is looked up instead of assumed; the added 1 steps over the heading, so index 1 in
    // the list is grid row 2.
    dialog->grid->SetFocusCell(1 + int(gridRows().indexOf(QStringLiteral("Cedar Lofts"))), 0);
    QTest::mouseClick(dialog->removeButton, Qt::LeftButton);
    save();
    ASSERT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(-1, dialog->groupBox->currentIndex());
    EXPECT_EQ(QString(), dialog->nameEdit->text());
    // The name box is empty at this point. A save let through could write that empty name to
    // North, since an empty name is accepted for a chosen group.
    save();
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("North"), value("SELECT Name FROM building_group WHERE ID = 31"));
    EXPECT_EQ(QStringLiteral("Maple Court"), members("North"));
}

TEST_F(BuildingGroupTest, AFailedSaveKeepsTheTypedNameAndAnEmptiedNameIsSaved)
{
    chooseGroup("North");
    typeName("North Side");
    // The UPDATE of building_group fails until clearFailures, so the new name cannot reach the
    // table while the text typed has to stay in the box.
    failOn("building_group", "UPDATE");
    save();
    EXPECT_EQ(QStringLiteral("North Side"), dialog->nameEdit->text());
    EXPECT_EQ(QStringLiteral("North"), value("SELECT Name FROM building_group WHERE ID = 31"));
    clearFailures();
    // Nothing is chosen or typed again in between: the failed save must have left the group
    // selected for this click to rename it.
    save();
    EXPECT_EQ(QStringLiteral("North Side"), value("SELECT Name FROM building_group WHERE ID = 31"));

    // The user empties the name: saved so.
    chooseGroup("North Side");
    typeName(QString());
    save();
    EXPECT_EQ(QString(), value("SELECT Name FROM building_group WHERE ID = 31"));
    // Read by group id, because members() finds a group by name and this name is now empty. The
    // membership must outlast it.
    EXPECT_EQ(QStringLiteral("Maple Court"),
              value("SELECT b.Name FROM building_building_group bbg JOIN buildings b ON b.ID = bbg.buildingid "
                    "WHERE bbg.groupid = 31"));

    // No group chosen: what was typed stays, nothing is written.
    dialog->groupBox->setCurrentIndex(-1);
    typeName("West");
    // Earlier messages are dropped so that the count below sees this refusal alone.
    prompts.clear();
    save();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().last().contains(QStringLiteral("choose the group")));
    EXPECT_EQ(QStringLiteral("West"), dialog->nameEdit->text());
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM building_group"));
}

TEST_F(BuildingGroupTest, DeleteAsksAndRemovesOnlyOnYes)
{
    chooseGroup("North");
    // The answer is queued before the click, since the question is asked while the click is being
    // handled.
    prompts.answerNext(ht::IDNO);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM building_group"));
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("Are you sure you want to delete the selected group group? You cannot undo this action!"),
              prompts.texts().last());

    // A refused delete says so and keeps the group.
    failOn("building_group", "DELETE");
    prompts.answerNext(ht::IDYES);
    // Yes was answered, so it is the failing DELETE and not the user that keeps North in the list.
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("There was an error deleting the selected item. You may have items associated with it."),
              prompts.texts().last());
    EXPECT_GE(dialog->groupBox->findText(QStringLiteral("North")), 0);
    clearFailures();

    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM building_group"));
    // With the last group gone the list, the grid and the name box must all be free of it, or a
    // Save could act on a group no longer stored.
    EXPECT_LT(dialog->groupBox->findText(QStringLiteral("North")), 0);
    EXPECT_TRUE(gridRows().isEmpty());
    EXPECT_EQ(QString(), dialog->nameEdit->text());
}

}  // namespace
