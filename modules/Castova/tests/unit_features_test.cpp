// The unit features editor: amenities and included items added, renamed,
// moved and deleted in their grids, written on Apply or OK.

#include "modules/Castova/feature_grid.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "modules/Castova/unit_features.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the editor through its grids and buttons. Each grid row carries a mark as item data: the
// feature's ID when untouched, the negative ID when its name or position is to be written, and 0
// for a row not stored yet. Edits and moves change only the grid and the marks; the table follows
// on Apply or OK.
class UnitFeaturesTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        sql("DELETE FROM UnitFeature");
        sql("INSERT INTO UnitFeature (ID, Name, Pos, Type) VALUES (11, 'Balcony', 1, 0), (12, 'Dishwasher', 2, 0), "
            "(13, 'Fireplace', 3, 0), (14, 'Garden', 4, 0), (15, 'Gym', 5, 0), (21, 'Heat', 1, 1)");
        view = std::make_unique<CUnitFeatures>(nullptr);
        view->resize(600, 400);
        view->show();
        // The lists are read from the table when the session arrives, so the rows above must be
        // there by now.
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    }
    // Types `text` into the row's cell as a user would, ending with Enter.
    static void typeInto(CFeatureGrid* grid, int row, const QString& text)
    {
        grid->EditCell(row, 0, gridkit::VK_RETURN);
        auto* edit = qobject_cast<QLineEdit*>(grid->GetEditWnd());
        ASSERT_NE(nullptr, edit);
        // Typing then replaces the old name and does not add to it. An empty text types nothing,
        // and Enter just closes the editor.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Leaves out the header but keeps the add row, which is why "Click to add new" ends each
    // expected list.
    static QStringList texts(CFeatureGrid* grid)
    {
        QStringList list;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            list << grid->GetItemText(row, 0);
        return list;
    }
    // Stops one row short of texts(), as the add row at the end stands for no feature.
    static std::vector<int> marks(CFeatureGrid* grid)
    {
        std::vector<int> list;
        for (int row = 1; row < grid->GetRowCount() - 1; ++row)
            list.push_back(int(grid->GetItemData(row, 0)));
        return list;
    }
    // A click on the row's cell, as the user picks a row.
    static void selectRow(CFeatureGrid* grid, int row)
    {
        grid->clearSelection();
        // The header cannot be picked by a click, so it only gets the focus; no row is selected
        // then.
        if (row < grid->GetFixedRowCount()) {
            grid->SetFocusCell(row, 0);
            return;
        }
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, 0).center());
        // The click may have started the timer that opens the cell for editing. Left running, it
        // could open an editor in the middle of the next step.
        grid->KillTimer(gridkit::kEditTimerId);
    }
    std::vector<QStringList> stored(int type)
    {
        // Sorted by ID and not by Pos, so a move shows as changed numbers in rows that keep their
        // places.
        return rows("SELECT ID, Name, Pos FROM UnitFeature WHERE Type = " + QString::number(type) + " ORDER BY ID");
    }

    std::unique_ptr<CUnitFeatures> view;
};

TEST_F(UnitFeaturesTest, ListsLoadInPositionOrderWithTheGreyAddRowAndNothingToApply)
{
    EXPECT_EQ(QStringList({"Balcony", "Dishwasher", "Fireplace", "Garden", "Gym", "Click to add new"}),
              texts(view->amenitiesGrid));
    EXPECT_EQ(QStringList({"Heat", "Click to add new"}), texts(view->includedGrid));
    EXPECT_EQ((std::vector<int>{11, 12, 13, 14, 15}), marks(view->amenitiesGrid));
    EXPECT_FALSE(view->okButton->isEnabled());
    EXPECT_FALSE(view->applyButton->isEnabled());
    castova::test::screenshot(view.get(), "unit_features_editor");
}

