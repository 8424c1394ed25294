#include "controls/gridkit/grid_cell.h"
#include "controls/gridkit/grid_cell_store.h"
#include "controls/gridkit/grid_ctrl.h"

#include <QColor>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A grid of `rows` data rows under a header row, `columns` wide.
std::unique_ptr<CGridCtrl> gridCellGrid(int rows, int columns)
{
    auto grid = std::make_unique<CGridCtrl>();
    grid->SetFixedRowCount(1);
    for (int c = 0; c < columns; ++c)
        grid->InsertColumn(QString::number(c));
    grid->SetRowCount(rows + 1);
    return grid;
}

}  // namespace

// Cells painted alike share their colours; changing one cell's values leaves the others as they were.
TEST(GridCellValues, ChangingOneCellLeavesItsLikesAlone)
{
    const QColor band(198, 255, 207);
    const QColor grey(128, 128, 128);
    struct Case {
        const char* what;
        void (*change)(GridCell&);
        QColor back;  // of the changed cell
        QColor text;
        unsigned long flags;
        int choice;
    };
    const std::vector<Case> cases{
        {"other back colour", [](GridCell& c) { c.setBackColor(Qt::red); }, Qt::red, QColor(), 0, -1},
        {"back colour cleared", [](GridCell& c) { c.setBackColor(QColor()); }, QColor(), QColor(), 0, -1},
        {"text colour added", [](GridCell& c) { c.setTextColor(QColor(128, 128, 128)); }, band, grey, 0, -1},
        {"flags", [](GridCell& c) { c.setFlags(4); }, band, QColor(), 4, -1},
        {"choice", [](GridCell& c) { c.setChoice(2); }, band, QColor(), 0, 2},
        {"same colour again", [](GridCell& c) { c.setBackColor(QColor(198, 255, 207)); }, band, QColor(), 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = gridCellGrid(3, 4);
        for (int r = 1; r <= 3; ++r)
            for (int col = 0; col < 4; ++col)
                grid->SetItemBkColour(r, col, band);
        c.change(*grid->GetCell(2, 1));
        const GridCell& changed = *grid->GetCell(2, 1);
        EXPECT_EQ(c.back, changed.backColor());
        EXPECT_EQ(c.text, changed.textColor());
        EXPECT_EQ(c.flags, changed.flags());
        EXPECT_EQ(c.choice, changed.choice());
        for (int r = 1; r <= 3; ++r) {
            for (int col = 0; col < 4; ++col) {
                if (r == 2 && col == 1)
                    continue;
                const GridCell& other = *grid->GetCell(r, col);
                EXPECT_EQ(band, other.backColor()) << r << "," << col;
                EXPECT_FALSE(other.textColor().isValid()) << r << "," << col;
                EXPECT_EQ(0u, other.flags()) << r << "," << col;
                EXPECT_EQ(-1, other.choice()) << r << "," << col;
            }
        }
    }
}

// A copied cell keeps its values when the original changes, and the other way round.
TEST(GridCellValues, CopiesAreIndependent)
{
    GridCell original;
    original.text = QStringLiteral("x");
    original.setTextColor(Qt::blue);
    original.setFlags(7);
    GridCell copy = original;
    original.setTextColor(Qt::green);
    copy.setFlags(9);
    EXPECT_EQ(QColor(Qt::green), original.textColor());
    EXPECT_EQ(7u, original.flags());
    EXPECT_EQ(QColor(Qt::blue), copy.textColor());
    EXPECT_EQ(9u, copy.flags());
    GridCell assigned;
    assigned = copy;
    copy.setChoice(3);
    EXPECT_EQ(-1, assigned.choice());
    EXPECT_EQ(QColor(Qt::blue), assigned.textColor());
    const GridCell moved = std::move(assigned);
    EXPECT_EQ(9u, moved.flags());
    EXPECT_EQ(QStringLiteral("x"), moved.text);
}

// A grid made after another was dropped takes the dropped grid's cells emptied, never its values.
TEST(GridCellValues, LargeGridsReuseEmptiedCells)
{
    constexpr int kRows = 2000;
    {
        auto first = gridCellGrid(kRows, 3);
        for (int r = 1; r <= kRows; ++r) {
            first->SetItemText(r, 1, QStringLiteral("old %1").arg(r));
            first->SetItemData(r, 2, r);
            first->SetItemFgColour(r, 0, Qt::red);
            first->SetCheck(r, 2, true);
            first->SetItemState(r, 1, 8);
        }
    }
    const size_t kept = GridCellStore::keptCells();
    EXPECT_GE(kept, size_t(kRows) * 3);
    auto second = gridCellGrid(kRows, 3);
    EXPECT_LT(GridCellStore::keptCells(), kept);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 0; c < 3; ++c) {
            const GridCell& cell = *second->GetCell(r, c);
            ASSERT_TRUE(cell.text.isNull() && cell.data == 0 && cell.check == 0 && cell.state == 0
                        && !cell.textColor().isValid())
                << r << "," << c;
        }
    }
}

