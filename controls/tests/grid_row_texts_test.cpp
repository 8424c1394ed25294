#include "controls/gridkit/grid_cell_base.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/gridkit/grid_model.h"
#include "platform/ole_date_time.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QLineEdit>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <vector>

using namespace gridkit;

namespace {

constexpr int kRowTextsColumns = 3;

// The texts a row of key `key` is made with: a name, an amount that does not follow the key's order, a note.
QStringList rowTextsFor(qintptr key)
{
    return {QStringLiteral("name %1").arg(key), QString::number((key * 7) % 11) + QStringLiteral(".5"),
            QStringLiteral("note %1").arg(key)};
}

// A grid of `rows` data rows under a header, each row's key (column 0's item data) 100 + its first position,
// every row's texts pending from a source that makes them from the key and counts the rows it made.
struct RowTextsGrid {
    CGridCtrl grid;
    std::map<qintptr, int> made;  // key -> times its texts were made

    explicit RowTextsGrid(int rows, bool pending = true)
    {
        grid.SetFixedRowCount(1);
        for (const char* heading : {"Name", "Amount", "Note"})
            grid.InsertColumn(QString::fromLatin1(heading));
        grid.SetRowCount(rows + 1);
        grid.SetRowTextSource([this](int row, std::span<QString> texts) {
            const qintptr key = grid.GetItemData(row, 0);
            ++made[key];
            const QStringList wanted = rowTextsFor(key);
            for (size_t c = 0; c < texts.size(); ++c)
                texts[c] = wanted[qsizetype(c)];
        });
        for (int r = 1; r <= rows; ++r) {
            grid.SetItemData(r, 0, 100 + r - 1);
            if (pending)
                EXPECT_TRUE(grid.SetRowTextsPending(r));
            else
                for (int c = 0; c < kRowTextsColumns; ++c)
                    grid.SetItemText(r, c, rowTextsFor(100 + r - 1)[c]);
        }
    }

    QStringList rowTexts(int row) const
    {
        QStringList texts;
        for (int c = 0; c < kRowTextsColumns; ++c)
            texts << grid.GetItemText(row, c);
        return texts;
    }
    int pendingRows() const
    {
        int pending = 0;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            pending += grid.IsRowTextsPending(r);
        return pending;
    }
};

}  // namespace

// Every road to a cell's text makes the pending row's texts first, once, and only that row's; the values that are
// not texts are read and set without making any.
TEST(GridKitRowTexts, EveryReadPathGivesTheSourcesTexts)
{
    struct Case {
        const char* what;
        std::function<QStringList(RowTextsGrid&, int row)> read;  // the row's texts as the path gives them
    };
    const auto dataOf = [](RowTextsGrid& g, int row, int role) {
        g.grid.Flush();
        QStringList texts;
        for (int c = 0; c < kRowTextsColumns; ++c)
            texts << g.grid.model()->data(g.grid.model()->index(row - 1, c), role).toString();
        return texts;
    };
    const std::vector<Case> cases{
        {"GetItemText", [](RowTextsGrid& g, int row) { return g.rowTexts(row); }},
        {"GetCell",
         [](RowTextsGrid& g, int row) {
             QStringList texts;
             for (int c = 0; c < kRowTextsColumns; ++c)
                 texts << g.grid.GetCell(row, c)->text;
             return texts;
         }},
        {"the model's display texts", [&](RowTextsGrid& g, int row) { return dataOf(g, row, Qt::DisplayRole); }},
        {"the model's edit texts", [&](RowTextsGrid& g, int row) { return dataOf(g, row, Qt::EditRole); }},
        {"the in-place editor",
         [](RowTextsGrid& g, int row) {
             g.grid.resize(400, 300);
             g.grid.Flush();
             QStringList texts;
             for (int c = 0; c < kRowTextsColumns; ++c) {
                 g.grid.EditCell(row, c, VK_RETURN);
                 const auto* editor = qobject_cast<QLineEdit*>(g.grid.GetEditWnd());
                 texts << (editor ? editor->text() : QStringLiteral("(no editor)"));
                 g.grid.EndEditing();
             }
             return texts;
         }},
    };
    const int row = 3;
    for (const Case& c : cases) {
        RowTextsGrid g(5);
        // Values that are not texts leave the texts pending.
        EXPECT_EQ(g.grid.GetItemData(row, 0), 102) << c.what;
        g.grid.SetItemBkColour(row, 1, Qt::yellow);
        g.grid.SetItemState(row + 1, 2, g.grid.GetItemState(row + 1, 2) | GVIS_READONLY);
        EXPECT_FALSE(g.grid.GetCheck(row, 1)) << c.what;
        EXPECT_EQ(g.pendingRows(), 5) << c.what;

        EXPECT_EQ(c.read(g, row), rowTextsFor(102)) << c.what;
        EXPECT_FALSE(g.grid.IsRowTextsPending(row)) << c.what;
        EXPECT_EQ(g.pendingRows(), 4) << c.what;
        EXPECT_EQ(c.read(g, row), rowTextsFor(102)) << c.what;
        EXPECT_EQ(g.made, (std::map<qintptr, int>{{102, 1}})) << c.what;
        EXPECT_EQ(g.grid.GetCell(row, 1)->backColor(), QColor(Qt::yellow)) << c.what;
    }
}

