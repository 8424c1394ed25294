#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/gridkit/tree_column.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace gridkit;

namespace {

// A grid whose own handler may take the tree notification, as the payment grid's does.
class TreeKitGrid : public CGridCtrl {
public:
    bool takeToggle = false;
    std::vector<int> ownToggles;

protected:
    bool OnNotify(GridNotify& n, qintptr* result) override
    {
        if (n.code != GVN_TREETOGGLE)
            return false;
        ownToggles.push_back(n.row);
        *result = 0;
        return takeToggle;
    }
};

// Columns "Name", "Tree", "Amount"; one row per level, named r1, r2, ...; amounts given per row.
void treeKitFill(CGridCtrl& grid, CTreeColumn& tree, const std::vector<unsigned char>& levels,
                 const QStringList& amounts = {})
{
    grid.InsertColumn(QStringLiteral("Name"));
    grid.InsertColumn(QStringLiteral("Tree"));
    grid.InsertColumn(QStringLiteral("Amount"));
    ASSERT_TRUE(tree.TreeSetup(&grid, 1, int(levels.size()), 1, levels.data(), true, false));
    for (int r = 1; r <= int(levels.size()); ++r) {
        grid.SetItemText(r, 0, QStringLiteral("r%1").arg(r));
        grid.SetItemText(r, 1, QStringLiteral("t%1").arg(r));
        grid.SetItemData(r, 0, r);
        if (r - 1 < amounts.size())
            grid.SetItemText(r, 2, amounts[r - 1]);
    }
}

std::vector<int> treeKitShown(const CGridCtrl& grid)
{
    std::vector<int> shown;
    for (int r = grid.GetFixedRowCount(); r < grid.GetRowCount(); ++r)
        if (!grid.IsRowHidden(r))
            shown.push_back(r);
    return shown;
}

QStringList treeKitNames(const CGridCtrl& grid)
{
    QStringList names;
    for (int r = 1; r < grid.GetRowCount(); ++r)
        names << grid.GetItemText(r, 0);
    return names;
}

void treeKitShow(CGridCtrl& grid)
{
    grid.resize(400, 300);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.Flush();
}

}  // namespace

TEST(TreeColumn, SetupMakesFlatRowsWithLevelsAndOutlineFolds)
{
    CGridCtrl grid;
    CTreeColumn tree;
    treeKitFill(grid, tree, {1, 2, 2, 1, 2, 0, 1});
    EXPECT_EQ(grid.GetRowCount(), 8);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    const std::vector<int> levels{0, 1, 2, 2, 1, 2, 0, 1, 0};  // row 0 and a row past the end: 0
    for (int r = 0; r < int(levels.size()); ++r)
        EXPECT_EQ(tree.GetLevel(r), levels[size_t(r)]) << r;
    EXPECT_TRUE(tree.HasChildren(1));
    EXPECT_FALSE(tree.HasChildren(2));
    EXPECT_FALSE(tree.HasChildren(6));  // level 0 has no branch
    EXPECT_FALSE(tree.HasChildren(7));  // the last row
    EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

    tree.TreeDisplayOutline(1);
    EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 4, 6, 7}));
    EXPECT_EQ(grid.GetRowHeight(2), 0);
    EXPECT_GT(grid.GetRowHeight(1), 0);
    grid.Flush();
    EXPECT_TRUE(grid.isRowHidden(1));  // view row of grid row 2
    EXPECT_FALSE(grid.isRowHidden(0));
    EXPECT_EQ(grid.GetItemText(5, 0), QStringLiteral("r5"));  // numbering stays flat

    tree.TreeDisplayOutline(2);
    EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Folding and opening a shown tree of many rows: the view, told of the rows once, lays itself out again (its scroll
// range follows the rows it shows) when the event loop turns.
TEST(TreeColumn, TheViewOfAShownTreeFollowsItsFoldedRows)
{
    CGridCtrl grid;
    CTreeColumn tree;
    std::vector<unsigned char> levels;
    for (int branch = 0; branch < 40; ++branch)
        levels.insert(levels.end(), {1, 2, 2, 2, 2});
    treeKitFill(grid, tree, levels);
    treeKitShow(grid);
    QCoreApplication::processEvents();
    const int open = grid.verticalScrollBar()->maximum();
    ASSERT_GT(open, 40);

    tree.TreeDisplayOutline(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.isRowHidden(1));
    EXPECT_LT(grid.verticalScrollBar()->maximum(), 40);

    tree.TreeDisplayOutline(2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.isRowHidden(1));
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), open);
}

TEST(TreeColumn, NestedBranchesStayFoldedUnderAnOpenedParent)
{
    CGridCtrl grid;
    CTreeColumn tree;
    treeKitFill(grid, tree, {1, 2, 3, 3, 2, 1});
    tree.TreeDataCollapseAllSubLevels(1);
    // Data only: the rows show until refreshed.
    EXPECT_EQ(treeKitShown(grid).size(), 6u);
    tree.TreeRefreshRows();
    EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 6}));
    ASSERT_TRUE(tree.TreeToggle(1));
    EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 2, 5, 6}));  // row 2's own branch stays folded
    ASSERT_TRUE(tree.TreeToggle(2));
    EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(tree.TreeToggle(3));  // no branch: nothing to toggle
}

