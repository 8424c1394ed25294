/*
 * Checks how pictures are recognised, converted and resized, both as files and in memory. The
 * fixture writes good, foreign and damaged files into a temporary folder, and the tests pass their
 * paths to the functions and then read the results back with Qt. Two of its pictures come from
 * ConvertImage itself, so a broken converter stops the tests in the fixture before their bodies
 * run. The red and blue halves show whether the content survived, while the tests in memory
 * compare exact pixels.
 */
#include "core/image/image_convert.h"
#include "core/image/image_resize.h"
#include "core/image/image_type.h"
#include "tests/support/test_picture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Pictures of every kind, made for each test: a 40 x 20 picture, red on the
// left half and blue on the right, with a transparent top-left corner in the
// PNG.
class ImageTest : public ::testing::Test {
protected:
    // GoogleTest skips the test body after a fatal failure here, so the tests can count on these
    // files. The order matters: picture.png has to be saved before the two conversions that read
    // it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage picture(40, 20, QImage::Format_ARGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, x < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
        ASSERT_TRUE(picture.save(path("picture.png"), "PNG"));
        // JPEG cannot store alpha, so the picture is made opaque first. The high quality keeps the
        // colours within the tolerance of near().
        ASSERT_TRUE(picture.convertToFormat(QImage::Format_RGB32).save(path("picture.jpg"), "JPG", 95));
        ASSERT_TRUE(picture.save(path("windows.bmp"), "BMP"));
        // Qt reads GIF but has no writer for it, so this file has to come from ConvertImage.
        ASSERT_TRUE(ConvertImage(path("picture.png"), path("picture.gif"), QStringLiteral("gif")));
        ASSERT_TRUE(ConvertImage(path("picture.png"), path("picture.wbmp"), QStringLiteral("bmp")));
        // The lengths are given because the literals hold zero bytes, at which a QByteArray made
        // from the pointer alone would end. The two TIFF files are just a header without a
        // picture: enough to tell the type, but nothing to decode.
        write("intel.tif", QByteArray("II*\0\x08\0\0\0\0\0", 10));
        write("motorola.tif", QByteArray("MM\0*\0\0\0\x08\0\0", 10));
        write("wireless.bmp", QByteArray("\x42\xFD\0\0\0\0\0\0\0\0", 10));
        // A PNG signature has eight bytes and this file holds the first seven, so it must not
        // count as a PNG.
        write("short.png", QByteArray("\x89PNG\r\n\x1a", 7));
        write("text.txt", "just some text in a file");
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A failed ASSERT leaves only this helper, not its caller. The file is flushed and closed when
    // f goes out of scope.
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a missing result shows up as a failed
    // comparison in the test.
    QByteArray read(const char* name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // JPEG is lossy, so each channel may be off by up to 39. Red and blue differ by 255 in two
    // channels and cannot be mistaken for each other.
    static bool near(QRgb a, QRgb b)
    {
        return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
    }
    // Red on the left, blue on the right, as the fixture.
    static void expectHalves(const QImage& image)
    {
        // A picture that did not load stops the check here, before pixels are read from it.
        ASSERT_FALSE(image.isNull());
        // The samples are taken at a quarter and three quarters of the width, away from the seam
        // where compression blends the colours: in a picture 40 wide, columns 10 and 30 with the
        // seam at 20.
        const int y = image.height() / 2;
        EXPECT_TRUE(near(qRgb(255, 0, 0), image.pixel(image.width() / 4, y)));
        EXPECT_TRUE(near(qRgb(0, 0, 255), image.pixel(image.width() * 3 / 4, y)));
    }

    // Removes the folder with its files when the fixture object goes. GoogleTest makes a new
    // object for each test, so no test sees the files of another.
    QTemporaryDir dir;
};

// The content decides, not the extension: two files named .bmp get different answers. What is
// unknown, too short or missing gives "unavail", and so does the folder itself in the last check.
TEST_F(ImageTest, TypeIsToldByTheFirstBytes)
{
    const std::pair<const char*, const char*>
        cases
            [] =
                {
                    {"picture.png", "png"},      {"picture.jpg", "jpg"},  {"picture.gif", "gif"},
                    {"intel.tif", "tif"},        {"motorola.tif", "tif"}, {"wireless.bmp", "bmp"},
                    {"windows.bmp", "unavail"},   // "BM" is not the wireless bitmap
                    {"picture.wbmp", "unavail"},  // what libgd writes begins with zeros
                    {"short.png", "unavail"},    {"text.txt", "unavail"}, {"missing.png", "unavail"},
                };
    for (const auto& [file, type] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(QString::fromLatin1(type), imageType(path(file)));
    }
    EXPECT_EQ(QStringLiteral("unavail"), imageType(dir.path()));
}

TEST_F(ImageTest, ConvertWritesTheRequestedFormat)
{
    struct Case {
        const char* source;
        const char* format;
        const char* signature;
        const char* qtFormat;
    };
    const Case cases[] = {
        {"picture.png", "jpg", "\xFF\xD8\xFF", "JPG"}, {"picture.png", "gif", "GIF8", "GIF"},
        {"picture.png", "png", "\x89PNG", "PNG"},      {"picture.jpg", "png", "\x89PNG", "PNG"},
        {"picture.gif", "jpg", "\xFF\xD8\xFF", "JPG"}, {"picture.gif", "png", "\x89PNG", "PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.format);
        const QString out = path("out");
        // Without this a file left by the case before could pass for the result of this one.
        QFile::remove(out);
        ASSERT_TRUE(ConvertImage(path(c.source), out, QString::fromLatin1(c.format)));
        // The signature is compared directly, so the check does not rest on imageType alone, which
        // the next line tests against the same file.
        EXPECT_TRUE(read("out").startsWith(c.signature));
        EXPECT_EQ(QString::fromLatin1(c.format), imageType(out));
        QImage image;
        // The output has no extension, so the expected format is named for the reader.
        ASSERT_TRUE(image.load(out, c.qtFormat));
        EXPECT_EQ(QSize(40, 20), image.size());
        expectHalves(image);
    }

    // JPEG has no transparency: the transparent corner comes out opaque.
    ASSERT_TRUE(ConvertImage(path("picture.png"), path("flat.jpg"), QStringLiteral("jpg")));
    QImage flat(path("flat.jpg"), "JPG");
    EXPECT_FALSE(flat.hasAlphaChannel());
    EXPECT_EQ(255, qAlpha(flat.pixel(0, 0)));
}

TEST_F(ImageTest, ConvertToWirelessBitmapMarksBlackAsForeground)
{
    QImage picture(8, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The leftmost pixel is the highest bit of its byte. Black at the left of row 0 gives 0111
    // 1111, or 0x7F, and black at the right of row 1 gives 1111 1110, or 0xFE. A width of 8 fills
    // one byte exactly, so no padding bits come into it.
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(7, 1, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(path("bw.png"), "PNG"));
    ASSERT_TRUE(ConvertImage(path("bw.png"), path("bw.wbmp"), QStringLiteral("bmp")));
    // Type 0, fixed header 0, width 8, height 2, then a byte per row: white
    // pixels are set bits, the black foreground clear ones.
    const QByteArray wbmp = read("bw.wbmp");
    ASSERT_EQ(6, wbmp.size());
    EXPECT_EQ(QByteArray("\0\0\x08\x02\x7F\xFE", 6), wbmp);
}

// Shows the order of work in ConvertImage: the source is decoded before the destination is
// created, and the format is looked at after that. A bad source therefore leaves no file, a bad
// format an empty one. Format names are case-sensitive, as "PNG" fails where "png" works.
TEST_F(ImageTest, ConvertFailsWithoutDecodableSource)
{
    // Nothing decodes these: no destination is made.
    for (const char* source :
         {"intel.tif", "windows.bmp", "wireless.bmp", "picture.wbmp", "short.png", "text.txt", "missing.png"}) {
        SCOPED_TRACE(source);
        const QString out = path("none.png");
        EXPECT_FALSE(ConvertImage(path(source), out, QStringLiteral("png")));
        EXPECT_FALSE(QFile::exists(out));
    }
    // A format without an encoder leaves an empty destination.
    for (const char* format : {"tif", "bmp2", "PNG", ""}) {
        SCOPED_TRACE(format);
        const QString out = path("empty.out");
        EXPECT_FALSE(ConvertImage(path("picture.png"), out, QString::fromLatin1(format)));
        EXPECT_TRUE(QFile::exists(out));
        EXPECT_EQ(0, QFile(out).size());
    }
    // The source and the format are good here; the destination cannot be opened because its folder
    // does not exist.
    EXPECT_FALSE(ConvertImage(path("picture.png"), path("no/such/folder/x.png"), QStringLiteral("png")));
}

// The height comes before the width in the call, and a side of 0 is worked out from the other.
// With height 7 the width is 40 * 7 / 20 = 14; with width 15 the height is 7.5, cut to 7. With
// height 10.9 the width is 21.8, cut to 21, so it is worked out before the height loses its
// fraction; from 10 it would be 20.
TEST_F(ImageTest, ResizeHeightKeepsProportionsAndNeverEnlargesOneSide)
{
    struct Case {
        double height;
        double width;
        QSize size;
    };
    const Case cases[] = {
        {10, 0, QSize(20, 10)},   {0, 20, QSize(20, 10)},   // half of one side halves the other
        {40, 0, QSize(40, 20)},   {0, 80, QSize(40, 20)},   // one side larger: own size
        {30, 30, QSize(30, 30)},  {40, 80, QSize(80, 40)},  // both given: used as they are
        {7, 0, QSize(14, 7)},     {0, 15, QSize(15, 7)},    // fractions dropped
        {10.9, 0, QSize(21, 10)},
    };
    for (const char* source : {"picture.png", "picture.jpg", "picture.gif"}) {
        const QString type = imageType(path(source));
        for (const Case& c : cases) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2x%3").arg(QLatin1String(source)).arg(c.width).arg(c.height).toStdString());
            const QString out = path("resized");
            QFile::remove(out);
            ASSERT_TRUE(ResizeImageHeight(path(source), out, c.height, c.width));
            // The destination keeps the type of the source, although its name carries no
            // extension.
            EXPECT_EQ(type, imageType(out));
            QImage image(out, type.toUpper().toLatin1().constData());
            EXPECT_EQ(c.size, image.size());
            expectHalves(image);
        }
    }
}

// A type that imageType knows is not enough, as the TIFF header shows: the source must also
// decode. A height of 0.5 gives a width of 1 but is itself cut to 0, so there is no size to make.
// A refused call must leave no file behind.
TEST_F(ImageTest, ResizeHeightFailsWithoutPictureOrSize)
{
    struct Case {
        const char* source;
        double height;
        double width;
    };
    const Case cases[] = {
        {"intel.tif", 10, 0},   {"windows.bmp", 10, 0}, {"wireless.bmp", 10, 0}, {"text.txt", 10, 0},
        {"missing.png", 10, 0}, {"picture.png", 0, 0},  {"picture.png", -5, 0},  {"picture.png", 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.height));
        const QString out = path("none.out");
        EXPECT_FALSE(ResizeImageHeight(path(c.source), out, c.height, c.width));
        EXPECT_FALSE(QFile::exists(out));
    }
}

// The second path is never written, not even when the answer is true; the last check holds this
// after both successful calls.
TEST_F(ImageTest, ResizeScaleOnlyTellsWhetherTheSourceDecodes)
{
    EXPECT_TRUE(ResizeImageScale(path("picture.png"), path("x.png")));
    EXPECT_TRUE(ResizeImageScale(path("picture.gif"), path("x.png")));
    EXPECT_FALSE(ResizeImageScale(path("intel.tif"), path("x.png")));
    EXPECT_FALSE(ResizeImageScale(path("missing.png"), path("x.png")));
    EXPECT_FALSE(QFile::exists(path("x.png")));
}

// ResizeImage picks source column x * 7 / width and row y * 5 / height in whole numbers. At width
// 3 these are columns 0, 2 and 4; at width 14 each column appears twice. A missing side follows
// the other: height 2 gives a width of 7 * 2 / 5 = 2.8, cut to 2. Unlike ResizeImageHeight, one
// side alone may enlarge the picture.
TEST_F(ImageTest, ResizeInMemoryTakesNearestPixels)
{
    // Every pixel different, so that any other sampling shows.
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8, QImage::Format_Mono}) {
        SCOPED_TRACE(int(format));
        QImage source(7, 5, QImage::Format_RGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                source.setPixel(x, y, qRgb(x * 30, y * 50, (x + y) % 2 ? 255 : 0));
        // The expected pixels are read from the converted picture, since a format such as Mono
        // cannot keep the original colours. The destination has to stay in this same format.
        source = source.convertToFormat(format);

        struct Case {
            int width;
            int height;
            QSize size;
        };
        for (const Case& c : {Case{3, 2, QSize(3, 2)}, Case{14, 0, QSize(14, 10)}, Case{0, 2, QSize(2, 2)},
                              Case{20, 13, QSize(20, 13)}}) {
            QImage destination;
            // The stream may be empty here because the size changes; it is needed only when the
            // picture keeps its own size.
            ASSERT_TRUE(ResizeImage(&source, &destination, c.width, c.height, QByteArray()));
            ASSERT_EQ(c.size, destination.size());
            EXPECT_EQ(source.format(), destination.format());
            for (int y = 0; y < destination.height(); ++y)
                for (int x = 0; x < destination.width(); ++x)
                    ASSERT_EQ(source.pixel(x * 7 / destination.width(), y * 5 / destination.height()),
                              destination.pixel(x, y))
                        << x << "," << y;
        }
    }
}