// A large grid's dropped chunk waits for the next large grid: grids of a few rows made meanwhile leave it kept.
TEST(GridCellValues, SmallGridsLeaveALargeKeptChunk)
{
    constexpr int kRows = 3000;
    gridCellGrid(kRows, 4).reset();
    const size_t kept = GridCellStore::keptCells();
    ASSERT_GE(kept, size_t(kRows) * 4);
    {
        auto small = gridCellGrid(3, 4);
        EXPECT_EQ(kept, GridCellStore::keptCells());
    }
    auto large = gridCellGrid(kRows, 4);
    EXPECT_LT(GridCellStore::keptCells(), kept);
}

// A row at a time: texts moved into the cells from a column on, and the row's cells painted in one colour, the
// cells that have values of their own keeping them.
TEST(GridCellValues, RowSettersFillAndPaintWholeRows)
{
    const QColor band(198, 255, 207);
    auto grid = gridCellGrid(3, 4);
    std::vector<QString> texts{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    ASSERT_TRUE(grid->SetRowTexts(2, texts, 1));
    EXPECT_EQ((QStringList{"", "b", "c", "d"}),
              (QStringList{grid->GetItemText(2, 0), grid->GetItemText(2, 1), grid->GetItemText(2, 2),
                           grid->GetItemText(2, 3)}));
    std::vector<QString> tooMany{QStringLiteral("x"), QStringLiteral("y")};
    EXPECT_FALSE(grid->SetRowTexts(1, tooMany, 3));
    EXPECT_FALSE(grid->SetRowTexts(9, tooMany));
    EXPECT_EQ(QString(), grid->GetItemText(1, 3));
    EXPECT_EQ(QStringLiteral("x"), tooMany[0]);

    grid->SetItemFgColour(1, 2, Qt::red);
    ASSERT_TRUE(grid->SetRowBkColour(1, band));
    ASSERT_TRUE(grid->SetRowBkColour(3, band));
    EXPECT_FALSE(grid->SetRowBkColour(4, band));
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(band, grid->GetCell(1, c)->backColor()) << c;
        EXPECT_EQ(band, grid->GetCell(3, c)->backColor()) << c;
        EXPECT_FALSE(grid->GetCell(2, c)->backColor().isValid()) << c;
    }
    EXPECT_EQ(QColor(Qt::red), grid->GetCell(1, 2)->textColor());
    EXPECT_FALSE(grid->GetCell(1, 1)->textColor().isValid());
    // Cells painted together are still changed one by one.
    grid->SetItemBkColour(3, 0, Qt::blue);
    EXPECT_EQ(QColor(Qt::blue), grid->GetCell(3, 0)->backColor());
    EXPECT_EQ(band, grid->GetCell(3, 1)->backColor());
    grid->SetRowBkColour(3, QColor());
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(grid->GetCell(3, c)->backColor().isValid()) << c;
}