// Enter is "&OK" where no cell takes it for an edit, once there is something
// to write; a button with the focus presses itself.
TEST_F(UnitFeaturesTest, EnterPressesOkButAFocusedButtonPressesItself)
{
    // Widgets take the keyboard focus only in the active window, and the test relies on
    // focusWidget().
    QApplication::setActiveWindow(view.get());
    auto enterInTheIncludedList = [&] {
        view->includedGrid->setFocus();
        selectRow(view->includedGrid, 0);  // no cell to edit
        ASSERT_EQ(view->includedGrid, QApplication::focusWidget());
        QTest::keyClick(view->includedGrid, Qt::Key_Return);
        QApplication::processEvents();
    };
    // OK is still disabled, so Enter has nothing to press and the editor stays open.
    enterInTheIncludedList();  // nothing to write yet
    EXPECT_TRUE(view->isVisible());

    CFeatureGrid* grid = view->amenitiesGrid;
    selectRow(grid, 2);
    QTest::mouseClick(view->amenityUp, Qt::LeftButton);
    view->amenityDown->setFocus();
    ASSERT_EQ(view->amenityDown, QApplication::focusWidget());
    // Enter presses Down, which undoes the move made by Up. Had it reached OK instead, Balcony
    // would now be stored at position 2.
    QTest::keyClick(view->amenityDown, Qt::Key_Return);
    EXPECT_EQ(QStringList({"Balcony", "Dishwasher", "Fireplace", "Garden", "Gym", "Click to add new"}), texts(grid));
    EXPECT_EQ("1", value("SELECT Pos FROM UnitFeature WHERE ID = 11"));

    selectRow(grid, 3);
    QTest::mouseClick(view->amenityUp, Qt::LeftButton);
    enterInTheIncludedList();
    // Fireplace and Dishwasher have changed places. The two rows that were moved and moved back
    // are written with the positions they had before.
    EXPECT_EQ((std::vector<QStringList>{{"11", "Balcony", "1"},
                                        {"12", "Dishwasher", "3"},
                                        {"13", "Fireplace", "2"},
                                        {"14", "Garden", "4"},
                                        {"15", "Gym", "5"}}),
              stored(0));
    EXPECT_FALSE(view->okButton->isEnabled());
    EXPECT_FALSE(view->isVisible());
}

TEST_F(UnitFeaturesTest, AddedAndRenamedNamesWithQuoteAndBackslashAreStoredIntact)
{
    CFeatureGrid* included = view->includedGrid;
    // Row 2 is the add row below Heat. Typing there makes a feature of it, and a new add row
    // follows.
    typeInto(included, 2, "Owner's \\ cable");
    EXPECT_EQ(QStringList({"Heat", "Owner's \\ cable", "Click to add new"}), texts(included));
    EXPECT_EQ((std::vector<int>{21, 0}), marks(included));
    EXPECT_TRUE(view->applyButton->isEnabled());
    typeInto(included, 1, "Heat");  // the same text marks nothing
    EXPECT_EQ((std::vector<int>{21, 0}), marks(included));
    typeInto(view->amenitiesGrid, 3, "Wood 'fire' place");
    // The rename turns the mark of feature 13 negative, though its position is unchanged.
    EXPECT_EQ(-13, view->amenitiesGrid->GetItemData(3, 0));

    QTest::mouseClick(view->applyButton, Qt::LeftButton);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_FALSE(view->applyButton->isEnabled());
    // After the C++ escapes the query holds \' and \\, which MySQL reads as one quote and one
    // backslash, just as typed.
    EXPECT_EQ("2", value("SELECT Pos FROM UnitFeature WHERE Name = 'Owner\\'s \\\\ cable' AND Type = 1"));
    EXPECT_EQ("Wood 'fire' place", value("SELECT Name FROM UnitFeature WHERE ID = 13"));
    // The mark 0 has given way to the ID that the table assigned, so a later edit updates this row
    // and does not insert it again.
    EXPECT_GT(included->GetItemData(2, 0), 21);
}

TEST_F(UnitFeaturesTest, EmptyAddRowStaysTheAddRow)
{
    typeInto(view->includedGrid, 2, "");
    EXPECT_EQ(QStringList({"Heat", "Click to add new"}), texts(view->includedGrid));
    EXPECT_FALSE(view->applyButton->isEnabled());
}

TEST_F(UnitFeaturesTest, MovesSwapNeighboursAndOnlyTheyGetNewPositions)
{
    CFeatureGrid* grid = view->amenitiesGrid;
    const struct {
        int row;
        // None of these can move: the first row up, the last feature down past the add row, the
        // add row itself, and the header.
        QPushButton* button;
    } nothing[] = {{1, view->amenityUp}, {5, view->amenityDown}, {6, view->amenityUp}, {0, view->amenityDown}};
    for (const auto& n : nothing) {
        selectRow(grid, n.row);
        QTest::mouseClick(n.button, Qt::LeftButton);
    }
    // A row with the focus but no row selected: nothing moves or goes.
    grid->SetFocusCell(3, 0);
    // The buttons go by the selected row and not by the focus, so all three must do nothing here.
    grid->clearSelection();
    for (QPushButton* button : {view->amenityUp, view->amenityDown, view->amenityDelete})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QStringList({"Balcony", "Dishwasher", "Fireplace", "Garden", "Gym", "Click to add new"}), texts(grid));
    EXPECT_EQ((std::vector<int>{11, 12, 13, 14, 15}), marks(grid));
    EXPECT_FALSE(view->applyButton->isEnabled());

    // Changes the table behind the editor's back. Gym stays fifth in the grid and unmarked, so a
    // write that touched every row would put the 9 back to 5.
    sql("UPDATE UnitFeature SET Pos = 9 WHERE ID = 15");  // an untouched row keeps what it has
    selectRow(grid, 2);
    QTest::mouseClick(view->amenityUp, Qt::LeftButton);
    EXPECT_EQ(QStringList({"Dishwasher", "Balcony", "Fireplace", "Garden", "Gym", "Click to add new"}), texts(grid));
    EXPECT_EQ((std::vector<int>{-12, -11, 13, 14, 15}), marks(grid));
    // The focus goes with the moved row from 2 to 1.
    EXPECT_EQ(1, grid->GetFocusCell().row);
    EXPECT_TRUE(view->okButton->isEnabled());
    QTest::mouseClick(view->applyButton, Qt::LeftButton);
    EXPECT_EQ((std::vector<QStringList>{{"11", "Balcony", "2"},
                                        {"12", "Dishwasher", "1"},
                                        {"13", "Fireplace", "3"},
                                        {"14", "Garden", "4"},
                                        {"15", "Gym", "9"}}),
              stored(0));
}

