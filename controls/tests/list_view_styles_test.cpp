#include "controls/list_view_styles.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The tip the list shows when the mouse rests on the cell at `row`, `column`.
QString tipOver(QTreeWidget& list, int row, int column)
{
    const QPoint at = list.visualRect(list.model()->index(row, column)).center();
    QHelpEvent event(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void fill(QTreeWidget& list)
{
    list.setColumnCount(2);
    list.setRootIsDecorated(false);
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
    QToolTip::hideText();
    EXPECT_EQ(QString(), tipOver(list, 0, 1));
    EXPECT_EQ(QStringLiteral("its own tip"), tipOver(list, 1, 0));
    EXPECT_EQ(QStringLiteral("101-Birch Hall Terrace"), tipOver(list, 0, 0));
    QToolTip::hideText();
}

TEST(ListViewStyles, GridLinesEdgeEveryCell)
{
    for (const bool styled : {false, true}) {
        SCOPED_TRACE(styled ? "styled" : "plain");
        QTreeWidget list;
        fill(list);
        if (styled)
            ht::showGridLinesAndInfoTips(&list);
        const QImage shot = list.viewport()->grab().toImage();
        const QRect cell = list.visualRect(list.model()->index(0, 1));
        const QRgb line = list.palette().color(QPalette::Mid).rgb();
        EXPECT_EQ(styled, shot.pixel(cell.right(), cell.center().y()) == line);
        EXPECT_EQ(styled, shot.pixel(cell.center().x(), cell.bottom()) == line);
    }
}
