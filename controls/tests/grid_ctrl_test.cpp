/*
 * Exercises CGridCtrl and its check, combo and link cells through the public calls and through
 * real mouse and key events, then checks the texts, widths, focus, notifications and painted
 * pixels that result. A test builds its own grid on the stack, so no state passes from one test to
 * the next. The usual order is to attach a recorder, fill the grid, set cell types and states, and
 * show it, because cell rectangles and key events need a shown, active window. Changes to the grid
 * are gathered and reach the Qt model later, so tests that look at the model or the view's layout
 * call Flush or let events run first. Row 0 is the heading row throughout, so data row r is row r
 * - 1 of the model.
 */
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_url_cell.h"
#include "controls/tests/grid_text_fit.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace gridkit;

namespace {

// Records every notification the host hears; answers `answer` to one code.
struct GridKitRecorder {
    // Copies in the order of arrival, so a test can ask about a notification after the call that
    // raised it has returned.
    std::vector<GridNotify> heard;
    // The code to answer with -1. A test sets it before the action to be refused and puts it back
    // to 0 to stop refusing.
    int refuseCode = 0;
    // The connection holds a plain pointer to this recorder and has no context object to end it,
    // so the recorder must stay where it is, neither moved nor copied elsewhere, while the grid
    // can still notify.
    void attach(CGridCtrl& grid)
    {
        QObject::connect(&grid, &CGridCtrl::notification, [this](GridNotify& n, qintptr* result) {
            // Recorded before the answer is chosen, so a refused notification is counted as well.
            heard.push_back(n);
            if (n.code == refuseCode)
                *result = -1;
        });
    }
    int count(int code) const
    {
        int n = 0;
        for (const GridNotify& h : heard)
            n += h.code == code;
        return n;
    }
    // Gives the newest notification with this code, or null when none was heard. The pointer leads
    // into the vector, and the next notification may move its storage, so use it before anything
    // else happens to the grid.
    const GridNotify* last(int code) const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }
};

// Handles the tick notification itself, as a grid with its own handler does.
class GridKitOwnHandler : public CGridCtrl {
public:
    // How many tick notifications the grid handled itself.
    int own = 0;

protected:
    // Returning true marks the notification as handled, and the grid then does not emit it to the
    // host. Other codes return false and go on to the host as usual.
    bool OnNotify(GridNotify& n, qintptr*) override
    {
        if (n.code != GVN_CELLCHANGED)
            return false;
        ++own;
        return true;
    }
};

// Gives the tests known rows: the texts go to column 0, the amounts to column 1, and Note stays
// empty. The amount is (i * 7) % 5 followed by ".5", so seven rows get 0.5, 2.5, 4.5, 1.5, 3.5,
// 0.5 and 2.5: out of order and with ties, as the sort test needs.
void gridKitFill(CGridCtrl& grid, const QStringList& texts)
{
    // With one fixed row the column headings become the texts of row 0, and the first InsertRow
    // returns 1.
    grid.SetFixedRowCount(1);
    grid.InsertColumn(QStringLiteral("Name"));
    grid.InsertColumn(QStringLiteral("Amount"));
    grid.InsertColumn(QStringLiteral("Note"));
    for (int i = 0; i < texts.size(); ++i) {
        const int row = grid.InsertRow(texts[i]);
        grid.SetItemText(row, 1, QString::number((i * 7) % 5) + QStringLiteral(".5"));
        // The data is tied to the fill order and is never 0, so a test can tell which row it was
        // after a move (i = 2 gives 102) and can tell a filled cell from a new one.
        grid.SetItemData(row, 0, 100 + i);
    }
}

// Call it after the grid is filled and before any mouse or key event. It returns void because
// ASSERT_TRUE needs that; a failed wait leaves this helper only, and the calling test goes on.
void gridKitShow(CGridCtrl& grid)
{
    grid.resize(400, 300);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    // Brings the gathered changes to the view, so that cell rectangles asked for next match the
    // rows and columns set before.
    grid.Flush();
}

}  // namespace

