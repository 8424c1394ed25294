/*
 * Fills a small two-column list, applies one of three list styles to it, and checks what the user
 * would notice: the tip over a cell, the colour of a cell's edges, or the activation signal and
 * pointer shape. Each list is built afresh, because the styles change the view they are given. The
 * edge and click tests also run on an unstyled list, so a result that Qt gives by itself can't
 * pass for the style's work.
 */
#include "controls/list_view_styles.h"
#include "tests/support/cell_tip.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

void fill(QTreeWidget& list)
{
    list.setColumnCount(2);
    list.setRootIsDecorated(false);
    // Forty pixels cut off the address in column 0, while 200 leave "Lee" and "Park" whole, so
    // each row has one cut cell and one that fits.
    list.setColumnWidth(0, 40);
    list.setColumnWidth(1, 200);
    new QTreeWidgetItem(&list, {QStringLiteral("101-Birch Hall Terrace"), QStringLiteral("Lee")});
    auto* owned = new QTreeWidgetItem(&list, {QStringLiteral("102-Birch Hall Terrace"), QStringLiteral("Park")});
    owned->setToolTip(0, QStringLiteral("its own tip"));
    list.resize(300, 120);
    list.show();
}

}  // namespace

TEST(ListViewStyles, ACellTooNarrowForItsTextShowsItWholeInATip)
{
    QTreeWidget list;
    fill(list);
    ht::showGridLinesAndInfoTips(&list);
    EXPECT_EQ(QString(), cellTip(&list, 0, 1));
    EXPECT_EQ(QStringLiteral("its own tip"), cellTip(&list, 1, 0));
    EXPECT_EQ(QStringLiteral("101-Birch Hall Terrace"), cellTip(&list, 0, 0));

    // Grid lines alone give no tip of their own (once the last tip has gone).
    QTreeWidget lined;
    fill(lined);
    ht::showGridLines(&lined);
    // Tips are shared by the whole application, so one left from the first list would be read as
    // this list's.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    EXPECT_EQ(QString(), cellTip(&lined, 0, 0));
}

TEST(ListViewStyles, GridLinesEdgeEveryCell)
{
    const struct {
        const char* name;
        void (*style)(QAbstractItemView*);
    } looks[] = {{"plain", nullptr}, {"with tips", &ht::showGridLinesAndInfoTips}, {"lines only", &ht::showGridLines}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        const bool styled = look.style != nullptr;
        QTreeWidget list;
        fill(list);
        if (styled)
            look.style(&list);
        // The viewport is grabbed, not the list, because visualRect() answers in viewport
        // coordinates.
        const QImage shot = list.viewport()->grab().toImage();
        const QRect cell = list.visualRect(list.model()->index(0, 1));
        const QRgb line = list.palette().color(QPalette::Mid).rgb();
        // Comparing with the flag checks both ways: the line colour is there when styled and
        // absent when plain.
        EXPECT_EQ(styled, shot.pixel(cell.right(), cell.center().y()) == line);
        EXPECT_EQ(styled, shot.pixel(cell.center().x(), cell.bottom()) == line);
    }
}

// One click on an item activates it, where a plain view waits for a double click; the pointer over an item is a hand.
TEST(ListViewStyles, OneClickActivatesAnItem)
{
    for (const bool oneClick : {false, true}) {
        SCOPED_TRACE(oneClick ? "one click" : "plain");
        QTreeWidget list;
        fill(list);
        if (oneClick)
            ht::activateOnOneClick(&list);
        QSignalSpy activated(&list, &QTreeWidget::itemActivated);
        const QPoint centre = list.visualItemRect(list.topLevelItem(0)).center();
        QMouseEvent move(QEvent::MouseMove, centre, list.viewport()->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &move);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(oneClick ? 1 : 0, activated.count());
        EXPECT_EQ(oneClick, list.viewport()->cursor().shape() == Qt::PointingHandCursor);
    }
}
