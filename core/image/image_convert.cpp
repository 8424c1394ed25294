/*
 * Picture files pass through memory here: decodeFile reads and decodes the source, then the result
 * is encoded and written out. The source is closed again before a destination is opened, so both
 * paths may name the same file. The format used for decoding comes from the file's first bytes,
 * not from its name.
 */
#include "core/image/image_convert.h"

#include "core/image/gd_codec.h"
#include "core/image/image_type.h"

#include <gd.h>

namespace {

// Sets `format` even when decoding fails. "unavail" and "tif" have no reader in gdDecode and so
// end as null.
ht::GdImage decodeFile(const QString& path, QString* format)
{
    *format = imageType(path);
    QByteArray data;
    if (!ht::readWholeFile(path, &data))
        return nullptr;
    return ht::gdDecode(data, *format);
}

}  // namespace

extern "C" bool ConvertImage(QString source, QString destination, QString format)
{
    QString sourceFormat;
    ht::GdImage image = decodeFile(source, &sourceFormat);
    if (!image)
        return false;
    const QByteArray encoded = ht::gdEncode(image.get(), format);
    // The write stands left of && so that it runs even with no bytes: an existing destination is
    // then truncated and the result is false.
    return ht::writeWholeFile(destination, encoded) && !encoded.isEmpty();
}

extern "C" bool ResizeImageHeight(QString source, QString destination, double height, double width)
{
    QString format;
    ht::GdImage image = decodeFile(source, &format);
    if (!image)
        return false;
    const int w = gdImageSX(image.get());
    const int h = gdImageSY(image.get());
    // A single dimension never enlarges the picture.
    if ((width == 0 && height > h) || (height == 0 && width > w)) {
        // Setting both values skips the proportional step below: an 800x600 source asked for
        // height 900 and width 0 stays 800x600.
        height = h;
        width = w;
    }
    // An 800x600 source with width 400 and height 0 gets height 600 * 400 / 800 = 300. The doubles
    // keep the fraction until the cut to int.
    if (height == 0)
        height = h * width / w;
    else if (width == 0)
        width = w * height / h;
    const int newWidth = int(width);
    const int newHeight = int(height);
    // Catches a request of 0 by 0, and flat pictures: 1000x2 at width 100 gives height 0.2, which
    // is cut to 0.
    if (newWidth < 1 || newHeight < 1)
        return false;

    ht::GdImage scaled(gdImageCreateTrueColor(newWidth, newHeight));
    if (!scaled)
        return false;
    gdImageCopyResized(scaled.get(), image.get(), 0, 0, 0, 0, newWidth, newHeight, w, h);
    // The source decoded by this `format`, so gdEncode has a branch for it.
    const QByteArray encoded = ht::gdEncode(scaled.get(), format);
    return ht::writeWholeFile(destination, encoded) && !encoded.isEmpty();
}

extern "C" bool ResizeImageScale(QString source, QString)
{
    QString format;
    return decodeFile(source, &format) != nullptr;
}

bool imageSize(const QString& path, int* width, int* height)
{
    QString format;
    ht::GdImage image = decodeFile(path, &format);
    if (!image)
        return false;
    *width = gdImageSX(image.get());
    *height = gdImageSY(image.get());
    return true;
}