TEST(TreeColumn, ClickOnTheBoxTogglesAndNotifiesReflectedFirst)
{
    struct Case {
        const char* what;
        bool gridTakesIt;
        int hostHears;
    };
    const Case cases[] = {{"grid passes it on", false, 2}, {"grid handles it", true, 0}};
    for (const Case& c : cases) {
        TreeKitGrid grid;
        grid.SetEditable(false);
        grid.takeToggle = c.gridTakesIt;
        CTreeColumn tree;
        treeKitFill(grid, tree, {1, 2, 2, 1});
        tree.TreeDisplayOutline(1);
        std::vector<GridNotify> heard;
        QObject::connect(&grid, &CGridCtrl::notification, [&](GridNotify& n, qintptr*) {
            if (n.code == GVN_TREETOGGLE)
                heard.push_back(n);
        });
        treeKitShow(grid);
        const QRect cell = grid.CellRect(1, 1);
        const QRect box = tree.BoxRect(1, cell);
        ASSERT_FALSE(box.isEmpty()) << c.what;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 2, 3, 4})) << c.what;
        EXPECT_EQ(grid.ownToggles, std::vector<int>{1}) << c.what;
        // A click on the text beside the box does not toggle.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
        EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 2, 3, 4})) << c.what;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 4})) << c.what;
        ASSERT_EQ(int(heard.size()), c.hostHears) << c.what;
        for (const GridNotify& n : heard) {
            EXPECT_EQ(n.row, 1) << c.what;
            EXPECT_EQ(n.column, 1) << c.what;
        }
        // A row without a branch has no box.
        EXPECT_TRUE(tree.BoxRect(2, grid.CellRect(2, 1)).isEmpty()) << c.what;
    }
}

TEST(TreeColumn, BoxShowsPlusWhenFoldedAndMinusWhenOpen)
{
    CGridCtrl grid;
    CTreeColumn tree;
    treeKitFill(grid, tree, {1, 2, 1});
    treeKitShow(grid);
    const QRect box = tree.BoxRect(1, grid.CellRect(1, 1));
    ASSERT_FALSE(box.isEmpty());
    // The vertical stroke of "+" sits two pixels above the box's centre.
    const QPoint stroke = grid.viewport()->mapTo(&grid, box.center() - QPoint(0, 2));
    const QPoint bar = grid.viewport()->mapTo(&grid, box.center());
    const auto dark = [&](QPoint at) { return grid.grab().toImage().pixelColor(at).lightness() < 128; };
    EXPECT_TRUE(dark(bar));
    EXPECT_FALSE(dark(stroke));  // open: "-"
    tree.TreeToggle(1);
    EXPECT_TRUE(dark(bar));
    EXPECT_TRUE(dark(stroke));  // folded: "+"
    // The text starts after the level's indent.
    EXPECT_EQ(tree.TextIndent(2), 2 * CGridTreeCell::IndentWidth());
}

TEST(TreeColumn, SortKeepsBranchesUnderTheirRows)
{
    struct Case {
        const char* what;
        bool ascending;
        QStringList order;
    };
    // r1 (5) with r2 (9), r3 (1); r4 (2) level 0; r5 (3) with r6 (4) and its r7 (0), r8 (7).
    const Case cases[] = {
        {"ascending", true, {"r4", "r5", "r6", "r7", "r8", "r1", "r3", "r2"}},
        {"descending", false, {"r1", "r2", "r3", "r5", "r8", "r6", "r7", "r4"}},
    };
    for (const Case& c : cases) {
        CGridCtrl grid;
        CTreeColumn tree;
        treeKitFill(grid, tree, {1, 2, 2, 0, 1, 2, 3, 2}, {"5", "9", "1", "2", "3", "4", "0", "7"});
        tree.TreeDisplayOutline(1);
        ASSERT_TRUE(grid.SortItems(CGridCtrl::pfnCellNumericCompare, 2, c.ascending)) << c.what;
        EXPECT_EQ(treeKitNames(grid), c.order) << c.what;
        for (int r = 1; r < grid.GetRowCount(); ++r) {
            const int original = grid.GetItemText(r, 0).mid(1).toInt();
            EXPECT_EQ(grid.GetItemData(r, 0), original) << c.what;
            EXPECT_EQ(tree.GetLevel(r), (std::vector<int>{1, 2, 2, 0, 1, 2, 3, 2})[size_t(original - 1)]) << c.what;
            // Folded rows stay folded where they went.
            EXPECT_EQ(grid.IsRowHidden(r), tree.GetLevel(r) >= 2) << c.what;
        }
    }
}

