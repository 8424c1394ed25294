/*
 * Checks when a CComboBoxSuper gets a fixed height. In an ht::Dialog it is sized from the dialog's
 * font, while on a sheet's page or outside a dialog its minimum and maximum heights stay apart.
 */
#include "controls/combo_box_super.h"
#include "platform/dialog.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(DialogComboHeight, OwnerDrawnCombosTakeTheHeightOfTheDialogsTextOthersKeepTheirs)
{
    ht::Dialog dialog;
    QFont font = dialog.font();
    // Larger than the default, so a height worked out from any other font would not match.
    font.setPointSize(font.pointSize() + 9);
    dialog.setFont(font);
    auto* layout = new QVBoxLayout(&dialog);
    auto* super = new CComboBoxSuper(&dialog);
    auto* plain = new QComboBox(&dialog);
    layout->addWidget(super);
    layout->addWidget(plain);
    // Taken before show(), so the later comparison shows that opening the dialog leaves a plain
    // box alone.
    const int plainBefore = plain->sizeHint().height();
    dialog.show();

    const int frame = super->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, super);
    const int text = QFontMetrics(dialog.font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
    // With text 20 high and a frame of 3, the box is 20 + 2 + 6 = 28.
    EXPECT_EQ(text + 2 + 2 * frame, super->height());
    EXPECT_EQ(super->height(), super->maximumHeight());
    EXPECT_EQ(plainBefore, plain->sizeHint().height());
    EXPECT_NE(plain->minimumHeight(), plain->maximumHeight());

    // A combo box outside a dialog keeps the style's height.
    CComboBoxSuper alone;
    EXPECT_NE(alone.minimumHeight(), alone.maximumHeight());
}

TEST(DialogComboHeight, ThePagesOfASheetKeepTheStylesHeight)
{
    ht::Dialog sheet;
    auto* page = new QWidget(&sheet);
    ht::Dialog::applyLook(page, ht::Dialog::Look::Page);
    auto* onPage = new CComboBoxSuper(page);
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(page);
    sheet.show();
    EXPECT_NE(onPage->minimumHeight(), onPage->maximumHeight());
}

}  // namespace