TEST_F(ImageTest, ResizeInMemoryAtOwnSizeLoadsTheStream)
{
    QImage source(path("picture.png"));
    ASSERT_EQ(QSize(40, 20), source.size());
    // The stream holds the picture as it was loaded; here a green one tells
    // it apart from the source.
    const QByteArray stream = ht::test::pngBytes(40, 20, Qt::green);

    // A single side counts as the own size too, once the other is worked out: width 40 gives
    // height 20, and the reverse.
    for (const auto& [w, h] : {std::pair{40, 20}, std::pair{40, 0}, std::pair{0, 20}}) {
        QImage destination;
        ASSERT_TRUE(ResizeImage(&source, &destination, w, h, stream));
        EXPECT_EQ(QSize(40, 20), destination.size());
        // Setting the alpha bits leaves just the colour to be compared, whatever alpha the loaded
        // format reports.
        EXPECT_EQ(qRgb(0, 255, 0), destination.pixel(10, 10) | 0xFF000000);
    }
    QImage destination;
    // A stream that does not decode makes the call fail; the source is not used in its place.
    EXPECT_FALSE(ResizeImage(&source, &destination, 40, 20, QByteArray("not a picture")));
}

TEST_F(ImageTest, ResizeInMemoryRefusesNothingToDo)
{
    QImage source(path("picture.png"));
    QImage destination;
    EXPECT_FALSE(ResizeImage(&source, &destination, 0, 0, QByteArray()));
    EXPECT_FALSE(ResizeImage(nullptr, &destination, 10, 10, QByteArray()));
    EXPECT_FALSE(ResizeImage(&source, nullptr, 10, 10, QByteArray()));
    const QImage empty;
    EXPECT_FALSE(ResizeImage(&empty, &destination, 10, 10, QByteArray()));
    EXPECT_FALSE(ResizeImage(&source, &destination, -4, 0, QByteArray()));
    // The height would be 20 * 1 / 40 = 0.5, cut to 0.
    EXPECT_FALSE(ResizeImage(&source, &destination, 1, 0, QByteArray()));  // height comes to 0
    // The same destination went through the calls above, so this shows that none of the refusals
    // put a picture into it.
    EXPECT_TRUE(destination.isNull());
}

}  // namespace