TEST(TreeColumn, InsertAndDeleteBranches)
{
    CGridCtrl grid;
    CTreeColumn tree;
    treeKitFill(grid, tree, {1, 2, 1});
    tree.TreeDisplayOutline(1);
    const unsigned char more[] = {2, 3};
    // Under the folded row 3: hidden; the cells of the tree column get the tree's type.
    EXPECT_EQ(tree.InsertTreeBranch(more, 2, 4), 4);
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(tree.GetLevel(5), 3);
    EXPECT_TRUE(grid.IsRowHidden(4));
    EXPECT_EQ(grid.GetCell(4, 1)->type, tree.GetCellType());
    EXPECT_TRUE(tree.HasChildren(3));
    tree.TreeToggle(3);
    EXPECT_EQ(treeKitShown(grid), (std::vector<int>{1, 3, 4, 5}));  // inserted branches are open
    // Deleting a row takes its branch along.
    EXPECT_EQ(tree.DeleteTreeBranch(1), 2);
    EXPECT_EQ(treeKitNames(grid), (QStringList{"r3", "", ""}));
    EXPECT_EQ(tree.DeleteTreeBranch(3), 1);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(tree.DeleteTreeBranch(0), 0);  // the header row is no tree row
    // Set up again with no rows: only the header stays.
    ASSERT_TRUE(tree.TreeSetup(&grid, 1, 0, 1, nullptr, true, false));
    EXPECT_EQ(grid.GetRowCount(), 1);
}

TEST(TreeColumn, TreeCellsKeepTheTreesTypeWhenColumnsMoveBeforeTheyAreRead)
{
    // The rows are set up and not read yet when the columns change or a cell gets a type of its own.
    struct Case {
        const char* what;
        void (*change)(CGridCtrl& grid);
        int treeColumn;  // where the tree cells are afterwards
        int checkRow;    // the row whose tree cell is a tick box instead (0: none)
    };
    const Case cases[] = {
        {"column inserted before", [](CGridCtrl& grid) { grid.InsertColumn(QStringLiteral("First"), 0, 0); }, 2, 0},
        {"column deleted before", [](CGridCtrl& grid) { grid.DeleteColumn(0); }, 0, 0},
        {"own type on row 2", [](CGridCtrl& grid) { grid.SetCellType(2, 1, CGridCellCheck::Class()); }, 1, 2},
    };
    for (const Case& c : cases) {
        CGridCtrl grid;
        CTreeColumn tree;
        grid.InsertColumn(QStringLiteral("Name"));
        grid.InsertColumn(QStringLiteral("Tree"));
        grid.InsertColumn(QStringLiteral("Amount"));
        const unsigned char levels[] = {1, 2, 0, 1};
        ASSERT_TRUE(tree.TreeSetup(&grid, 1, 4, 1, levels, true, false)) << c.what;
        c.change(grid);
        for (int r = 1; r < grid.GetRowCount(); ++r)
            for (int column = 0; column < grid.GetColumnCount(); ++column) {
                const CGridCellBase* expected = nullptr;
                if (column == c.treeColumn)
                    expected = r == c.checkRow ? CGridCellCheck::Class() : tree.GetCellType();
                EXPECT_EQ(grid.GetCell(r, column)->type, expected) << c.what << ": " << r << "," << column;
            }
    }
}

TEST(TreeColumn, KeysAndTabSkipFoldedRows)
{
    CGridCtrl grid;
    CTreeColumn tree;
    treeKitFill(grid, tree, {1, 2, 2, 1});
    tree.TreeDisplayOutline(1);
    treeKitShow(grid);
    grid.SetFocusCell(1, 2);
    grid.KillTimer(kEditTimerId);
    QTest::keyClick(grid.viewport(), Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{4, 0}));
    // Down from an edit of row 1 lands on row 4, past the folded rows.
    grid.EditCell(1, 2, '7');
    ASSERT_TRUE(grid.IsEditing());
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Down);
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("7"));
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{4, 2}));
    // Folding the branch that holds the focus moves the focus to its row.
    tree.TreeToggle(1);
    grid.EndEditing();
    grid.SetFocusCell(3, 0);
    tree.TreeToggle(1);
    EXPECT_EQ(grid.GetFocusCell().row, 1);
}

TEST(TreeColumn, AutoSizeFitsEveryTextAndTheDeepestLevel)
{
    CGridCtrl grid;
    CTreeColumn tree;
    treeKitFill(grid, tree, {1, 2, 3, 1});
    const QStringList texts{"Water & Sewer::Annual", "WWWWWWWWWWWWWWWW", "iiiiiiiiiiiiiiiiiiii", "Ünïcødé – ΑΒΓ 日本"};
    for (int r = 1; r <= 4; ++r) {
        grid.SetItemText(r, 1, texts[r - 1]);
        grid.SetItemText(r, 2, texts[4 - r]);
    }
    grid.AutoSizeColumns();
    const QFontMetrics metrics = grid.fontMetrics();
    for (int c = 1; c <= 2; ++c) {
        int widest = 0;
        for (const QString& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(text));
        const int indent = c == 1 ? 3 * CGridTreeCell::IndentWidth() : 0;
        EXPECT_GE(grid.GetColumnWidth(c), widest + indent) << c;
        EXPECT_LE(grid.GetColumnWidth(c), widest + indent + 16) << c;
        EXPECT_EQ(grid.columnWidth(c), grid.GetColumnWidth(c)) << c;  // the view has it too
    }
}