// A row's colour reaches its cells whichever way they are next read, stays with its row when rows move, and does
// not reach a column added after it.
TEST(GridCellValues, RowColourFollowsItsRow)
{
    const QColor band(198, 255, 207);
    auto grid = gridCellGrid(3, 2);
    for (int r = 1; r <= 3; ++r)
        grid->SetItemText(r, 0, QString::number(4 - r));
    ASSERT_TRUE(grid->SetRowBkColour(1, band));
    // Item data and type come through the cell too: setting them leaves the row's colour on every cell.
    grid->SetItemData(1, 1, 7);
    EXPECT_EQ(band, grid->GetCell(1, 0)->backColor());
    EXPECT_EQ(band, grid->GetCell(1, 1)->backColor());

    ASSERT_TRUE(grid->SetRowBkColour(2, band));
    grid->InsertColumn(QStringLiteral("new"), Qt::AlignCenter, 1);
    EXPECT_EQ(band, grid->GetCell(2, 0)->backColor());
    EXPECT_FALSE(grid->GetCell(2, 1)->backColor().isValid());
    EXPECT_EQ(band, grid->GetCell(2, 2)->backColor());

    // Rows 1 and 2 ("3", "2") banded, row 3 ("1") plain; sorted, the plain row comes first.
    ASSERT_TRUE(grid->SetRowBkColour(3, Qt::blue));
    ASSERT_TRUE(grid->SetRowBkColour(3, QColor()));
    ASSERT_TRUE(grid->SortItems(CGridCtrl::pfnCellTextCompare, 0, true));
    EXPECT_EQ(QStringLiteral("1"), grid->GetItemText(1, 0));
    EXPECT_FALSE(grid->GetCell(1, 2)->backColor().isValid());
    EXPECT_EQ(band, grid->GetCell(2, 2)->backColor());
    EXPECT_EQ(band, grid->GetCell(3, 0)->backColor());
}

// The host hears the notifications of a grid it connects to however it connects, and a connection that goes
// leaves the others hearing.
TEST(GridNotifications, EveryConnectedHostHearsThem)
{
    auto grid = gridCellGrid(2, 1);
    std::vector<int> first, second;
    QObject firstHost;
    QObject::connect(grid.get(), &CGridCtrl::notification, &firstHost,
                     [&](gridkit::GridNotify& n, qintptr*) { first.push_back(n.row); });
    const auto secondConnection = QObject::connect(grid.get(), &CGridCtrl::notification,
                                                   [&](gridkit::GridNotify& n, qintptr*) { second.push_back(n.row); });
    grid->SetCheck(1, 0, true);
    QObject::disconnect(secondConnection);
    grid->SetCheck(2, 0, true);
    EXPECT_EQ((std::vector<int>{1, 2}), first);
    EXPECT_EQ((std::vector<int>{1}), second);
    {
        QObject gone;
        QObject::connect(grid.get(), &CGridCtrl::notification, &gone, [](gridkit::GridNotify&, qintptr*) {});
    }
    QSignalSpy spy(grid.get(), &CGridCtrl::notification);
    grid->SetCheck(1, 0, false);
    EXPECT_EQ(1, spy.count());
    EXPECT_EQ((std::vector<int>{1, 2, 1}), first);
}

// A row colour still waiting when a column is added or removed reaches only its own row's cells.
TEST(GridCellValues, RowColourWaitingForAColumnChangeStaysInItsRow)
{
    const QColor band(198, 255, 207);
    for (const bool insert : {true, false}) {
        auto grid = gridCellGrid(3, 3);
        ASSERT_TRUE(grid->SetRowBkColour(1, band));
        ASSERT_TRUE(grid->SetRowBkColour(3, band));
        if (insert)
            grid->InsertColumn(QStringLiteral("new"), 0, 1);
        else
            ASSERT_TRUE(grid->DeleteColumn(1));
        const int columns = grid->GetColumnCount();
        for (int c = 0; c < columns; ++c) {
            const bool added = insert && c == 1;
            EXPECT_EQ(added ? QColor() : band, grid->GetCell(1, c)->backColor()) << insert << c;
            EXPECT_FALSE(grid->GetCell(2, c)->backColor().isValid()) << insert << c;
            EXPECT_EQ(added ? QColor() : band, grid->GetCell(3, c)->backColor()) << insert << c;
        }
    }
}