TEST(GridKit, HeaderRowAndHiddenColumns)
{
    CGridCtrl grid;
    gridKitFill(grid, {"b", "a"});
    // The heading row counts here: two data rows and row 0 make 3, while the model below has 2.
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemText(0, 1), QStringLiteral("Amount"));
    EXPECT_EQ(grid.GetItemText(2, 0), QStringLiteral("a"));
    grid.Flush();
    EXPECT_EQ(grid.model()->rowCount(), 2);  // row 0 is the header
    // Width 0 is how a column is hidden. Its cells then refuse editing, and any width above 0
    // shows it again.
    grid.SetColumnWidth(2, 0);
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_FALSE(grid.IsCellEditable(1, 2));
    grid.SetColumnWidth(2, 50);
    EXPECT_FALSE(grid.isColumnHidden(2));
    grid.SetRowHeight(0, 0);
    // The grid is never shown in this test, so isVisible would be false in any case; isVisibleTo
    // asks whether the header would show if the grid did.
    EXPECT_FALSE(grid.horizontalHeader()->isVisibleTo(&grid));
}

// A text the caller gives up goes into the cell as it is (the same characters, not a share of them) and leaves the
// caller's string empty; one kept by the caller is shared; outside the grid nothing is taken.
// Widths given for a smaller font, or before the rows came, grow to what the
// header and the cells need; a wider column keeps its width, a hidden one stays hidden.
TEST(GridKit, FittingWidensColumnsThatCutTheirTexts)
{
    CGridCtrl grid;
    grid.SetFixedRowCount(1);
    for (const char* heading : {"Description", "Qty", "Type", "Notes"})
        grid.InsertColumn(QString::fromLatin1(heading));
    const int row = grid.InsertRow(QStringLiteral("December rent for unit 101"));
    grid.SetItemText(row, 1, QStringLiteral("1,000.00"));
    grid.SetItemText(row, 2, QStringLiteral("Cheque"));
    grid.SetItemText(row, 3, QStringLiteral("hidden"));
    // One width for each case: two too narrow for their texts, one with room to spare, and one
    // hidden.
    const int widths[] = {40, 10, 300, 0};
    for (int c = 0; c < 4; ++c)
        grid.SetColumnWidth(c, widths[c]);
    // The four are the heading and the cell text of columns 0 and 1. Column 2 is wide enough, and
    // a hidden column does not count as cutting its texts.
    ASSERT_EQ(4, gridtest::cutTexts(grid).size());

    grid.FitColumnsToContents();
    EXPECT_EQ(QStringList(), gridtest::cutTexts(grid));
    EXPECT_EQ(300, grid.GetColumnWidth(2));
    EXPECT_EQ(0, grid.GetColumnWidth(3));
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.GetColumnWidth(0), grid.columnWidth(0));  // the view has it too
    // Measured as the autosize measures.
    const int fitted = grid.GetColumnWidth(1);
    grid.AutoSizeColumn(1);
    EXPECT_EQ(fitted, grid.GetColumnWidth(1));
}

// A column is sized to its widest text however its cells hold their texts: a text shared by many rows, thousands of
// texts of the same length (one of them wider) each of its own, and a cell whose text changed since the last sizing
// all count.
TEST(GridKit, AutosizingMeasuresEverySharedAndChangedText)
{
    CGridCtrl grid;
    grid.SetFixedRowCount(1);
    grid.InsertColumn(QStringLiteral("N"));
    const QString narrow = QStringLiteral("iiii");
    // These 50 cells share the characters of one string, since assigning a QString does not copy
    // them.
    for (int i = 0; i < 50; ++i)
        grid.SetItemText(grid.InsertRow(QString()), 0, narrow);
    // Building a QString from a pointer and a length copies the characters, so each of these 3000
    // equal texts has a buffer of its own.
    for (int i = 0; i < 3000; ++i)
        grid.SetItemText(grid.InsertRow(QString()), 0, QString(narrow.constData(), narrow.size()));
    const int last = grid.InsertRow(QString());
    grid.SetItemText(last, 0, narrow);
    grid.AutoSizeColumn(0);
    const int narrowWidth = grid.GetColumnWidth(0);

    const QString wide = QStringLiteral("WWWW");
    // Four characters, like the others, so a measurement that went by length or stopped after some
    // of the equal texts would miss it.
    grid.SetItemText(last, 0, QString(wide.constData(), wide.size()));
    grid.AutoSizeColumn(0);
    EXPECT_GT(grid.GetColumnWidth(0), narrowWidth);
    EXPECT_EQ(QStringList(), gridtest::cutTexts(grid));

    // Going back to the narrow text must shrink the column to exactly the earlier width, so the
    // width measured for the wide text may not linger.
    grid.SetItemText(last, 0, narrow);
    grid.AutoSizeColumn(0);
    EXPECT_EQ(narrowWidth, grid.GetColumnWidth(0));
}