TEST_F(UnitFeaturesTest, DeleteRemovesAtTheNextWriteAndRenumbersTheRowsBelow)
{
    CFeatureGrid* grid = view->amenitiesGrid;
    selectRow(grid, 2);
    QTest::mouseClick(view->amenityDelete, Qt::LeftButton);
    // The three rows below move up one place each and need new positions, hence their negative
    // marks. Balcony above keeps its mark.
    EXPECT_EQ((std::vector<int>{11, -13, -14, -15}), marks(grid));
    // The deleted feature is still in the table, as nothing has been written yet.
    EXPECT_EQ("5", value("SELECT count(*) FROM UnitFeature WHERE Type = 0"));
    selectRow(grid, 5);  // the add row
    QTest::mouseClick(view->amenityDelete, Qt::LeftButton);
    // The add row cannot be deleted: four features and the add row remain under the header.
    EXPECT_EQ(5, grid->GetRowCount() - 1);

    QTest::mouseClick(view->okButton, Qt::LeftButton);
    EXPECT_EQ((std::vector<QStringList>{
                  {"11", "Balcony", "1"}, {"13", "Fireplace", "2"}, {"14", "Garden", "3"}, {"15", "Gym", "4"}}),
              stored(0));
    EXPECT_EQ((std::vector<QStringList>{{"21", "Heat", "1"}}), stored(1));
}

TEST_F(UnitFeaturesTest, DeletingEveryFeatureOfATypeEmptiesIt)
{
    selectRow(view->includedGrid, 1);
    QTest::mouseClick(view->includedDelete, Qt::LeftButton);
    QTest::mouseClick(view->applyButton, Qt::LeftButton);
    EXPECT_TRUE(stored(1).empty());
    // An emptied list is still written, and only for its own type: the amenities keep all five
    // rows.
    EXPECT_EQ(5u, stored(0).size());
}

TEST_F(UnitFeaturesTest, AFailedWriteChangesNothingIsToldAndKeepsTheMarks)
{
    CFeatureGrid* grid = view->amenitiesGrid;
    selectRow(grid, 2);
    QTest::mouseClick(view->amenityUp, Qt::LeftButton);
    typeInto(grid, 6, "Sauna");
    // The pending work holds two changed positions and one new feature. When the insert is
    // refused, the new positions must not stay in the table either.
    failOn("UnitFeature", "INSERT");
    QTest::mouseClick(view->applyButton, Qt::LeftButton);
    EXPECT_EQ(QStringList({"The unit features could not be saved."}), prompts.texts());
    EXPECT_EQ((std::vector<QStringList>{{"11", "Balcony", "1"},
                                        {"12", "Dishwasher", "2"},
                                        {"13", "Fireplace", "3"},
                                        {"14", "Garden", "4"},
                                        {"15", "Gym", "5"}}),
              stored(0));
    // The marks are all that tells a later Apply what to write, so they may change only after the
    // whole write has succeeded.
    EXPECT_EQ((std::vector<int>{-12, -11, 13, 14, 15, 0}), marks(grid));
    EXPECT_TRUE(view->applyButton->isEnabled());

    clearFailures();
    prompts.clear();
    QTest::mouseClick(view->applyButton, Qt::LeftButton);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ("6", value("SELECT Pos FROM UnitFeature WHERE Name = 'Sauna'"));
    EXPECT_EQ("1", value("SELECT Pos FROM UnitFeature WHERE ID = 12"));
    // The second Apply needs no new input, and it swaps Sauna's mark of 0 for its stored ID.
    EXPECT_EQ(value("SELECT ID FROM UnitFeature WHERE Name = 'Sauna'").toInt(), grid->GetItemData(6, 0));
}

}  // namespace