// Painting makes the texts of the rows it shows, sizing a column those of every row: the widths are those of a grid
// filled in advance.
TEST(GridKitRowTexts, PaintingAndSizingMakeTheTextsTheyMeasure)
{
    RowTextsGrid lazy(200);
    RowTextsGrid eager(200, false);
    lazy.grid.resize(400, 200);
    lazy.grid.Flush();
    lazy.grid.grab();
    EXPECT_FALSE(lazy.grid.IsRowTextsPending(1));
    EXPECT_TRUE(lazy.grid.IsRowTextsPending(200));  // far below the grid's height
    EXPECT_GT(lazy.made.size(), 0u);
    EXPECT_LT(lazy.made.size(), 200u);

    lazy.grid.AutoSizeColumns();
    eager.grid.AutoSizeColumns();
    EXPECT_EQ(lazy.pendingRows(), 0);
    for (int c = 0; c < kRowTextsColumns; ++c)
        EXPECT_EQ(lazy.grid.GetColumnWidth(c), eager.grid.GetColumnWidth(c)) << c;
    EXPECT_EQ(lazy.made.size(), 200u);
    for (const auto& [key, times] : lazy.made)
        EXPECT_EQ(times, 1) << key;
}

// Sorting makes every pending row's texts first and orders the rows by them, as it orders a grid filled in
// advance, flat or as a tree.
TEST(GridKitRowTexts, SortingOrdersByTheMadeTexts)
{
    struct Case {
        const char* what;
        PFNLVCOMPARE compare;
        int column;
        bool ascending;
        bool tree;
    };
    const Case cases[] = {
        {"numeric ascending", CGridCtrl::pfnCellNumericCompare, 1, true, false},
        {"text descending", CGridCtrl::pfnCellTextCompare, 0, false, false},
        {"numeric in a tree", CGridCtrl::pfnCellNumericCompare, 1, true, true},
    };
    const auto keys = [](const RowTextsGrid& g) {
        std::vector<qintptr> order;
        for (int r = 1; r < g.grid.GetRowCount(); ++r)
            order.push_back(g.grid.GetItemData(r, 0));
        return order;
    };
    for (const Case& c : cases) {
        RowTextsGrid lazy(23);
        RowTextsGrid eager(23, false);
        if (c.tree) {
            for (RowTextsGrid* g : {&lazy, &eager})
                for (int r = 1; r < g->grid.GetRowCount(); ++r)
                    g->grid.GetRow(r)->level = r % 4 == 1 ? 1 : (r % 4 == 0 ? 0 : 2);
        }
        lazy.grid.GetItemText(5, 0);  // one row made before the sort
        ASSERT_TRUE(lazy.grid.SortItems(c.compare, c.column, c.ascending)) << c.what;
        ASSERT_TRUE(eager.grid.SortItems(c.compare, c.column, c.ascending)) << c.what;
        EXPECT_EQ(lazy.pendingRows(), 0) << c.what;
        EXPECT_EQ(keys(lazy), keys(eager)) << c.what;
        EXPECT_NE(keys(lazy), keys(RowTextsGrid(23))) << c.what;  // the sort did move rows
        for (int r = 1; r < lazy.grid.GetRowCount(); ++r)
            EXPECT_EQ(lazy.rowTexts(r), eager.rowTexts(r)) << c.what << " row " << r;
        for (const auto& [key, times] : lazy.made)
            EXPECT_EQ(times, 1) << c.what << " key " << key;
    }
}

