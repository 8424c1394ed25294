#include "platform/view_interface.h"
#include "shell/list_wnd.h"
#include "shell/main_frame.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QTabWidget>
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

TEST(ShellListPane, FrameShowsTheListOfTheViewAndCollapsesForNone)
{
    CMainFrame frame;
    frame.resize(1200, 800);
    frame.show();
    frame.outlookPages()->setCurrentIndex(1);
    ListPaneTestView view;
    view.rows.push_back({77, {QString(60, QLatin1Char('W')), QString(40, QLatin1Char('W'))}});
    frame.fillListPane(&view, 0);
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

}  // namespace
