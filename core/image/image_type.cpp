/*
 * Tells a picture's format from its leading bytes alone; the file's name plays no part. imageType
 * reads up to 10 bytes and leaves the decision to imageTypeOf.
 */
#include "core/image/image_type.h"

#include <QFile>

extern "C" QString imageType(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unavail");
    return imageTypeOf(file.read(10));
}

QString imageTypeOf(const QByteArray& head)
{
    // Also guards the indexed reads below against short input.
    if (head.size() < 8)
        return QStringLiteral("unavail");
    // char may be signed, in which case 0xFF would read as -1 and never match; the cast prevents
    // that.
    const auto b = [&](int i) { return quint8(head[i]); };
    if (b(0) == 0xFF && b(1) == 0xD8 && b(2) == 0xFF)
        return QStringLiteral("jpg");
    if (head.startsWith("GIF8"))
        return QStringLiteral("gif");
    if (b(0) == 0x42 && b(1) == 0xFD)
        return QStringLiteral("bmp");
    if (b(0) == 0x89 && b(1) == 0x50)
        return QStringLiteral("png");
    if (head.startsWith("II") || head.startsWith("MM"))
        return QStringLiteral("tif");
    return QStringLiteral("unavail");
}