// The room left of the grid's width goes to every shown column, the first
// ones a pixel more where it does not divide; a hidden column stays hidden,
// and columns wider than the grid keep their widths.
TEST(GridKit, ExpandingColumnsToFitSharesTheRoomOverTheShownColumns)
{
    CGridCtrl grid;
    grid.SetFixedRowCount(1);
    for (const char* heading : {"Charge", "Hidden", "Amount", "Notes"})
        grid.InsertColumn(QString::fromLatin1(heading));
    gridKitShow(grid);
    // The columns share the viewport's width, not the grid's, which includes the frame; it has its
    // real size only once the grid is shown.
    const int room = grid.viewport()->width();
    // The shown widths add up to 50 + 60 + 70 = 180, so this makes sure there is room left to
    // share out.
    ASSERT_GT(room, 200);
    const int widths[] = {50, 0, 60, 70};
    for (int c = 0; c < 4; ++c)
        grid.SetColumnWidth(c, widths[c]);

    grid.ExpandColumnsToFit();
    // With a room of 398, for example, 218 pixels are left: each column gets 72 and 2 remain,
    // which go to the first two shown columns. The widths become 123, 133 and 142, which add up to
    // 398 again. The last shown column never gets an extra pixel, as the remainder is at most 2.
    const int share = (room - 180) / 3;
    const int extra = (room - 180) % 3;
    EXPECT_EQ(50 + share + (extra > 0 ? 1 : 0), grid.GetColumnWidth(0));
    EXPECT_EQ(0, grid.GetColumnWidth(1));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(60 + share + (extra > 1 ? 1 : 0), grid.GetColumnWidth(2));
    EXPECT_EQ(70 + share, grid.GetColumnWidth(3));
    EXPECT_EQ(room, grid.GetColumnWidth(0) + grid.GetColumnWidth(2) + grid.GetColumnWidth(3));
    EXPECT_EQ(grid.GetColumnWidth(3), grid.columnWidth(3));  // the view has it too

    // Column 0 alone now takes the whole room, so nothing is left to share and no width may
    // change, nor shrink to make the columns fit.
    grid.SetColumnWidth(0, room);
    grid.ExpandColumnsToFit();
    EXPECT_EQ(room, grid.GetColumnWidth(0));
    EXPECT_EQ(60 + share + (extra > 1 ? 1 : 0), grid.GetColumnWidth(2));
}

TEST(GridKit, TextsGivenUpAreMovedIn)
{
    CGridCtrl grid;
    gridKitFill(grid, {"b", "a"});
    // arg() builds the text in a buffer of its own. The static characters of a plain
    // QStringLiteral would never count as detached, and the check on the cell's text below would
    // fail.
    QString given = QStringLiteral("given %1").arg(7);
    const QChar* characters = given.constData();
    EXPECT_TRUE(grid.SetItemText(1, 2, std::move(given)));
    EXPECT_TRUE(given.isNull());
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("given 7"));
    // The same address shows that the buffer itself went into the cell.
    EXPECT_EQ(grid.GetCell(1, 2)->text.constData(), characters);
    EXPECT_TRUE(grid.GetCell(1, 2)->text.isDetached());  // only the cell holds it

    const QString kept = QStringLiteral("kept %1").arg(8);
    EXPECT_TRUE(grid.SetItemText(2, 2, kept));
    EXPECT_EQ(kept, QStringLiteral("kept 8"));
    EXPECT_EQ(grid.GetCell(2, 2)->text.constData(), kept.constData());

    QString outside = QStringLiteral("outside");
    // Row 9 and column 5 lie outside a grid of three rows and three columns. A failed call must
    // leave the string as it was, and that is why it can be offered a second time and read
    // afterwards.
    EXPECT_FALSE(grid.SetItemText(9, 2, std::move(outside)));
    EXPECT_FALSE(grid.SetItemText(1, 5, std::move(outside)));
    EXPECT_EQ(outside, QStringLiteral("outside"));
    EXPECT_EQ(grid.GetItemText(2, 0), QStringLiteral("a"));
}

