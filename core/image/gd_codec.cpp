/*
 * Turns encoded picture bytes into a libgd image and back, picking the libgd routine by format
 * name, and moves whole files between disk and memory. A decoded image is owned by its GdImage,
 * whose deleter destroys it, while encoding only borrows the image and returns bytes of its own.
 * Failure shows as null, an empty array or false.
 */
#include "core/image/gd_codec.h"

#include <QFile>

#include <gd.h>

namespace ht {

void GdImageDeleter::operator()(gdImageStruct* image) const { gdImageDestroy(image); }

GdImage gdDecode(const QByteArray& data, const QString& format)
{
    if (data.isEmpty())
        return nullptr;
    // libgd's readers take a non-const pointer to memory they only read, so the cast spares a
    // copy.
    void* bytes = const_cast<char*>(data.constData());
    const int size = int(data.size());
    if (format == QLatin1String("png"))
        return GdImage(gdImageCreateFromPngPtr(size, bytes));
    if (format == QLatin1String("jpg"))
        return GdImage(gdImageCreateFromJpegPtr(size, bytes));
    if (format == QLatin1String("gif"))
        return GdImage(gdImageCreateFromGifPtr(size, bytes));
    if (format == QLatin1String("bmp"))
        return GdImage(gdImageCreateFromWBMPPtr(size, bytes));
    return nullptr;
}

QByteArray gdEncode(gdImageStruct* image, const QString& format)
{
    int size = 0;
    void* encoded = nullptr;
    if (format == QLatin1String("jpg"))
        encoded = gdImageJpegPtr(image, &size, 75);
    else if (format == QLatin1String("gif"))
        encoded = gdImageGifPtr(image, &size);
    else if (format == QLatin1String("png"))
        encoded = gdImagePngPtr(image, &size);
    else if (format == QLatin1String("bmp"))
        encoded = gdImageWBMPPtr(image, &size, gdImageColorAllocate(image, 0, 0, 0));
    if (!encoded)
        return QByteArray();
    QByteArray out(static_cast<const char*>(encoded), size);
    // The buffer came from libgd's allocator, so gdFree must release it, and only after the
    // QByteArray has copied it.
    gdFree(encoded);
    return out;
}

bool readWholeFile(const QString& path, QByteArray* data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *data = file.readAll();
    // readAll has no failure result: a read that breaks off midway leaves partial bytes in `data`
    // and shows only here.
    return file.error() == QFile::NoError;
}

bool writeWholeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(data) == data.size();
    // Closing flushes what is still buffered, so a full disk may show only now; hence error() is
    // asked afterwards.
    file.close();
    return written && file.error() == QFile::NoError;
}

}  // namespace ht
