/*
 * Checks a coloured label, a picture box and a titled group box through their getters and through
 * the pixels they paint. The picture tests feed in one-colour PNGs and sample the middle of the
 * grabbed widget, so a load counts only when it reaches the screen. The group box tests turn
 * theming off first, then compare the caption's place with font metrics and search the grabbed
 * image for palette colours. Each test builds its own controls, so their order does not matter.
 */
#include "controls/picture_ctrl.h"
#include "controls/static_font.h"
#include "controls/t_group_box.h"
#include "tests/support/test_picture.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QImage>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>

namespace {

QByteArray pngOf(const QColor& colour) { return ht::test::pngBytes(4, 4, colour); }

// grab() paints the widget into a pixmap, so nothing has to be shown on screen first.
QColor centreOf(QWidget& widget) { return widget.grab().toImage().pixelColor(widget.width() / 2, widget.height() / 2); }

TEST(FieldsStaticControls, StaticFontTakesItsColourAndPointFont)
{
    CStaticFont label;
    EXPECT_EQ(QColor(Qt::black), label.GetColor());
    label.SetColor(QColor(200, 0, 0));
    EXPECT_EQ(QColor(200, 0, 0), label.GetColor());
    EXPECT_EQ(QColor(200, 0, 0), label.palette().color(QPalette::WindowText));
    LOGFONT font;
    // The height counts in tenths of a point: 120 comes out as the 12 points expected below.
    font.lfHeight = 120;
    font.lfWeight = 700;
    font.lfItalic = true;
    label.SetLogFont(font);
    EXPECT_EQ(12, label.font().pointSize());
    EXPECT_TRUE(label.font().bold());
    EXPECT_TRUE(label.font().italic());
    // A weight of 0 leaves it to the font: the normal weight.
    font.lfWeight = 0;
    label.SetLogFont(font);
    EXPECT_EQ(QFont::Normal, label.font().weight());
}

TEST(FieldsStaticControls, PictureShowsStretchedAndFreesToTheBackground)
{
    CPictureCtrl picture;
    // At 40 by 30 the sampled pixel is (20, 15), well outside a 4 by 4 picture drawn unstretched
    // in the top left corner.
    picture.resize(40, 30);
    // Taken before the first load, so the check after FreeData needs no fixed background colour.
    const QColor empty = centreOf(picture);
    const QByteArray red = pngOf(Qt::red), blue = pngOf(Qt::blue);

    ASSERT_TRUE(picture.Load(reinterpret_cast<const uchar*>(red.constData()), uint(red.size())));
    EXPECT_TRUE(picture.IsLoaded());
    EXPECT_EQ(QColor(Qt::red), centreOf(picture));

    // A second picture replaces the first.
    QBuffer device;
    // QBuffer ignores setData while it is open, so the bytes go in before open.
    device.setData(blue);
    device.open(QIODevice::ReadOnly);
    device.seek(blue.size());  // read from the start whatever the position
    ASSERT_TRUE(picture.Load(&device));
    // The stream holds the encoded bytes of the latest load, not the decoded pixels.
    EXPECT_EQ(blue, picture.GetIStream());
    EXPECT_EQ(QColor(Qt::blue), centreOf(picture));

    picture.FreeData();
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_TRUE(picture.GetIStream().isEmpty());
    EXPECT_EQ(empty, centreOf(picture));
}

TEST(FieldsStaticControls, FailedPictureLoadsLeaveTheirReason)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngOf(Qt::green));
    file.close();

    CPictureCtrl picture;
    // Set before the loads and read again at the end: neither a good load nor a failed one may
    // change it.
    picture.SetData(7);
    // A good load comes first, so that the failure after it has a picture to clear.
    ASSERT_TRUE(picture.LoadFromFile(png));
    EXPECT_EQ(0, picture.LastError());
    EXPECT_FALSE(picture.LoadFromFile(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_EQ(ENOENT, picture.LastError());
    EXPECT_FALSE(picture.IsLoaded()) << "a failed load leaves the control empty";
    EXPECT_FALSE(picture.LoadFromStream(static_cast<QIODevice*>(nullptr)));
    // The null device's code replaces the ENOENT left by the missing file.
    EXPECT_EQ(CPictureCtrl::kInvalidAddress, picture.LastError());
    EXPECT_EQ(7, picture.GetData());
}

TEST(FieldsStaticControls, ClassicGroupBoxPlacesAndGreysItsCaption)
{
    CTGroupBox box(QStringLiteral("Connection Information"));
    box.setThemed(false);
    box.resize(300, 100);
    // Measured with a blank on each side, because the caption carries them and its rectangle
    // includes them.
    const int w = QFontMetrics(box.font()).horizontalAdvance(QStringLiteral(" Connection Information "));
    EXPECT_EQ(QStringLiteral(" Connection Information "), box.caption());
    EXPECT_EQ(6, box.captionRect().left());
    box.setAlignment(Qt::AlignRight);
    // QRect::right() is left + width - 1, so 299 here. With a caption 150 wide the left edge is
    // 299 - 6 - 150 = 143, and centred it is 149 / 2 = 74.
    EXPECT_EQ(box.rect().right() - 6 - w, box.captionRect().left());
    box.setAlignment(Qt::AlignHCenter);
    EXPECT_EQ((box.rect().right() - w) / 2, box.captionRect().left());

    // The caption's pixels: the text colour when enabled, the disabled colour when not.
    box.setAlignment(Qt::AlignLeft);
    // Grabs afresh on each call, so it sees the box as it is enabled at that moment. Smoothed text
    // also gives in-between shades, hence a set searched for the exact colour.
    auto captionColours = [&box] {
        const QImage image = box.grab().toImage();
        QSet<QRgb> colours;
        const QRect gap = box.captionRect();
        for (int x = gap.left(); x <= gap.right(); ++x)
            for (int y = gap.top(); y <= gap.bottom(); ++y)
                colours.insert(image.pixel(x, y));
        return colours;
    };
    const QRgb enabledText = box.palette().color(QPalette::Active, QPalette::WindowText).rgb();
    const QRgb disabledText = box.palette().color(QPalette::Disabled, QPalette::WindowText).rgb();
    // If the palette gave both states one colour, the checks below could not tell them apart.
    ASSERT_NE(enabledText, disabledText);
    EXPECT_TRUE(captionColours().contains(enabledText));
    box.setEnabled(false);
    EXPECT_TRUE(captionColours().contains(disabledText));
    EXPECT_FALSE(captionColours().contains(enabledText));

    // The frame's top line leaves the caption's gap open.
    const QImage image = box.grab().toImage();
    // The frame's top line runs through the middle of the caption's height. At x = 2 it is still
    // left of the caption, which starts at 6.
    const int y = box.captionRect().height() / 2;
    const QRgb shadow = box.palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(shadow, image.pixel(2, y));
    EXPECT_NE(shadow, image.pixel(box.captionRect().center().x(), y));

    // Without a title the gap is as wide as its two blanks.
    CTGroupBox untitled;
    untitled.setThemed(false);
    untitled.resize(300, 100);
    const QRect blanks = untitled.captionRect();
    EXPECT_EQ(QFontMetrics(untitled.font()).horizontalAdvance(QStringLiteral("  ")), blanks.width());
    const QImage open = untitled.grab().toImage();
    const int top = blanks.height() / 2;
    const QRgb line = untitled.palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(line, open.pixel(2, top));
    EXPECT_NE(line, open.pixel(blanks.center().x(), top));
    // Three pixels past the gap the line has to be there again.
    EXPECT_EQ(line, open.pixel(blanks.right() + 3, top));
}

// "&&" in a caption shows one "&": six of them draw three.
TEST(FieldsStaticControls, ClassicGroupBoxCaptionTakesAmpersandsAsMnemonics)
{
    CTGroupBox box(QStringLiteral("&&&&&&"));
    box.setThemed(false);
    box.resize(300, 100);
    const QImage image = box.grab().toImage();
    const QRect gap = box.captionRect();
    // The middle of the box holds neither frame nor caption, so its pixel gives the plain
    // background.
    const QRgb background = image.pixel(box.width() / 2, box.height() / 2);
    int inkEnd = -1;
    // Columns are walked from left to right, so inkEnd finishes as the rightmost one with ink.
    for (int x = gap.left(); x <= gap.right(); ++x)
        for (int y = gap.top(); y <= gap.bottom(); ++y)
            if (image.pixel(x, y) != background)
                inkEnd = x;
    // QFontMetrics measures each "&" literally, so " &&" is as wide as the leading blank and two
    // drawn signs. Ink must end beyond that and within three: two signs would fail the first
    // check, six the second.
    const QFontMetrics metrics(box.font());
    EXPECT_GT(inkEnd, gap.left() + metrics.horizontalAdvance(QStringLiteral(" &&")));
    EXPECT_LE(inkEnd, gap.left() + metrics.horizontalAdvance(QStringLiteral(" &&&")));
}

}  // namespace
