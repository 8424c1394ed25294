// The split item dialog on the test server: percentages proportional to
// floor area or equal, over properties or units, the total checked on OK,
// saved splits stored under their names (one transaction each, a name that
// exists keeps its ID) and chosen again, and the export that hands the
// caller's map in and takes the result back on OK only.

#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/text/number.h"
#include "modules/accounting/posting/building_split.h"
#include "modules/accounting/posting/split_item.h"
#include "modules/accounting/tests/accounting_screen_test.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <memory>

// Drives the split item dialog through its widgets and compares three things: the grid's rows, the
// map in m_split and the rows stored in the database. In the map, key 0 holds the kind, 0.0 for
// properties and 1.0 for units; a positive key is a property or unit ID, and a negative key is the
// negated ID of a property without units, used in unit splits. Typed percentages stay in the grid
// until OK checks their total and writes the map. The last test goes through the export declared
// here instead of building the dialog itself.
extern "C" void SplitItem(DBPERM* session, std::map<int, double>* split, int companyId);

namespace {

using SplitMap = CSplitItem::SplitMap;

class SplitItemTest : public accounting::test::AccountingScreenTest {
protected:
    // Company 9301: Alder Court (9401; units 9501 of 600 and 9502 of 400),
    // Birch Place (9402; unit 9503 without area) and Cedar Lot (9403; no
    // units). Company 9302: Dogwood (9404; unit 9504).
    void SetUp() override
    {
        AccountingScreenTest::SetUp();
        // The two split tables are emptied as well, since tests expect the first split they save
        // to get ID 1.
        emptyTables({"buildings", "apts", "building_split", "building_split_percentage"});
        sql("INSERT INTO buildings (ID, Name, companyid) VALUES (9401, 'Alder Court', 9301), (9402, 'Birch Place', "
            "9301), (9403, 'Cedar Lot', 9301), (9404, 'Dogwood', 9302)");
        sql("INSERT INTO apts (ID, Name, BuildingID, Area) VALUES (9501, '101', 9401, 600), (9502, '102', 9401, 400), "
            "(9503, 'A', 9402, 0), (9504, 'D1', 9404, 50)");
    }

    // Uses show() and not exec(), so the call returns with the dialog open and the test can click
    // its widgets and read result() afterwards. The caller owns the dialog.
    std::unique_ptr<CSplitItem> open(const SplitMap& split)
    {
        auto dialog = std::make_unique<CSplitItem>();
        dialog->m_pDB = &session;
        dialog->m_companyId = 9301;
        dialog->m_split = split;
        dialog->show();
        return dialog;
    }

    // Each data row: its ID, the names and the percentage.
    static std::vector<QStringList> shown(CSplitItem& dialog)
    {
        std::vector<QStringList> rows;
        CGridCtrl& grid = *dialog.grid;
        // Row 0 is the heading, so data starts at row 1. A row has two cells over properties
        // (name, percentage) and three over units (property, unit, percentage), which is why the
        // columns are counted and not fixed.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            QStringList texts{QString::number(grid.GetItemData(row, 0))};
            for (int column = 0; column < grid.GetColumnCount(); ++column)
                texts << grid.GetItemText(row, column);
            rows.push_back(texts);
        }
        return rows;
    }
    // Finds the row by the ID in its item data, since row positions change with the kind and the
    // property chosen. The percentage is the last column in both layouts. An ID that is not shown
    // changes nothing.
    static void type(CSplitItem& dialog, int id, const QString& percentage)
    {
        CGridCtrl& grid = *dialog.grid;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemData(row, 0) == id)
                grid.SetItemText(row, grid.GetColumnCount() - 1, percentage);
    }
    void chooseSaved(CSplitItem& dialog, const QString& name)
    {
        const int index = dialog.savedSplits->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        // Setting the index from code does not make QComboBox emit activated, which it keeps for a
        // choice by the user, so the signal is emitted by hand.
        dialog.savedSplits->setCurrentIndex(index);
        emit dialog.savedSplits->activated(index);
    }
    std::vector<QStringList> stored()
    {
        // The LEFT JOIN keeps a split that has no percentages as a row with empty values, so an
        // empty result means that not even a name was left behind by a failed save.
        return rows("SELECT s.id, s.name, p.buildingid, p.percentage FROM building_split s LEFT JOIN "
                    "building_split_percentage p ON p.split_id = s.id ORDER BY s.id, p.buildingid");
    }
};

