#include "modules/Notes/attachments/picture_jpeg.h"

#include "core/image/gd_codec.h"
#include "core/image/image_type.h"

#include <gd.h>

namespace notes {

namespace {

// Far above any camera's picture; a size typed beyond it is refused rather
// than taking gigabytes.
constexpr qint64 kMostJpegPixels = 100'000'000;

}  // namespace

QByteArray jpegOfPicture(const QByteArray& picture, int width, int height)
{
    const ht::GdImage source = ht::gdDecode(picture, imageTypeOf(picture));
    if (!source)
        return QByteArray();
    if (width <= 0 || height <= 0)
        return ht::gdEncode(source.get(), QStringLiteral("jpg"));
    if (qint64(width) * height > kMostJpegPixels)
        return QByteArray();
    const ht::GdImage sized(gdImageCreateTrueColor(width, height));
    if (!sized)
        return QByteArray();
    gdImageCopyResampled(sized.get(), source.get(), 0, 0, 0, 0, width, height, gdImageSX(source.get()),
                         gdImageSY(source.get()));
    return ht::gdEncode(sized.get(), QStringLiteral("jpg"));
}

}  // namespace notes