// Cells follow their rows and columns through inserts and deletes; a row made where another was dropped starts empty.
TEST(GridKit, CellsFollowRowAndColumnChanges)
{
    // Writes the grid as one line for each row, heading included, with "|" between cells and "#"
    // after a cell that has item data. The first data row of a filled grid reads "b#|0.5|".
    const auto texts = [](const CGridCtrl& grid) {
        QStringList all;
        for (int r = 0; r < grid.GetRowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                row << grid.GetItemText(r, c) + (grid.GetItemData(r, c) ? QStringLiteral("#") : QString());
            all << row.join(QLatin1Char('|'));
        }
        return all;
    };
    struct Case {
        const char* what;
        void (*change)(CGridCtrl&);
        QStringList expected;
    };
    // The "#" follows column 0, where gridKitFill puts the data, so deleting that column takes the
    // marks away too. The last case expects one line: after everything is deleted, the new column
    // still finds a heading row for its text.
    const std::vector<Case> cases{
        {"column inserted in the middle",
         [](CGridCtrl& g) { g.InsertColumn(QStringLiteral("New"), 0, 1); },
         {"Name|New|Amount|Note", "b#||0.5|", "a#||2.5|"}},
        {"first column deleted", [](CGridCtrl& g) { g.DeleteColumn(0); }, {"Amount|Note", "0.5|", "2.5|"}},
        {"row dropped, then one appended",
         [](CGridCtrl& g) {
             // Row "a" moves up to row 1 and "c" takes row 2, where "a" was. It must show neither
             // the amount nor the data of a former row, hence "c||".
             g.DeleteRow(1);
             g.InsertRow(QStringLiteral("c"));
         },
         {"Name|Amount|Note", "a#|2.5|", "c||"}},
        {"rows cut, then added",
         [](CGridCtrl& g) {
             // Row 2 is coloured, cut off and made again, so a colour found there afterwards would
             // be left over from the old row.
             g.SetItemFgColour(2, 1, Qt::red);
             g.SetRowCount(2);
             g.SetRowCount(4);
             EXPECT_FALSE(g.GetCell(2, 1)->textColor().isValid());
             EXPECT_FALSE(g.GetCell(3, 1)->textColor().isValid());
         },
         {"Name|Amount|Note", "b#|0.5|", "||", "||"}},
        {"everything deleted, then a column",
         [](CGridCtrl& g) {
             g.DeleteAllItems();
             g.InsertColumn(QStringLiteral("Only"));
         },
         {"Only"}},
    };
    for (const Case& c : cases) {
        CGridCtrl grid;
        gridKitFill(grid, {"b", "a"});
        c.change(grid);
        EXPECT_EQ(texts(grid), c.expected) << c.what;
    }
}

TEST(GridKit, ChangesInOneGoReachTheViewOnce)
{
    CGridCtrl grid;
    gridKitFill(grid, {});
    // Sends the columns to the model before the counter is connected, so only the 50 rows below
    // can be counted.
    grid.Flush();
    int inserts = 0;
    QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    for (int i = 0; i < 50; ++i)
        grid.InsertRow(QString::number(i));
    // The gathered rows reach the model when events run; no Flush is called, so this also shows
    // that the update comes by itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(grid.model()->rowCount(), 50);
}

// Descending order is not ascending order reversed: ties keep their fill order both ways. By
// amount, "a" comes before "g" and "b" before "f" in both lists, while a plain reversal would put
// "g" and "f" first.
TEST(GridKit, SortIsStableAndMovesWholeRows)
{
    struct Case {
        const char* what;
        PFNLVCOMPARE compare;
        int column;
        bool ascending;
        QStringList order;  // column 0 after sorting
    };
    // Amounts: b 0.5, a 2.5, c 4.5, d 1.5, e 3.5, f 0.5, g 2.5
    const Case cases[] = {
        {"text ascending", CGridCtrl::pfnCellTextCompare, 0, true, {"a", "b", "c", "d", "e", "f", "g"}},
        {"text descending", CGridCtrl::pfnCellTextCompare, 0, false, {"g", "f", "e", "d", "c", "b", "a"}},
        {"numeric ascending keeps ties in order",
         CGridCtrl::pfnCellNumericCompare,
         1,
         true,
         {"b", "f", "d", "a", "g", "e", "c"}},
        {"numeric descending keeps ties in order",
         CGridCtrl::pfnCellNumericCompare,
         1,
         false,
         {"c", "e", "a", "g", "d", "b", "f"}},
    };
    for (const Case& c : cases) {
        CGridCtrl grid;
        gridKitFill(grid, {"b", "a", "c", "d", "e", "f", "g"});
        grid.SetItemText(7, 1, QStringLiteral("2.5"));  // g ties with a
        grid.SetCheck(3, 2, true);                      // c's tick travels with it
        ASSERT_TRUE(grid.SortItems(c.compare, c.column, c.ascending)) << c.what;
        QStringList order;
        // Starts at 1 because the heading row stays in place, as the check after the loop
        // confirms.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            order << grid.GetItemText(row, 0);
            // The place in the fill order gives the data the row must have brought along: "a" was
            // filled second, so its data is 101 wherever it lands.
            const int original = QStringList{"b", "a", "c", "d", "e", "f", "g"}.indexOf(order.back());
            EXPECT_EQ(grid.GetItemData(row, 0), 100 + original) << c.what;
            EXPECT_EQ(grid.GetCheck(row, 2), order.back() == "c") << c.what;
        }
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(grid.GetItemText(0, 0), QStringLiteral("Name")) << c.what;
    }
}