TEST_F(SplitItemTest, ANewSplitOpensOverPropertiesAtZero)
{
    // An empty map has no kind under key 0 and opens over properties. Dogwood belongs to company
    // 9302 and must not be listed.
    const auto dialog = open({});
    EXPECT_TRUE(dialog->propertiesRadio->isChecked());
    EXPECT_TRUE(dialog->propertyList->isHidden());
    EXPECT_TRUE(dialog->showUnitsFrom->isHidden());
    EXPECT_EQ((std::vector<QStringList>{{"9401", "Alder Court", "0.00"},
                                        {"9402", "Birch Place", "0.00"},
                                        {"9403", "Cedar Lot", "0.00"}}),
              shown(*dialog));
}

TEST_F(SplitItemTest, ProportionalFollowsTheAreaAndIsEqualWithoutOne)
{
    const auto dialog = open({});
    // A property's area is the sum of its units': Alder Court has 600 + 400 = 1000 of a total of
    // 1000, hence 100.00.
    dialog->proportionalButton->click();
    // Birch Place and Cedar Lot have no area.
    EXPECT_EQ((std::vector<QStringList>{{"9401", "Alder Court", "100.00"},
                                        {"9402", "Birch Place", "0.00"},
                                        {"9403", "Cedar Lot", "0.00"}}),
              shown(*dialog));
    // With a total area of 0 there is nothing to divide by, so the three properties share equally:
    // 100 / 3 shows as 33.33.
    sql("UPDATE apts SET Area = 0");
    dialog->proportionalButton->click();
    EXPECT_EQ((std::vector<QStringList>{{"9401", "Alder Court", "33.33"},
                                        {"9402", "Birch Place", "33.33"},
                                        {"9403", "Cedar Lot", "33.33"}}),
              shown(*dialog));

    // Each share is shown as "%.2f" writes it: an exact half cent goes to the
    // even cent, so 1 and 31 show 3.12 and 96.88, which add up to 100.00.
    const struct {
        std::vector<double> areas;
        QStringList shown;
    } cases[] = {
        {{}, {}},
        {{0, 0}, {"50.00", "50.00"}},
        {{600, 400, 0}, {"60.00", "40.00", "0.00"}},
        {{1, 2}, {"33.33", "66.67"}},
        {{1, 31}, {"3.12", "96.88"}},
    };
    // In the last case 1 of 32 is 3.125 and 31 of 32 is 96.875. Binary doubles hold both exactly,
    // so each is a true tie: 3.12 ends in the even 2 and 96.88 in the even 8. An empty list gives
    // no shares, and two zero areas give 50.00 each.
    for (const auto& c : cases) {
        QStringList shownShares;
        for (double share : CSplitItem::proportionalPercentages(c.areas))
            shownShares << CNumber::toString(share, 2);
        EXPECT_EQ(c.shown, shownShares);
    }
}

TEST_F(SplitItemTest, AProportionalSplitWithAHalfCentShareIsAccepted)
{
    sql("UPDATE apts SET Area = 1 WHERE ID = 9501");
    sql("UPDATE apts SET Area = 31 WHERE ID = 9502");
    const auto dialog = open({});
    dialog->unitsRadio->click();
    dialog->propertyList->SetCurSelData(9401, 0);
    // Selecting from code changes only the list, so the notification a user's choice would send is
    // emitted here to make the dialog show that property's units.
    emit dialog->propertyList->notification(CDBList::CBN_SELCHANGE);
    EXPECT_EQ((std::vector<QStringList>{{"9501", "Alder Court", "101", "3.12"},
                                        {"9502", "Alder Court", "102", "96.88"}}),
              shown(*dialog));
    dialog->okButton->click();
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    // OK takes the texts shown, so the map holds 3.12 and not 3.125. The total is 3.12 + 96.88 =
    // 100.00; rounding both halves up would give 3.13 + 96.88 = 100.01, which is outside the half
    // cent allowed.
    EXPECT_EQ((SplitMap{{0, 1.0}, {9501, 3.12}, {9502, 96.88}}), dialog->m_split);
}

