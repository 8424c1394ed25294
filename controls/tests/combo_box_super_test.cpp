/*
 * Checks a multi-column combo box by the values its setters and getters keep, by the pixels it
 * paints, and by the width it works out for its dropped list. The painting tests render a list row
 * through the item delegate, or grab the closed box, and then look for exact colours in the image.
 * Each test builds its own combo, so no state passes from one to the next. Expected highlight
 * colours, text widths and scroll bar sizes are read from the combo itself, so they follow the
 * running style and font.
 */
#include "controls/combo_box_super.h"
#include "controls/combo_box_super_delegate.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// Compared exactly, so a separator in even a slightly different shade counts as missing.
const QColor kSuperGrey(192, 192, 192);

// One row of `combo` drawn by its delegate into an image 300 x 24.
QImage drawRow(CComboBoxSuper& combo, int row, bool selected)
{
    // RGB32 has no alpha, so pixels read back opaque and compare equal to colours built from red,
    // green and blue alone.
    QImage image(300, 24, QImage::Format_RGB32);
    // A new QImage holds uninitialised memory; without the fill, stray pixels could match a colour
    // the tests look for.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette = combo.palette();
    option.font = combo.font();
    // These flags stand in for what a view would pass: State_Selected asks for the highlighted
    // look without opening the list or changing the current row.
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    combo.itemDelegate()->paint(&painter, option, combo.model()->index(row, 0));
    return image;
}

// A line counts only if it runs the full height: one differing pixel in column x is enough to
// return false.
bool columnIs(const QImage& image, int x, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) != color)
            return false;
    return true;
}

// Looks for an exact match, so text is found only where a glyph covers a pixel completely; blended
// edge pixels do not count.
bool holds(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

}  // namespace

// A new combo has one column of width 50, and added columns start at 50 too. Setters given a
// missing row or column change nothing, and getters for a missing row return an empty string or 0.
TEST(ComboBoxSuper, ColumnsAndRowValues)
{
    CComboBoxSuper combo;
    EXPECT_EQ(combo.ColumnWidths(), std::vector<int>({50}));
    combo.SetColumnCount(3);
    EXPECT_EQ(combo.ColumnWidths(), std::vector<int>({50, 50, 50}));
    combo.SetColumnWidth(3, 80);  // no such column
    combo.SetColumnWidth(-1, 80);
    combo.SetColumnWidth(1, 80);
    EXPECT_EQ(combo.ColumnWidths(), std::vector<int>({50, 80, 50}));

    combo.addItem("Apple");
    combo.SetItemText(0, 1, "fruit");
    combo.SetItemText(5, 1, "nowhere");  // no row 5: nothing happens
    EXPECT_EQ(combo.GetItemText(0, 0), "Apple");
    EXPECT_EQ(combo.GetItemText(0, 1), "fruit");
    EXPECT_EQ(combo.GetItemText(0, 2), "");
    EXPECT_EQ(combo.GetItemText(5, 0), "");
    EXPECT_EQ(combo.GetItemData(0), 0);  // never given a value
    combo.SetItemData(0, -12);
    EXPECT_EQ(combo.GetItemData(0), -12);
    EXPECT_EQ(combo.GetItemData(5), 0);
    // The colour meant for missing row 5 must not land on row 0, whose colour stays 0, which is
    // black.
    combo.SetItemColor(5, RGB(255, 0, 0));
    EXPECT_EQ(combo.ItemColor(0), 0u);
}

// Separators only between columns, at the columns' widths; one-line rows have none.
TEST(ComboBoxSuper, DrawsColumnsWithGreySeparators)
{
    CComboBoxSuper combo;
    combo.SetColumnCount(2);
    combo.SetColumnWidth(0, 100);
    combo.SetColumnWidth(1, 60);
    combo.addItem("P12");
    combo.SetItemText(0, 1, "Indoor");
    combo.addItem("<Add New...>");
    combo.addItem("None");

    // With widths 100 and 60, x = 101 is the line after column 0. x = 161 is the end of the last
    // column, which gets no line, and x = 100 shows that the separator does not spread to the
    // left.
    const QImage columns = drawRow(combo, 0, false);
    EXPECT_TRUE(columnIs(columns, 1 + 100, kSuperGrey));  // the text rectangle starts 1 pixel in
    EXPECT_FALSE(columnIs(columns, 1 + 160, kSuperGrey));
    EXPECT_FALSE(columnIs(columns, 1 + 99, kSuperGrey));
    // These rows have text in the first column alone, so they are drawn as one line and nothing
    // may cut through them at x = 101.
    for (int row : {1, 2})
        EXPECT_FALSE(columnIs(drawRow(combo, row, false), 1 + 100, kSuperGrey)) << row;

    // Once images are on, every row is indented by the image width, with or without an image.
    const QList<QPixmap> images{QPixmap(16, 16)};
    // Row 0 was never given an image, yet its separator moves from 101 to 117. Turning images off
    // moves it back although the list is still set.
    combo.SetImageList(&images);
    EXPECT_TRUE(columnIs(drawRow(combo, 0, false), 1 + 16 + 100, kSuperGrey));
    combo.SetUseImage(false);
    EXPECT_TRUE(columnIs(drawRow(combo, 0, false), 1 + 100, kSuperGrey));
}

