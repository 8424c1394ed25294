#pragma once
// Converting picture files and writing smaller copies of them, with libgd.
// Format names are those of imageType; no message is ever shown.

#include <QString>

// Writes the source in `format` ("jpg" at quality 75, "gif", "png", "bmp").
// True when a non-empty file was written. A source that does not decode
// leaves no destination; a format without an encoder leaves an empty one.
extern "C" bool ConvertImage(QString source, QString destination, QString format);

// Writes a copy scaled to `width` x `height` in the source's own format; a
// dimension of 0 keeps the proportions, and a single dimension larger than
// the picture's keeps the picture's size. True when a non-empty file was
// written.
extern "C" bool ResizeImageHeight(QString source, QString destination, double height, double width);

// Whether the source decodes with the reader of its format. Writes nothing.
extern "C" bool ResizeImageScale(QString source, QString destination);

// The picture's width and height as libgd reads it; false when it does not decode.
bool imageSize(const QString& path, int* width, int* height);