TEST_F(SplitItemTest, AUnitSplitShowsTheUnitsAndARowForEachPropertyWithoutUnits)
{
    const auto dialog = open({});
    // The areas are 600, 400 and 0 for the three units and nothing for Cedar Lot, so the shares
    // are 60, 40, 0 and 0 of 1000. Cedar Lot's row carries -9403, which cannot be mistaken for a
    // unit's ID and sorts ahead of the units.
    dialog->unitsRadio->click();
    EXPECT_FALSE(dialog->propertyList->isHidden());
    EXPECT_FALSE(dialog->showUnitsFrom->isHidden());
    // The kind changed: the map is emptied and the units share out by area.
    EXPECT_EQ((std::vector<QStringList>{{"-9403", "Cedar Lot", "", "0.00"},
                                        {"9501", "Alder Court", "101", "60.00"},
                                        {"9502", "Alder Court", "102", "40.00"},
                                        {"9503", "Birch Place", "A", "0.00"}}),
              shown(*dialog));
    // Saved splits hold property percentages: not offered meanwhile.
    EXPECT_FALSE(dialog->savedSplits->isEnabled());
    EXPECT_FALSE(dialog->saveSplitButton->isEnabled());
    EXPECT_FALSE(dialog->splitName->isEnabled());

    // One property's units, proportional over the rows shown.
    dialog->propertyList->SetCurSelData(9401, 0);
    // Limiting the list to Alder Court also drops Cedar Lot's row, and the shares stay 60 and 40
    // because the two units still make up the whole area of 1000.
    emit dialog->propertyList->notification(CDBList::CBN_SELCHANGE);
    EXPECT_EQ((std::vector<QStringList>{{"9501", "Alder Court", "101", "60.00"},
                                        {"9502", "Alder Court", "102", "40.00"}}),
              shown(*dialog));
    type(*dialog, 9501, QStringLiteral("70"));
    type(*dialog, 9502, QStringLiteral("30"));
    dialog->okButton->click();
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    // Only the rows shown at OK get an entry: 9503 and -9403 are absent from the map, and the
    // dialog opened on it below shows them at 0.00.
    EXPECT_EQ((SplitMap{{0, 1.0}, {9501, 70.0}, {9502, 30.0}}), dialog->m_split);

    // Opened again with that map: the units with their percentages.
    const auto again = open(dialog->m_split);
    EXPECT_TRUE(again->unitsRadio->isChecked());
    EXPECT_EQ((std::vector<QStringList>{{"-9403", "Cedar Lot", "", "0.00"},
                                        {"9501", "Alder Court", "101", "70.00"},
                                        {"9502", "Alder Court", "102", "30.00"},
                                        {"9503", "Birch Place", "A", "0.00"}}),
              shown(*again));
    // Proportional shows the properties' shares and leaves the marks as they were.
    again->proportionalButton->click();
    EXPECT_TRUE(again->unitsRadio->isChecked());
    // The unit list began with Cedar Lot's row, so Alder Court in front shows that the grid now
    // holds property rows although the units button is still marked.
    EXPECT_EQ("Alder Court", shown(*again).front().at(1));
    // Back to properties, and saved splits are offered again.
    again->propertiesRadio->click();
    EXPECT_TRUE(again->saveSplitButton->isEnabled());
    EXPECT_TRUE(again->propertyList->isHidden());
}

// Every property without units has its row and its share, which OK hands
// back beside the kind: the map's shares add up to 100.
TEST_F(SplitItemTest, EachPropertyWithoutUnitsKeepsItsShareOfAUnitSplit)
{
    // A second property without units makes two negative keys, so a map that kept just one entry
    // for such properties would lose a share.
    sql("INSERT INTO buildings (ID, Name, companyid) VALUES (9405, 'Elm Yard', 9301)");
    sql("UPDATE apts SET Area = 0");
    const auto dialog = open({});
    dialog->unitsRadio->click();
    // No area anywhere: every row an equal share.
    const std::vector<QStringList> rows{{"-9405", "Elm Yard", "", "20.00"},
                                        {"-9403", "Cedar Lot", "", "20.00"},
                                        {"9501", "Alder Court", "101", "20.00"},
                                        {"9502", "Alder Court", "102", "20.00"},
                                        {"9503", "Birch Place", "A", "20.00"}};
    EXPECT_EQ(rows, shown(*dialog));
    // Moves 5 from Elm Yard to unit 9503, so the total stays 15 + 20 + 20 + 20 + 25 = 100 and OK
    // accepts it.
    type(*dialog, -9405, QStringLiteral("15"));
    type(*dialog, 9503, QStringLiteral("25"));
    dialog->okButton->click();
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    // The map sorts by key, which puts -9405 before -9403, the same order as the rows.
    EXPECT_EQ((SplitMap{{-9405, 15.0}, {-9403, 20.0}, {0, 1.0}, {9501, 20.0}, {9502, 20.0}, {9503, 25.0}}),
              dialog->m_split);

    // Opened again with that map, each property keeps its share.
    const auto again = open(dialog->m_split);
    const std::vector<QStringList> reopened = shown(*again);
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(5u, reopened.size());
    EXPECT_EQ((QStringList{"-9405", "Elm Yard", "", "15.00"}), reopened[0]);
    EXPECT_EQ((QStringList{"-9403", "Cedar Lot", "", "20.00"}), reopened[1]);
}

