#pragma once
// libgd decoding and encoding of whole pictures held in memory, by the
// format names of imageType.

#include <QByteArray>
#include <QString>
#include <memory>

struct gdImageStruct;

namespace ht {

struct GdImageDeleter {
    void operator()(gdImageStruct* image) const;
};
using GdImage = std::unique_ptr<gdImageStruct, GdImageDeleter>;

// The picture decoded with the reader of `format` ("png", "jpg", "gif",
// "bmp"); null for any other format or data the reader refuses.
GdImage gdDecode(const QByteArray& data, const QString& format);

// The picture encoded as `format`: JPEG at quality 75, GIF, PNG, or a
// wireless bitmap with black as the foreground. Empty for any other format.
QByteArray gdEncode(gdImageStruct* image, const QString& format);

// The whole file, or nothing when it cannot be read.
bool readWholeFile(const QString& path, QByteArray* data);

// Creates or truncates the file and writes the bytes; true when all went.
bool writeWholeFile(const QString& path, const QByteArray& data);

}  // namespace ht
