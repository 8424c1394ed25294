#pragma once
// A small picture of one colour as PNG bytes, as the tests store and read
// pictures (signatures, unit photos, documents).

#include <QByteArray>
#include <QColor>

namespace ht::test {

QByteArray pngBytes(int width, int height, const QColor& colour);

}  // namespace ht::test