TEST_F(SplitItemTest, OkTakesTotalsWithinHalfACentOfOneHundred)
{
    // The map names no share for 9403, which shows as 0.00. The opening total of 75 is not checked
    // until OK.
    const auto dialog = open({{0, 0.0}, {9401, 50.0}, {9402, 25.0}});
    EXPECT_EQ((std::vector<QStringList>{{"9401", "Alder Court", "50.00"},
                                        {"9402", "Birch Place", "25.00"},
                                        {"9403", "Cedar Lot", "0.00"}}),
              shown(*dialog));
    // 50 + 49.99 = 99.99 is a whole cent short, so OK is refused and the dialog stays open with
    // its entries.
    type(*dialog, 9402, QStringLiteral("49.99"));
    dialog->okButton->click();
    EXPECT_EQ(QStringList{"The total percentage must be 100.00%. Your percentages add to 99.99%. Please edit the "
                          "amounts."},
              prompts.texts());
    EXPECT_TRUE(dialog->isVisible());

    prompts.clear();
    // 50 + 49.996 = 99.996 is 0.004 short, inside the half cent of 0.005. The map then keeps
    // 49.996 as typed; it is not rounded to cents.
    type(*dialog, 9402, QStringLiteral("49.996"));
    // Text that is no number counts as 0.
    type(*dialog, 9403, QStringLiteral("none"));
    dialog->okButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    EXPECT_EQ((SplitMap{{0, 0.0}, {9401, 50.0}, {9402, 49.996}, {9403, 0.0}}), dialog->m_split);
}

TEST_F(SplitItemTest, ZeroAllClearsThePercentagesButNotTheMap)
{
    const SplitMap split{{0, 0.0}, {9401, 100.0}};
    const auto dialog = open(split);
    dialog->zeroAllButton->click();
    for (const QStringList& row : shown(*dialog))
        EXPECT_EQ(QStringLiteral("0.00"), row.last());
    // The button clears the grid alone, so 9401 still has its 100 in the map.
    EXPECT_EQ(split, dialog->m_split);
}

