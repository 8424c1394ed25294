#include "controls/list_view_styles.h"
#include "tests/support/cell_tip.h"

#include <QImage>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(QString(), cellTip(&list, 0, 1));
    EXPECT_EQ(QStringLiteral("its own tip"), cellTip(&list, 1, 0));
    EXPECT_EQ(QStringLiteral("101-Birch Hall Terrace"), cellTip(&list, 0, 0));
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
