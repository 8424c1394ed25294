#include "platform/view_interface.h"
#include "shell/list_wnd.h"
#include "shell/main_frame.h"
#include "shell/outlook_bar.h"
#include "tests/support/run_until_idle.h"

#include <QCalendarWidget>
#include <QDockWidget>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A view that fills the pane with its rows and records what the pane tells it.
class ListPaneTestView : public QWidget, public ht::ViewInterface {
public:
    int FillList(QTreeWidget* list) override
    {
        list->setColumnCount(2);
        list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Place")});
        for (const auto& [number, texts] : rows) {
            auto* item = new QTreeWidgetItem(list, texts);
            item->setData(0, Qt::UserRole, number);
        }
        return 9;
    }
    void OnListPane(int code, int value) override { told.emplace_back(code, value); }

    std::vector<std::pair<int, QStringList>> rows{
        {-1, {"All tenants", ""}},   {12, {"Smith", "Oak"}}, {0, {"Note", "no number"}},
        {34, {"jones", "Birch 12"}}, {56, {"ÄBC", "x"}},
    };
    std::vector<std::pair<int, int>> told;
};

std::vector<int> listPaneShown(const CListWnd& pane)
{
    std::vector<int> shown;
    for (int i = 0; i < pane.list()->topLevelItemCount(); ++i)
        shown.push_back(pane.list()->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return shown;
}

struct ListSearchCase {
    const char* text;
    std::vector<int> shown;
};

TEST(ShellListPane, SearchKeepsMarkedRowsMatchesNumbersAndTextsWithoutCase)
{
    ListPaneTestView view;
    CListWnd pane;
    pane.setOwner(&view);
    EXPECT_EQ(9, pane.FillFromView(&view));
    const ListSearchCase cases[] = {
        {"", {-1, 12, 0, 34, 56}},
        {"12", {-1, 12, 34}},  // the number of one row, a text of another
        {"0", {-1}},           // a row without a number is never found by number
        {"56", {-1, 56}},
        {"SMITH", {-1, 12}},
        {"smIth", {-1, 12}},
        {"JONES", {-1, 34}},
        {"birch", {-1, 34}},
        {"äbc", {-1}},  // only A to Z ignore their case
        {"Äbc", {-1, 56}},
        {"nothing", {-1}},
    };
    for (const ListSearchCase& c : cases) {
        pane.searchBox()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(c.shown, listPaneShown(pane)) << c.text;
    }
}

TEST(ShellListPane, SelectedRowStaysWhileSearchingAndPicksReachTheOwner)
{
    ListPaneTestView view;
    CListWnd pane;
    pane.setOwner(&view);
    pane.FillFromView(&view);
    view.told.clear();
    pane.list()->topLevelItem(3)->setSelected(true);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 34}}), view.told);

    view.told.clear();
    pane.searchBox()->setText(QStringLiteral("smith"));
    EXPECT_EQ((std::vector<int>{-1, 12, 34}), listPaneShown(pane));
    ASSERT_EQ(1, pane.list()->selectedItems().size());
    EXPECT_EQ(34, pane.list()->selectedItems().front()->data(0, Qt::UserRole).toInt());
    // Before the rebuild, the reselection, after it.
    ASSERT_FALSE(view.told.empty());
    EXPECT_EQ(std::make_pair(2, 0), view.told.front());
    EXPECT_EQ(std::make_pair(3, 0), view.told.back());
    EXPECT_NE(view.told.end(), std::find(view.told.begin(), view.told.end(), std::make_pair(1, 34)));

    // A fill starts from the view's rows again, with an empty search.
    pane.clearList();
    pane.FillFromView(&view);
    EXPECT_TRUE(pane.searchBox()->text().isEmpty());
    EXPECT_EQ(5u, listPaneShown(pane).size());
}

TEST(ShellListPane, TheFocusBackOnTheSelectedRowIsAPickToo)
{
    ListPaneTestView view;
    CListWnd pane;
    pane.setOwner(&view);
    pane.resize(300, 300);
    pane.FillFromView(&view);
    pane.show();
    QTreeWidget* list = pane.list();
    const auto click = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
    };
    using Told = std::vector<std::pair<int, int>>;

    view.told.clear();
    click(1);
    EXPECT_EQ((Told{{1, 12}}), view.told);  // once, though focus and selection both moved
    view.told.clear();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ((Told{{1, 0}}), view.told);

    // The focus leaves the selected row and comes back to it: told again.
    list->selectionModel()->setCurrentIndex(list->model()->index(3, 0), QItemSelectionModel::NoUpdate);
    view.told.clear();
    click(2);
    EXPECT_EQ((Told{{1, 0}}), view.told);
    // A click on the row that holds both: nothing changes, nothing told.
    view.told.clear();
    click(2);
    EXPECT_TRUE(view.told.empty());
}

