#pragma once
// A picture's pixels as a PDF image takes them: 8-bit RGB samples and, when
// any pixel is not fully opaque, an 8-bit opacity per pixel (a soft mask).

#include <QByteArray>
#include <optional>

namespace ht {

struct PicturePixels {
    int width = 0;
    int height = 0;
    QByteArray rgb;      // width * height * 3 bytes, rows from the top
    QByteArray opacity;  // width * height bytes (255 opaque), or empty when all are opaque
};

// The picture in `bytes` (png, jpg, gif or bmp as imageType names them),
// decoded with libgd; none when it does not decode.
std::optional<PicturePixels> decodePixels(const QByteArray& bytes);

}  // namespace ht