TEST_F(SplitItemTest, TwoNamesSavedAreEachReadBackAndASecondSaveKeepsTheId)
{
    const auto dialog = open({});
    // The apostrophe checks that a name containing a quote gets through the save, the lookup by
    // name and the list unchanged.
    dialog->splitName->setText(QStringLiteral("O'Brien's share"));
    type(*dialog, 9401, QStringLiteral("60"));
    type(*dialog, 9402, QStringLiteral("40"));
    dialog->saveSplitButton->click();
    dialog->splitName->setText(QStringLiteral("Even"));
    type(*dialog, 9401, QStringLiteral("33.34"));
    type(*dialog, 9402, QStringLiteral("33.33"));
    type(*dialog, 9403, QStringLiteral("33.33"));
    dialog->saveSplitButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    // A property at 0.00 gets its row too, so each split stores three rows. The tables started
    // empty, so the IDs are 1 and 2.
    EXPECT_EQ((std::vector<QStringList>{{"1", "O'Brien's share", "9401", "60.00"},
                                        {"1", "O'Brien's share", "9402", "40.00"},
                                        {"1", "O'Brien's share", "9403", "0.00"},
                                        {"2", "Even", "9401", "33.34"},
                                        {"2", "Even", "9402", "33.33"},
                                        {"2", "Even", "9403", "33.33"}}),
              stored());
    ASSERT_EQ(2, dialog->savedSplits->count());

    chooseSaved(*dialog, QStringLiteral("O'Brien's share"));
    EXPECT_EQ((std::vector<QStringList>{{"9401", "Alder Court", "60.00"},
                                        {"9402", "Birch Place", "40.00"},
                                        {"9403", "Cedar Lot", "0.00"}}),
              shown(*dialog));
    // Choosing a saved split writes its percentages into the map at once, without OK. There is no
    // key 0 because the dialog was opened on an empty map and the saved split adds no kind.
    EXPECT_EQ((SplitMap{{9401, 60.0}, {9402, 40.0}, {9403, 0.0}}), dialog->m_split);
    chooseSaved(*dialog, QStringLiteral("Even"));
    EXPECT_EQ(QStringLiteral("33.34"), shown(*dialog)[0].last());

    // The same name again: its ID stays and its percentages are replaced.
    dialog->splitName->setText(QStringLiteral("O'Brien's share"));
    type(*dialog, 9401, QStringLiteral("100"));
    type(*dialog, 9402, QStringLiteral("0"));
    type(*dialog, 9403, QStringLiteral("0"));
    dialog->saveSplitButton->click();
    const std::vector<QStringList> all = stored();
    // Two splits of three properties make six rows. Had the second save added its percentages to
    // the old ones, there would be nine.
    ASSERT_EQ(6u, all.size());
    EXPECT_EQ((std::vector<QStringList>{{"1", "O'Brien's share", "9401", "100.00"},
                                        {"1", "O'Brien's share", "9402", "0.00"},
                                        {"1", "O'Brien's share", "9403", "0.00"}}),
              std::vector<QStringList>(all.begin(), all.begin() + 3));
    // Counts the names apart from the percentages, so a third split under the repeated name would
    // show up.
    EXPECT_EQ(QStringLiteral("2"), value("SELECT COUNT(*) FROM building_split"));
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("split_item"));
}

TEST_F(SplitItemTest, ASavedSplitChangesOnlyTheRowsItNames)
{
    sql("INSERT INTO building_split (id, name) VALUES (7, 'Two of three')");
    sql("INSERT INTO building_split_percentage (split_id, buildingid, percentage) VALUES (7, 9401, 70), (7, 9402, "
        "30)");
    // The saved split does not name 9403, whose 12.5 from the opening map must survive the choice.
    const auto dialog = open({{0, 0.0}, {9403, 12.5}});
    chooseSaved(*dialog, QStringLiteral("Two of three"));
    EXPECT_EQ((std::vector<QStringList>{{"9401", "Alder Court", "70.00"},
                                        {"9402", "Birch Place", "30.00"},
                                        {"9403", "Cedar Lot", "12.50"}}),
              shown(*dialog));
    // 70 + 30 + 12.50 = 112.50 would be refused, so the remaining row is set to 0 before OK.
    type(*dialog, 9403, QStringLiteral("0"));
    dialog->okButton->click();
    EXPECT_EQ((SplitMap{{0, 0.0}, {9401, 70.0}, {9402, 30.0}, {9403, 0.0}}), dialog->m_split);
}