TEST(GridKit, HeaderClickSortsWhenAsked)
{
    CGridCtrl grid;
    gridKitFill(grid, {"b", "a", "c"});
    gridKitShow(grid);
    const QPoint header = QPoint(grid.horizontalHeader()->sectionViewportPosition(0) + 5, 5);
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("b"));  // header sort off
    // With sorting on, the first click sorts the column ascending and a second click on the same
    // heading turns it round. The click made while sorting was off does not count.
    grid.SetHeaderSort(true);
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("a"));
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("c"));
}

TEST(GridKit, CheckNotifiesReflectedHandlerFirst)
{
    {
        CGridCtrl grid;
        GridKitRecorder host;
        host.attach(grid);
        gridKitFill(grid, {"a", "b"});
        grid.SetCellType(2, 2, CGridCellCheck::Class());
        gridKitShow(grid);
        const QRect rect = grid.CellRect(2, 2);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CGridCellCheck::CheckRect(rect).center());
        EXPECT_TRUE(grid.GetCheck(2, 2));
        ASSERT_NE(host.last(GVN_CELLCHANGED), nullptr);
        EXPECT_EQ(host.last(GVN_CELLCHANGED)->row, 2);
        EXPECT_EQ(host.last(GVN_CELLCHANGED)->column, 2);
        // The space key goes to the focus cell, which the click before has moved to (2, 2).
        QTest::keyClick(grid.viewport(), Qt::Key_Space);
        EXPECT_FALSE(grid.GetCheck(2, 2));
        EXPECT_EQ(host.count(GVN_CELLCHANGED), 2);
        // A tick set in code notifies like one set by the user. Cell (1, 2) was not given the
        // check type here and notifies all the same.
        grid.SetCheck(1, 2, true);
        EXPECT_EQ(host.count(GVN_CELLCHANGED), 3);
        EXPECT_GE(host.count(GVN_SELCHANGED), 1);
    }
    {
        GridKitOwnHandler grid;
        GridKitRecorder host;
        host.attach(grid);
        gridKitFill(grid, {"a"});
        // The grid's own handler takes the notification, so the host hears nothing of it.
        grid.SetCheck(1, 2, true);
        EXPECT_EQ(grid.own, 1);
        EXPECT_EQ(host.count(GVN_CELLCHANGED), 0);
    }
}

// A read-only box keeps its tick against clicks and the space key; an editable one beside it takes them.
TEST(GridKit, ReadOnlyBoxesKeepTheirTick)
{
    CGridCtrl grid;
    GridKitRecorder host;
    host.attach(grid);
    gridKitFill(grid, {"a", "b"});
    for (const int row : {1, 2})
        grid.SetCellType(row, 2, CGridCellCheck::Class());
    grid.SetItemState(1, 2, GVIS_READONLY);
    gridKitShow(grid);
    // For the editable box the click sets the tick and the space key clears it, which makes two
    // notifications and leaves it off. The read-only box stays off throughout and notifies
    // nothing.
    const struct {
        int row;
        bool toggles;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const int before = host.count(GVN_CELLCHANGED);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          CGridCellCheck::CheckRect(grid.CellRect(c.row, 2)).center());
        EXPECT_EQ(c.toggles, grid.GetCheck(c.row, 2));
        QTest::keyClick(grid.viewport(), Qt::Key_Space);
        EXPECT_FALSE(grid.GetCheck(c.row, 2));
        EXPECT_EQ(before + (c.toggles ? 2 : 0), host.count(GVN_CELLCHANGED));
        EXPECT_FALSE(grid.IsEditing());
    }
}

// The header is row 0: a double click on it reaches the grid as one on row 0 of that column.
TEST(GridKit, HeaderDoubleClickIsRowZero)
{
    CGridCtrl grid;
    GridKitRecorder host;
    host.attach(grid);
    gridKitFill(grid, {"a"});
    gridKitShow(grid);
    const QPoint header = QPoint(grid.horizontalHeader()->sectionViewportPosition(1) + 5, 5);
    QTest::mouseDClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    ASSERT_NE(host.last(NM_DBLCLK), nullptr);
    EXPECT_EQ(0, host.last(NM_DBLCLK)->row);
    EXPECT_EQ(1, host.last(NM_DBLCLK)->column);
}

