#pragma once
// Pictures taken from a camera or scanner as the JPEG files they are stored as.

#include <QByteArray>

namespace notes {

// The picture (PNG, JPEG, GIF or bitmap bytes) as JPEG: stretched to exactly
// `width` x `height` (smoothly; the proportions are not kept), or at its own
// size when either is 0 or less. Empty when the bytes are no picture or the
// size asked is more than 100 million pixels.
QByteArray jpegOfPicture(const QByteArray& picture, int width, int height);

}  // namespace notes
