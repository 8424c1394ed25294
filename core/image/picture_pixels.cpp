/*
 * Decodes a picture with libgd and unpacks it row by row into separate colour and opacity arrays.
 * The format is detected from the same bytes that are decoded. Opacity is gathered for every
 * pixel, since the first translucent one may come late, and is dropped at the end if none was
 * found.
 */
#include "core/image/picture_pixels.h"

#include "core/image/gd_codec.h"
#include "core/image/image_type.h"

#include <gd.h>

namespace ht {

std::optional<PicturePixels> decodePixels(const QByteArray& bytes)
{
    const GdImage image = gdDecode(bytes, imageTypeOf(bytes));
    if (!image)
        return std::nullopt;
    PicturePixels pixels;
    pixels.width = gdImageSX(image.get());
    pixels.height = gdImageSY(image.get());
    if (pixels.width < 1 || pixels.height < 1)
        return std::nullopt;
    // Widened before multiplying, so a large picture's pixel count does not overflow int.
    const qsizetype count = qsizetype(pixels.width) * pixels.height;
    pixels.rgb.reserve(count * 3);
    QByteArray opacity;
    opacity.reserve(count);
    bool translucent = false;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            // Resolves palette entries to their colours, so palette and true colour images are
            // read alike.
            const int colour = gdImageGetTrueColorPixel(image.get(), x, y);
            pixels.rgb.append(char(gdTrueColorGetRed(colour)));
            pixels.rgb.append(char(gdTrueColorGetGreen(colour)));
            pixels.rgb.append(char(gdTrueColorGetBlue(colour)));
            // libgd counts transparency from 0 (opaque) to 127.
            const int alpha = gdTrueColorGetAlpha(colour);
            translucent = translucent || alpha != gdAlphaOpaque;
            // Turns the scale round and stretches it: alpha 0 gives 255, 64 gives 63 * 255 / 127 =
            // 126, and 127 gives 0.
            opacity.append(char((gdAlphaMax - alpha) * 255 / gdAlphaMax));
        }
    }
    if (translucent)
        pixels.opacity = opacity;
    return pixels;
}

}  // namespace ht