TEST_F(SplitItemTest, AFailedSaveStoresNothingAndARetryStoresOnce)
{
    const auto dialog = open({});
    dialog->splitName->setText(QStringLiteral("North"));
    type(*dialog, 9401, QStringLiteral("100"));
    // When the second table fails, the split's name has already been inserted in the same
    // transaction, so finding nothing stored shows that the rollback took it back as well.
    for (const char* table : {"building_split", "building_split_percentage"}) {
        SCOPED_TRACE(table);
        prompts.clear();
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        dialog->saveSplitButton->click();
        EXPECT_EQ(QStringList{"The split could not be saved."}, prompts.texts());
        EXPECT_TRUE(stored().empty());
        EXPECT_EQ(0, dialog->savedSplits->count());
        clearFailures();
    }
    prompts.clear();
    dialog->saveSplitButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    // One split with three percentage rows, one for each property. Anything left over from the two
    // failed attempts would raise either count.
    EXPECT_EQ(QStringLiteral("1,3"),
              value("SELECT CONCAT(COUNT(DISTINCT s.id), ',', COUNT(*)) FROM building_split s "
                    "JOIN building_split_percentage p ON p.split_id = s.id"));
    EXPECT_EQ(1, dialog->savedSplits->count());
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole save runs again and stores the split once; refused every
// time, the user is told once, nothing stands, and saving again stores it once.
TEST_F(SplitItemTest, ARefusedCommitRunsTheWholeSaveAgain)
{
    using ht::test::ConflictInjection;
    const struct {
        const char* what;
        int refused;
        bool saved;
    } cases[] = {
        {"every commit refused", ConflictInjection::kEvery, false},
        {"the first commit refused", 1, true},
    };
    // One dialog serves both cases, so their order matters: the second case is the user pressing
    // Save again on the entry that the first case left unsaved.
    const auto dialog = open({});
    dialog->splitName->setText(QStringLiteral("North"));
    type(*dialog, 9401, QStringLiteral("100"));
    recordProblemReports();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        {
            // The injection lasts only for this block, so the queries after it run undisturbed.
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            dialog->saveSplitButton->click();
            // One refusal takes two commits, the refused one and the one that succeeds. When every
            // commit is refused, the save stops after kConflictAttempts.
            EXPECT_EQ(c.saved ? 2 : ht::kConflictAttempts, conflicts.commits());
        }
        // A lost commit is an expected event and must not be recorded as a problem, whether or not
        // the save succeeds in the end.
        EXPECT_EQ(QStringList(), problemReports());
        EXPECT_EQ(c.saved ? QStringList() : QStringList{"The split could not be saved."}, prompts.texts());
        EXPECT_EQ(c.saved ? 1 : 0, dialog->savedSplits->count());
        if (!c.saved) {
            EXPECT_TRUE(stored().empty());
        }
    }
    EXPECT_EQ(QStringLiteral("1,3"),
              value("SELECT CONCAT(COUNT(DISTINCT s.id), ',', COUNT(*)) FROM building_split s "
                    "JOIN building_split_percentage p ON p.split_id = s.id"));
}

TEST_F(SplitItemTest, SavedSplitsTakeTheNextIdWhateverIdsExist)
{
    // ID 0 is a valid stored ID here, and the gap up to 41 must not be filled: the next ID is the
    // highest plus one.
    sql("INSERT INTO building_split (id, name) VALUES (0, 'Zero'), (41, 'Old')");
    sql("INSERT INTO building_split_percentage (split_id, buildingid, percentage) VALUES (0, 9401, 100), (41, 9402, "
        "100)");
    EXPECT_EQ(42, accounting::saveBuildingSplit(session, QStringLiteral("New"), {{9403, 100.0}}));
    // An existing name returns its own ID, 41, and its single entry of 100 for 9402 gives way to
    // the two of 50.
    EXPECT_EQ(41, accounting::saveBuildingSplit(session, QStringLiteral("Old"), {{9401, 50.0}, {9402, 50.0}}));
    EXPECT_EQ((std::vector<QStringList>{{"0", "Zero", "9401", "100.00"},
                                        {"41", "Old", "9401", "50.00"},
                                        {"41", "Old", "9402", "50.00"},
                                        {"42", "New", "9403", "100.00"}}),
              stored());
}

TEST_F(SplitItemTest, TheExportHandsTheMapBackOnOkOnly)
{
    SplitMap split{{0, 0.0}, {9401, 100.0}};
    const SplitMap before = split;
    // SplitItem does not return until its dialog closes, so the typing and the click are queued
    // first and run inside the dialog's event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSplitItem*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        type(*dialog, 9402, QStringLiteral("10"));
        dialog->cancelButton->click();
    });
    SplitItem(&session, &split, 9301);
    // The 10 typed for 9402 is dropped with Cancel, and the caller's map is as it was before the
    // call.
    EXPECT_EQ(before, split);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSplitItem*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        type(*dialog, 9401, QStringLiteral("90"));
        type(*dialog, 9402, QStringLiteral("10"));
        dialog->okButton->click();
    });
    SplitItem(&session, &split, 9301);
    // On OK the caller's map is replaced by the dialog's, which has an entry for every property
    // shown, including 9403 at 0.
    EXPECT_EQ((SplitMap{{0, 0.0}, {9401, 90.0}, {9402, 10.0}, {9403, 0.0}}), split);
}

}  // namespace