TEST(ShellListPane, FrameShowsTheListOfTheViewAndCollapsesForNone)
{
    CMainFrame frame;
    frame.resize(1200, 800);
    frame.show();
    frame.outlookPages()->setCurrentIndex(1);
    ListPaneTestView view;
    view.rows.push_back({77, {QString(60, QLatin1Char('W')), QString(40, QLatin1Char('W'))}});
    EXPECT_EQ(250, frame.outlookBar()->width());
    frame.fillListPane(&view, 0);
    // The bar takes its new width when the frame lays itself out again.
    ht::test::runUntilIdle();
    EXPECT_EQ(frame.listPane(), frame.outlookPages()->currentWidget());
    EXPECT_EQ(6, frame.listPane()->list()->topLevelItemCount());
    EXPECT_EQ(&view, frame.listPane()->owner());
    EXPECT_GT(frame.outlookBar()->width(), 250);
    EXPECT_LE(frame.outlookBar()->width(), 350);

    QWidget empty;
    frame.fillListPane(&empty, 0);
    EXPECT_EQ(0, frame.listPane()->list()->columnCount());
    EXPECT_FALSE(frame.outlookBar()->isVisible());
    frame.fillListPane(&view, 0);
    EXPECT_TRUE(frame.outlookBar()->isVisible());
}

// Typing stops where the search box is full: its text never scrolls out of sight.
TEST(ShellListPane, TheSearchBoxTakesNoMoreThanItsWidthShows)
{
    ListPaneTestView view;
    CListWnd pane;
    pane.resize(250, 400);
    pane.show();
    pane.setOwner(&view);
    pane.FillFromView(&view);
    QLineEdit* box = pane.searchBox();
    // The box beside the label at the top, the list below.
    EXPECT_EQ(QRect(50, 0, 200, 25), box->geometry());
    EXPECT_EQ(QRect(0, 25, 250, 375), pane.list()->geometry());
    QTest::keyClicks(box, QStringLiteral("smith"));
    EXPECT_EQ(QStringLiteral("smith"), box->text());
    EXPECT_EQ((std::vector<int>{-1, 12}), listPaneShown(pane));
    const QString longer = QStringLiteral("smith") + QString(200, QLatin1Char('W'));
    QTest::keyClicks(box, longer.mid(5));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("smithW")));
    EXPECT_LT(box->text().size(), longer.size());
    EXPECT_LT(box->fontMetrics().horizontalAdvance(box->text()), box->width());
    EXPECT_EQ((std::vector<int>{-1}), listPaneShown(pane));
}

// The bar's two tabs carry their images in both sizes; the calendar pane lays
// out its month above the "My Calendars" caption and the calendar's own line.
TEST(ShellListPane, TheCalendarPaneShowsItsMonthAboveItsCaption)
{
    CMainFrame frame;
    frame.resize(1200, 800);
    frame.show();
    QTabWidget* pages = frame.outlookPages();
    ASSERT_EQ(2, pages->count());
    EXPECT_EQ(frame.listPane(), pages->widget(0));
    for (int tab = 0; tab < 2; ++tab) {
        const QList<QSize> sizes = pages->tabIcon(tab).availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(16, 16))) << tab;
        EXPECT_TRUE(sizes.contains(QSize(24, 24))) << tab;
    }
    auto* pane = qobject_cast<CCalendarBar*>(pages->widget(1));
    ASSERT_NE(nullptr, pane);
    pages->setCurrentWidget(pane);
    pane->resize(250, 500);
    EXPECT_EQ(QRect(10, 10, 230, 400), pane->calendar()->geometry());
    EXPECT_EQ(430, pane->captionTop());

    const QImage shown = pane->grab().toImage();
    const int textHeight = pane->fontMetrics().height();
    const int stripTop = 430 + textHeight * 3 / 2 + 5;
    const QRgb strip = qRgb(255, 255, 213);
    // The strip across the pane; the calendar's image drawn on it 20 pixels in.
    EXPECT_EQ(strip, shown.pixel(5, stripTop + 1));
    EXPECT_EQ(strip, shown.pixel(245, stripTop + 1));
    const QImage image = outlookImage(3, 16).toImage();
    EXPECT_EQ(image.pixel(8, 4), shown.pixel(20 + 8, stripTop + 4));
    // Above the caption the pane is the window background, around the month.
    EXPECT_EQ(pane->palette().color(QPalette::Base).rgb(), shown.pixel(5, 420));
    EXPECT_NE(strip, shown.pixel(5, 430 + 2));
}

}  // namespace
