/*
 * Paints a single-colour image and encodes it as PNG straight into a byte array through a QBuffer,
 * without a file on disk.
 */
#include "tests/support/test_picture.h"

#include <QBuffer>
#include <QImage>

namespace ht::test {

QByteArray pngBytes(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace ht::test
