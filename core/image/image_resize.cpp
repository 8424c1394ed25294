/*
 * Scales by copying one source pixel, chosen by integer ratio, into each destination pixel. A
 * dimension of 0 is first worked out from the other, and an unchanged size is served from the
 * stream instead. The scaled picture grows in a local image and is assigned last, so source and
 * destination may be the same object.
 */
#include "core/image/image_resize.h"

#include <QImage>

#include <cstring>

extern "C" bool ResizeImage(const QImage* source, QImage* destination, int width, int height, const QByteArray& stream)
{
    if ((width == 0 && height == 0) || !source || !destination || source->isNull())
        return false;
    const int sw = source->width();
    const int sh = source->height();
    // A 200x100 source at height 50 gets width 200 * 50 / 100 = 100; fractions are cut off.
    if (width == 0)
        width = int(float(sw) * float(height) / float(sh));
    else if (height == 0)
        height = int(float(sh) * float(width) / float(sw));
    if (width < 1 || height < 1)
        return false;

    if (width == sw && height == sh)
        return destination->loadFromData(stream);

    QImage out(width, height, source->format());
    if (out.isNull())
        return false;
    // Indexed pixels are copied as indexes, so they need the source's colour table to mean the
    // same colours.
    if (source->colorCount() > 0)
        out.setColorTable(source->colorTable());
    const int depth = source->depth();
    for (int y = 0; y < height; ++y) {
        // The 64-bit product cannot overflow, and y < height keeps sy below sh: row 39 of 40 from
        // 100 rows reads row 97.
        const int sy = int(qint64(y) * sh / height);
        for (int x = 0; x < width; ++x) {
            const int sx = int(qint64(x) * sw / width);
            if (depth >= 8) {
                const int bytes = depth / 8;
                std::memcpy(out.scanLine(y) + x * bytes, source->constScanLine(sy) + sx * bytes, size_t(bytes));
            } else {
                // Below 8 bits several pixels share a byte, so they are set one by one by index.
                out.setPixel(x, y, uint(source->pixelIndex(sx, sy)));
            }
        }
    }
    *destination = out;
    return true;
}