// Setting a text of a pending row makes the row's texts first: the text set stays, the others are the source's.
TEST(GridKitRowTexts, SettingATextKeepsItAndTheRowsOtherTexts)
{
    struct Case {
        const char* what;
        std::function<void(CGridCtrl&, int row)> set;
        QStringList expected;  // the row's texts, key 101
    };
    COleDateTime day(2015, 1, 2, 0, 0, 0);
    const std::vector<Case> cases{
        {"SetItemText",
         [](CGridCtrl& g, int row) { g.SetItemText(row, 1, QStringLiteral("set")); },
         {"name 101", "set", "note 101"}},
        {"SetRowTexts over some columns",
         [](CGridCtrl& g, int row) {
             QString texts[] = {QStringLiteral("set")};
             g.SetRowTexts(row, texts, 2);
         },
         {"name 101", rowTextsFor(101)[1], "set"}},
        {"SetRowTexts over every column",
         [](CGridCtrl& g, int row) {
             QString texts[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
             g.SetRowTexts(row, texts);
         },
         {"a", "b", "c"}},
        {"SetTime",
         [&](CGridCtrl& g, int row) { g.SetTime(row, 0, day); },
         {CGridCellDateTime::DateText(day), rowTextsFor(101)[1], "note 101"}},
        {"the cell through GetCell",
         [](CGridCtrl& g, int row) { g.GetCell(row, 2)->text = QStringLiteral("set"); },
         {"name 101", rowTextsFor(101)[1], "set"}},
    };
    for (const Case& c : cases) {
        RowTextsGrid g(3);
        c.set(g.grid, 2);
        EXPECT_FALSE(g.grid.IsRowTextsPending(2)) << c.what;
        EXPECT_EQ(g.rowTexts(2), c.expected) << c.what;
        EXPECT_EQ(g.rowTexts(2), c.expected) << c.what;  // read again: not made again
        EXPECT_EQ(g.rowTexts(1), rowTextsFor(100)) << c.what;
        EXPECT_EQ(g.made[101], (c.expected == QStringList{"a", "b", "c"}) ? 0 : 1) << c.what;
    }
}

// Marks stay with their rows through inserts, deletes and cuts; new rows start with texts of their own.
TEST(GridKitRowTexts, MarksMoveWithTheirRows)
{
    RowTextsGrid g(6);
    g.grid.SetRowTextsPending(3, false);  // key 102 keeps its empty texts
    g.grid.GetItemText(5, 0);             // key 104 made
    const int inserted = g.grid.InsertRow(QStringLiteral("own"), 2);
    g.grid.SetItemData(inserted, 0, 999);
    ASSERT_TRUE(g.grid.DeleteRow(5));  // key 103
    // Rows now: keys 100, 999, 101, 102, 104, 105.
    const std::vector<qintptr> keys{100, 999, 101, 102, 104, 105};
    const std::vector<bool> pending{true, false, true, false, false, true};
    for (size_t i = 0; i < keys.size(); ++i) {
        const int row = int(i) + 1;
        EXPECT_EQ(g.grid.GetItemData(row, 0), keys[i]) << row;
        EXPECT_EQ(g.grid.IsRowTextsPending(row), pending[i]) << row;
    }
    EXPECT_FALSE(g.grid.SetRowTextsPending(0));  // the header row has texts of its own
    EXPECT_FALSE(g.grid.IsRowTextsPending(0));
    EXPECT_EQ(g.rowTexts(1), rowTextsFor(100));
    EXPECT_EQ(g.rowTexts(2), (QStringList{"own", "", ""}));
    EXPECT_EQ(g.rowTexts(3), rowTextsFor(101));
    EXPECT_EQ(g.rowTexts(4), (QStringList{"", "", ""}));
    EXPECT_EQ(g.rowTexts(6), rowTextsFor(105));
    EXPECT_EQ(g.made.count(103), 0u);
    EXPECT_EQ(g.made.count(102), 0u);

    // Rows cut and added again are new rows; a row that goes takes its mark along.
    RowTextsGrid cut(4);
    cut.grid.SetRowCount(3);
    cut.grid.SetRowCount(5);
    EXPECT_EQ(cut.pendingRows(), 2);
    EXPECT_FALSE(cut.grid.IsRowTextsPending(3));
    EXPECT_EQ(cut.rowTexts(4), (QStringList{"", "", ""}));
    cut.grid.DeleteNonFixedRows();
    EXPECT_EQ(cut.pendingRows(), 0);
    EXPECT_TRUE(cut.made.empty());
}