// Rows removed under the focus are seen at once, before the view is next repainted.
TEST(GridKit, FocusCellSeesRowsRemovedAtOnce)
{
    const struct {
        const char* what;
        void (*change)(CGridCtrl&);
        // The focus expected after the change; an empty one means no focus cell. It also picks the
        // start: row 1 when a focus is expected, otherwise row 3.
        CCellID focus;
    } cases[] = {
        {"row above the focus dropped", [](CGridCtrl& g) { g.DeleteRow(1); }, {}},
        {"row below the focus dropped", [](CGridCtrl& g) { g.DeleteRow(2); }, {1, 1}},
        {"every data row dropped", [](CGridCtrl& g) { g.DeleteNonFixedRows(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGridCtrl grid;
        gridKitFill(grid, {"a", "b", "c"});
        grid.SetFocusCell(c.focus.IsValid() ? 1 : 3, 1);
        // The focus goes by position. With the focus on row 3 of three data rows, dropping row 1
        // leaves only rows 1 and 2, so the focus is gone and does not follow "c" up to row 2. No
        // Flush is called before the checks.
        c.change(grid);
        EXPECT_EQ(c.focus, grid.GetFocusCell());
        EXPECT_EQ(grid.GetRowCount() - 1, grid.model()->rowCount());
    }
}

TEST(GridKit, TypingEditsAndEndNotifiesTextAndLastKey)
{
    // "stored" is the text of cell (1, 0) after the end key, even where the focus has moved to
    // another cell.
    struct Case {
        const char* what;
        Qt::Key end;
        int lastKey;
        QString stored;
        CCellID focusAfter;
    };
    const Case cases[] = {
        {"Enter stays", Qt::Key_Return, VK_RETURN, "x9", {1, 0}},
        {"Tab moves on", Qt::Key_Tab, VK_TAB, "x9", {1, 1}},
        {"Esc puts the text back", Qt::Key_Escape, VK_ESCAPE, "a", {1, 0}},
        {"Down moves down", Qt::Key_Down, VK_DOWN, "x9", {2, 0}},
    };
    for (const Case& c : cases) {
        CGridCtrl grid;
        GridKitRecorder host;
        host.attach(grid);
        gridKitFill(grid, {"a", "b"});
        gridKitShow(grid);
        grid.SetFocusCell(1, 0);
        // Setting the focus starts the timer that opens the editor by itself. It is stopped so
        // that the typed key is what opens it.
        grid.KillTimer(kEditTimerId);
        QTest::keyClick(grid.viewport(), Qt::Key_X);
        ASSERT_TRUE(grid.IsEditing()) << c.what;
        auto* edit = qobject_cast<QLineEdit*>(grid.GetEditWnd());
        ASSERT_NE(edit, nullptr) << c.what;
        // The first key replaces the old text "a" and does not add to it; the 9 typed next makes
        // "x9".
        EXPECT_EQ(edit->text(), QStringLiteral("x")) << c.what;
        QTest::keyClick(edit, Qt::Key_9);
        QTest::keyClick(edit, c.end);
        // Escape ends the edit with this notification as well, so it is there in each case and its
        // last key tells them apart.
        const GridNotify* end = host.last(GVN_ENDLABELEDIT);
        ASSERT_NE(end, nullptr) << c.what;
        EXPECT_EQ(end->lastKey, c.lastKey) << c.what;
        EXPECT_EQ(grid.GetItemText(1, 0), c.stored) << c.what;
        EXPECT_EQ(grid.GetFocusCell(), c.focusAfter) << c.what;
        // Tab and the arrows open the next cell at once.
        EXPECT_EQ(grid.IsEditing(), c.lastKey == VK_TAB || c.lastKey == VK_DOWN) << c.what;
    }
}

TEST(GridKit, RefusedEditsAndTexts)
{
    CGridCtrl grid;
    GridKitRecorder host;
    host.attach(grid);
    gridKitFill(grid, {"a"});
    gridKitShow(grid);
    // A host that refuses the beginning keeps the editor from opening. One that refuses the end
    // lets it open and close, but the cell keeps its old text.
    host.refuseCode = GVN_BEGINLABELEDIT;
    grid.EditCell(1, 0, VK_RETURN);
    EXPECT_FALSE(grid.IsEditing());
    host.refuseCode = GVN_ENDLABELEDIT;
    grid.EditCell(1, 0, 'z');
    ASSERT_TRUE(grid.IsEditing());
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("a"));
    grid.SetItemState(1, 0, GVIS_READONLY);
    // The refusal is lifted first, so that only the read-only state can keep the editor shut.
    host.refuseCode = 0;
    grid.EditCell(1, 0, 'z');
    EXPECT_FALSE(grid.IsEditing());
}

TEST(GridKit, TabOrderSkipsHiddenColumnsAndRowsOff)
{
    CGridCtrl grid;
    gridKitFill(grid, {"a", "b", "c"});
    grid.SetColumnWidth(1, 0);
    grid.SetRowTabStop(2, false);
    gridKitShow(grid);
    grid.SetFocusCell(1, 0);
    grid.KillTimer(kEditTimerId);
    std::vector<CCellID> visited;
    // From (1, 0) Tab passes over hidden column 1 to (1, 2), then over row 2, which is no tab
    // stop, to (3, 0), and on to (3, 2). Backtab takes the same path back.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grid.viewport(), Qt::Key_Tab);
        // Each move of the focus starts the edit timer again, and an editor it opened would take
        // the focus away from the viewport.
        grid.KillTimer(kEditTimerId);
        visited.push_back(grid.GetFocusCell());
    }
    const std::vector<CCellID> expected{{1, 2}, {3, 0}, {3, 2}};
    EXPECT_EQ(visited, expected);
    QTest::keyClick(grid.viewport(), Qt::Key_Backtab);
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{3, 0}));
}

