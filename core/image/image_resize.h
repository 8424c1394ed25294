#pragma once
// Resizing a picture in memory for showing it.

#include <QByteArray>

class QImage;

// Makes `destination` a copy of `source` at `width` x `height` (nearest
// neighbour, same pixel format); a dimension of 0 keeps the proportions. At
// the source's own size the destination is loaded from `stream`, the picture
// as it was loaded. False when both dimensions are 0, a picture is missing or
// empty, the size comes to nothing, or the stream does not load.
extern "C" bool ResizeImage(const QImage* source, QImage* destination, int width, int height, const QByteArray& stream);
