/*
 * Checks, through key presses and direct calls on a shown grid, how CAddBottomGrid keeps a
 * placeholder row at its bottom: typing into it turns it into a data row, and a fresh placeholder
 * follows. Each test builds its own AddRowTestGrid, shows it with addRowShow and reads rows,
 * colours and the notice rectangle back. Row 0 is the header, so the placeholder of an empty grid
 * is row 1.
 */
#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/grids/add_bottom_grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridkit;

namespace {

// Three columns: a grey name, a drop-down (not grey) and a grey date.
class AddRowTestGrid : public CAddBottomGrid {
public:
    // Counts the SetDefaults calls: 1 is expected once the empty grid is shown, 2 after one row
    // was typed, because the new placeholder gets defaults as well.
    int defaults = 0;

protected:
    void InsertColumns() override
    {
        m_columns.push_back({QStringLiteral("Name"), nullptr, QString(), true});
        // The doubled and the trailing comma are deliberate input: a plain split gives "stove",
        // "", "fridge", "", of which only two may reach the drop-down.
        m_columns.push_back({QStringLiteral("Kind"), CGridCellCombo::Class(), QStringLiteral("stove,,fridge,"), false});
        m_columns.push_back({QStringLiteral("When"), CGridCellDateTime::Class(), QString(), true});
    }
    void SetDefaults(int row) override
    {
        ++defaults;
        SetItemText(row, 2, QStringLiteral("today"));
    }
};

// A failed ASSERT_TRUE leaves only this helper; the calling test goes on. The height decides
// whether space remains under the rows for the notice.
void addRowShow(CGridCtrl& grid, int height = 300)
{
    grid.resize(420, height);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.Flush();
}

const QColor kAddRowGrey(128, 128, 128);

}  // namespace

TEST(AddRowGrid, EmptyGridShowsThePlaceholderAndTheNotice)
{
    AddRowTestGrid grid;
    addRowShow(grid);
    ASSERT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetItemText(0, 1), QStringLiteral("Kind"));
    ASSERT_EQ(grid.GetRowCount(), 2);  // the header and the placeholder
    EXPECT_EQ(grid.GetItemText(1, 0), CAddBottomGrid::PlaceholderText());
    EXPECT_EQ(grid.GetCell(1, 1)->type, CGridCellCombo::Class());
    EXPECT_EQ(grid.GetCell(1, 0)->textColor(), kAddRowGrey);
    EXPECT_EQ(grid.GetCell(1, 2)->textColor(), kAddRowGrey);
    // A column that is not grey has no colour of its own: the QColor is invalid, not black.
    EXPECT_FALSE(grid.GetCell(1, 1)->textColor().isValid());
    EXPECT_EQ(grid.defaults, 1);
    const QRect notice = grid.NoticeRect();
    ASSERT_FALSE(notice.isEmpty());
    const QRect placeholder = grid.CellRect(1, 0);
    EXPECT_GE(notice.top(), placeholder.bottom());
}

TEST(AddRowGrid, DropDownOffersOnlyTheNonEmptyPieces)
{
    AddRowTestGrid grid;
    addRowShow(grid);
    ASSERT_NE(grid.GetOptions(1, 1), nullptr);
    EXPECT_EQ(grid.GetOptions(1, 1)->choices, (QStringList{"stove", "fridge"}));
    grid.EditCell(1, 1, VK_RETURN);
    auto* list = qobject_cast<CInPlaceList*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    QTest::keyClick(list, Qt::Key_Escape);
}

TEST(AddRowGrid, TypingIntoThePlaceholderMakesARow)
{
    struct Case {
        const char* what;
        Qt::Key end;
        QString stored;
    };
    const Case cases[] = {
        {"Enter", Qt::Key_Return, "ab"},
        {"Tab", Qt::Key_Tab, "ab"},
    };
    for (const Case& c : cases) {
        AddRowTestGrid grid;
        addRowShow(grid);
        grid.SetFocusCell(1, 0);
        // With the timer stopped, the key press below is what opens the editor.
        grid.KillTimer(kEditTimerId);
        QTest::keyClick(grid.viewport(), Qt::Key_A);
        ASSERT_TRUE(grid.IsEditing()) << c.what;
        auto* edit = qobject_cast<QLineEdit*>(grid.GetEditWnd());
        ASSERT_NE(edit, nullptr) << c.what;
        // The placeholder text is gone: only the typed character is there.
        EXPECT_EQ(edit->text(), QStringLiteral("a")) << c.what;
        // The whole row loses its grey as soon as editing starts: column 2 is black while column 0
        // is still being typed into.
        EXPECT_EQ(grid.GetCell(1, 2)->textColor(), QColor(Qt::black)) << c.what;
        QTest::keyClick(edit, Qt::Key_B);
        QTest::keyClick(edit, c.end);
        // Header, the record just typed and the new placeholder make 3.
        ASSERT_EQ(grid.GetRowCount(), 3) << c.what;
        EXPECT_EQ(grid.GetItemText(1, 0), c.stored) << c.what;
        EXPECT_EQ(grid.GetCell(1, 0)->textColor(), QColor(Qt::black)) << c.what;
        EXPECT_EQ(grid.GetItemText(2, 0), CAddBottomGrid::PlaceholderText()) << c.what;
        EXPECT_EQ(grid.GetCell(2, 0)->textColor(), kAddRowGrey) << c.what;
        EXPECT_EQ(grid.GetCell(2, 2)->textColor(), kAddRowGrey) << c.what;
        EXPECT_EQ(grid.defaults, 2) << c.what;
        grid.EndEditing();
    }
}

TEST(AddRowGrid, EditingADataRowAddsNoRow)
{
    AddRowTestGrid grid;
    addRowShow(grid);
    grid.EditCell(1, 0, 'x');
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    ASSERT_EQ(grid.GetRowCount(), 3);
    // The opening key replaces the stored text, so the editor holds "y" and not "xy".
    grid.EditCell(1, 0, 'y');
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid.GetEditWnd())->text(), QStringLiteral("y"));
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("y"));
    // Under the record and the placeholder the notice still stands.
    const QRect notice = grid.NoticeRect();
    ASSERT_FALSE(notice.isEmpty());
    EXPECT_GE(notice.top(), grid.CellRect(2, 0).bottom());
}

TEST(AddRowGrid, RowsFillingTheWindowLeaveNoNotice)
{
    AddRowTestGrid grid;
    addRowShow(grid, 120);
    EXPECT_FALSE(grid.NoticeRect().isEmpty());
    // Ten more rows need more than the 120 pixels of height, so nothing is left below them for the
    // notice.
    for (int i = 0; i < 10; ++i)
        grid.AddNewRow(QString());
    EXPECT_TRUE(grid.NoticeRect().isEmpty());
}