TEST(GridKit, EditTimerOpensTheFocusCell)
{
    CGridCtrl grid;
    gridKitFill(grid, {"a", "b"});
    gridKitShow(grid);
    grid.SetFocusCell(2, 0);
    // Setting the focus only starts the timer; the editor opens when it runs out, unless KillTimer
    // comes first.
    EXPECT_TRUE(grid.IsTimerActive(kEditTimerId));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.IsEditing(); }, 1000));
    EXPECT_EQ(grid.GetEditCell(), (CCellID{2, 0}));
    grid.EndEditing();
    EXPECT_FALSE(grid.IsEditing());

    // Stopped after a focus move in code, it opens nothing.
    grid.SetFocusCell(1, 0);
    grid.KillTimer(kEditTimerId);
    // Waits past the moment when the timer would have run out, so a cell still closed means it was
    // really stopped.
    QTest::qWait(kEditTimerDelayMs + 100);
    EXPECT_FALSE(grid.IsEditing());
}

TEST(GridKit, ComboChoicesAreTheColumnsAndChoosingNotifies)
{
    CGridCtrl grid;
    GridKitRecorder host;
    host.attach(grid);
    gridKitFill(grid, {"a", "b"});
    grid.SetCellType(1, 2, CGridCellCombo::Class());
    grid.SetCellType(2, 2, CGridCellCombo::Class());
    grid.SetColumnOptions(2, QStringList{"Yes", "No"});
    EXPECT_EQ(grid.GetOptions(1, 2), grid.GetOptions(2, 2));  // shared, not copied
    gridKitShow(grid);
    grid.EditCell(2, 2, VK_RETURN);
    auto* list = qobject_cast<CInPlaceList*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    list->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it itself.
    emit list->activated(1);
    // The choice is notified while the list is still open, with the chosen text in it. The cell's
    // text is checked only after Return has ended the edit.
    ASSERT_NE(host.last(GVN_CELLCHANGED), nullptr);
    EXPECT_EQ(host.last(GVN_CELLCHANGED)->text, QStringLiteral("No"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(grid.GetItemText(2, 2), QStringLiteral("No"));
}

TEST(GridKit, LinkMessageGoesToTheGridThenTheHost)
{
    CGridCtrl grid;
    gridKitFill(grid, {"Main street"});
    grid.SetCellType(1, 0, CGridURLCell::Class());
    CGridURLCell::SetMessage(&grid, 1, 0, 1034);
    std::vector<std::pair<int, qintptr>> heard;
    QObject::connect(&grid, &CGridCtrl::cellMessage,
                     [&](int m, qintptr w, qintptr, qintptr*) { heard.emplace_back(m, w); });
    gridKitShow(grid);
    const QRect rect = grid.CellRect(1, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(8, rect.height() / 2));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 1034);
    // The message carries the item data of the clicked cell: gridKitFill gave the first row 100.
    EXPECT_EQ(heard[0].second, 100);
}

// "No records below" stands under the last row, whether the grid shows records
// or none, and goes once the rows fill the grid.
TEST(GridKit, NoticeUnderTheLastRowOnly)
{
    CGridCtrl grid;
    gridKitFill(grid, {});
    gridKitShow(grid);
    // Tells whether something dark is painted near the top of the area: one pixel below middle
    // grey is enough, so it counts on dark text on a light ground. At most 20 pixel rows are read,
    // and none below the image's edge.
    const auto inked = [&grid](const QRect& area) {
        const QImage shot = grid.viewport()->grab().toImage();
        for (int y = area.top(); y < std::min(area.top() + 20, shot.height()); ++y)
            for (int x = area.left(); x < area.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    ASSERT_FALSE(grid.NoticeRect().isEmpty());
    EXPECT_TRUE(inked(grid.NoticeRect()));
    grid.InsertRow(QStringLiteral("a"));
    const QRect notice = grid.NoticeRect();
    ASSERT_FALSE(notice.isEmpty());
    // The notice may not cover the row just added; it begins at that row's bottom or lower.
    EXPECT_GE(notice.top(), grid.CellRect(1, 0).bottom());
    EXPECT_TRUE(inked(notice));
    // With the row above this makes 41, far more than a grid 300 pixels high can show, so no room
    // is left for the notice.
    for (int i = 0; i < 40; ++i)
        grid.InsertRow(QStringLiteral("row"));
    EXPECT_TRUE(grid.NoticeRect().isEmpty());
}

// The notice stands only where the painted area reaches the cells: a grid
// without columns, or whose columns have no width, shows none.
TEST(GridKit, NoNoticeWithoutCells)
{
    CGridCtrl grid;
    grid.SetFixedRowCount(1);
    gridKitShow(grid);
    EXPECT_TRUE(grid.NoticeRect().isEmpty());
    grid.InsertColumn(QStringLiteral("Name"));
    grid.SetColumnWidth(0, 0);
    grid.Flush();
    EXPECT_TRUE(grid.NoticeRect().isEmpty());
    grid.SetColumnWidth(0, 80);
    // The new width has to reach the view before the notice's place is worked out from it.
    grid.Flush();
    EXPECT_FALSE(grid.NoticeRect().isEmpty());
}

// A cell's own font is the one it is painted in; taking it back paints the grid's again.
TEST(GridKit, ACellsOwnFontIsPaintedAndCanBeTakenBack)
{
    CGridCtrl grid;
    gridKitFill(grid, {"Inspect the roof"});
    gridKitShow(grid);
    const QRect rect = grid.CellRect(1, 0);
    // Paints the viewport into an image and cuts out the cell. Comparing two such images compares
    // their pixels, so other cells cannot affect the result.
    const auto shot = [&] { return grid.viewport()->grab().toImage().copy(rect); };
    const QImage plain = shot();
    QFont struck = grid.font();
    struck.setStrikeOut(true);
    ASSERT_TRUE(grid.SetItemFont(1, 0, &struck));
    EXPECT_TRUE(grid.GetItemFont(1, 0).strikeOut());
    EXPECT_NE(plain, shot());
    // A null font takes the cell's own font away, and the cell must then look exactly as it did
    // before.
    ASSERT_TRUE(grid.SetItemFont(1, 0, nullptr));
    EXPECT_FALSE(grid.GetItemFont(1, 0).strikeOut());
    EXPECT_EQ(plain, shot());
}

// The focus cell of a focused grid is framed; a grid told not to frame it
// paints it as it paints the cell without the focus.
TEST(GridKit, TheFocusCellIsFramedUnlessTheGridSaysNot)
{
    CGridCtrl grid;
    // Without editing and selection, neither an open editor nor a highlight can change the
    // picture, and the frame is what the images are left to show.
    grid.SetEditable(false);
    grid.setSelectionMode(QAbstractItemView::NoSelection);
    gridKitFill(grid, {"Inspect the roof"});
    gridKitShow(grid);
    grid.SetFocusCell(1, 0);
    const QRect rect = grid.CellRect(1, 0);
    const auto shot = [&] { return grid.viewport()->grab().toImage().copy(rect); };
    // Only the widget loses the keyboard focus here; cell (1, 0) stays the grid's focus cell and
    // is framed again once the focus returns.
    grid.clearFocus();
    const QImage unfocused = shot();
    grid.setFocus();
    // If the focus did not come back, both pictures would be of an unfocused grid and the
    // comparison would say nothing about the frame.
    ASSERT_TRUE(grid.hasFocus());
    EXPECT_NE(unfocused, shot());
    grid.SetFrameFocusCell(false);
    EXPECT_EQ(unfocused, shot());
}