TEST(ComboBoxSuper, RowColoursAndHighlight)
{
    CComboBoxSuper combo;
    combo.addItem("MMMM black");
    combo.addItem("MMMM red");
    combo.SetItemColor(1, RGB(255, 0, 0));
    combo.SetItemBold(1, 1);
    const QColor red(255, 0, 0);
    // drawRow hands the delegate this same palette, so the expected colours match on every desktop
    // theme.
    const QColor highlight = combo.palette().highlight().color();
    const QColor highlightText = combo.palette().highlightedText().color();

    EXPECT_TRUE(holds(drawRow(combo, 1, false), red));
    EXPECT_FALSE(holds(drawRow(combo, 0, false), red));
    // Highlighted: black text takes the highlight text colour; a coloured row keeps its colour.
    const QImage black = drawRow(combo, 0, true);
    // The top right corner lies beyond the short text, so it shows the row's background alone.
    EXPECT_EQ(black.pixelColor(299, 0), highlight);
    EXPECT_TRUE(holds(black, highlightText));
    const QImage coloured = drawRow(combo, 1, true);
    EXPECT_EQ(coloured.pixelColor(299, 0), highlight);
    EXPECT_TRUE(holds(coloured, red));
    EXPECT_FALSE(holds(coloured, highlightText));
}

// Counts exact matches, each comparison adding 0 or 1. Regular and bold text both contain the text
// colour, so holds() could not tell them apart, but bold fills more pixels.
int pixelsOf(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

// The closed box shows its chosen row as the list does: colour, bold and image.
TEST(ComboBoxSuper, SelectionFieldShowsTheChosenRowsLook)
{
    CComboBoxSuper combo;
    combo.addItem("MMMM plain");
    combo.addItem("MMMM red");
    combo.SetItemColor(1, RGB(255, 0, 0));
    // The size is set once, so the regular and bold grabs below cover the same area and their
    // counts can be compared.
    combo.resize(200, 30);
    combo.show();
    const QColor red(255, 0, 0);

    combo.setCurrentIndex(0);
    EXPECT_FALSE(holds(combo.grab().toImage(), red));
    combo.setCurrentIndex(1);
    const QImage plainRed = combo.grab().toImage();
    EXPECT_TRUE(holds(plainRed, red));
    combo.SetItemBold(1, 1);
    EXPECT_GT(pixelsOf(combo.grab().toImage(), red), pixelsOf(plainRed, red));

    QPixmap green(12, 12);
    green.fill(QColor(0, 200, 0));
    const QList<QPixmap> images{green};
    combo.SetImageList(&images);
    // Row 1 takes the image at index 0 of the list.
    combo.SetItemImage(1, 0);
    EXPECT_TRUE(holds(combo.grab().toImage(), QColor(0, 200, 0)));
    // The list and the row's image index stay set; the switch alone hides the image.
    combo.SetUseImage(false);
    EXPECT_FALSE(holds(combo.grab().toImage(), QColor(0, 200, 0)));
}

TEST(ComboBoxSuper, DroppedWidth)
{
    CComboBoxSuper combo;
    const struct {
        std::vector<int> widths;
        int left;
        int expected;
    } cases[] = {
        {{100, 100}, 0, 300},  // at least 300
        {{200, 250}, 0, 450},
        {{200, 250}, 800, 200},  // never past the screen's right edge
        {{50}, 900, 100},
    };
    // The combo is reused, so each case sets its column count and all its widths. 200 + 250 = 450
    // fits from 0, but from 800 only 1000 - 800 = 200 pixels remain. The last case shows that the
    // screen edge wins over the minimum: 1000 - 900 = 100.
    for (const auto& c : cases) {
        combo.SetColumnCount(int(c.widths.size()));
        for (size_t i = 0; i < c.widths.size(); ++i)
            combo.SetColumnWidth(int(i), c.widths[i]);
        EXPECT_EQ(combo.DroppedWidth(c.left, 1000), c.expected) << c.widths.size() << " " << c.left;
    }
    // One column: the widest row, a scroll bar and one digit.
    combo.addItem("short");
    // The last case above left the combo with one column, which this formula applies to; neither
    // the column's width of 50 nor the minimum of 300 plays a part.
    combo.addItem("a much longer row text");
    const QFontMetrics metrics = combo.fontMetrics();
    EXPECT_EQ(combo.DroppedWidth(0, 1000),
              metrics.horizontalAdvance("a much longer row text")
                  + combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + metrics.horizontalAdvance('0'));
    // The dropped list takes that width.
    combo.SetColumnCount(2);
    combo.SetColumnWidth(0, 200);
    combo.SetColumnWidth(1, 250);
    // From the left edge there is room for the full 450 pixels, so the limit at the right edge
    // does not come into play.
    combo.move(0, 0);
    combo.show();
    combo.showPopup();
    // The view sits inside a popup window of its own, and it is that window's width that counts.
    EXPECT_EQ(combo.view()->window()->width(), 450);
    combo.hidePopup();

    // A one-column box of short rows drops a list as wide as the box, not narrower.
    CComboBoxSuper narrowRows;
    narrowRows.addItem("a");
    narrowRows.addItem("bc");
    narrowRows.setFixedWidth(200);
    // Guards the premise: if the rows alone needed 200 pixels, the check below would pass without
    // showing that the box's width is the lower limit.
    ASSERT_LT(narrowRows.DroppedWidth(0, 1000), 200);
    narrowRows.move(0, 0);
    narrowRows.show();
    narrowRows.showPopup();
    EXPECT_EQ(narrowRows.view()->window()->width(), 200);
    narrowRows.hidePopup();
}
