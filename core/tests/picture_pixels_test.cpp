/*
 * Encodes small pictures in memory and checks what ht::decodePixels makes of them: a size, three
 * colour bytes per pixel and one opacity byte per pixel, with the opacity left empty for an opaque
 * picture and no result for bytes that are no picture.
 */
#include "core/image/picture_pixels.h"
#include "tests/support/test_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(PicturePixelsTest, OpaquePictureHasNoMask)
{
    const auto pixels = ht::decodePixels(ht::test::pngBytes(3, 2, QColor(10, 20, 30)));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 3);
    EXPECT_EQ(pixels->height, 2);
    // 3 x 2 pixels give 18 bytes, so rows of 9 bytes must follow each other without padding.
    EXPECT_EQ(pixels->rgb, QByteArray("\x0A\x14\x1E").repeated(6));
    EXPECT_TRUE(pixels->opacity.isEmpty());
}

TEST(PicturePixelsTest, TransparencyBecomesOpacity)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 255, 0));
    const auto pixels = ht::decodePixels(png(image));
    ASSERT_TRUE(pixels);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(pixels->rgb.left(3), QByteArray("\xFF\x00\x00", 3));
    EXPECT_EQ(pixels->opacity, QByteArray("\xFF\x00", 2));
}

TEST(PicturePixelsTest, NoPictureDecodesToNothing)
{
    EXPECT_FALSE(ht::decodePixels(QByteArray()));
    EXPECT_FALSE(ht::decodePixels("not a picture at all"));
}

}  // namespace
