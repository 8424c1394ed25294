#pragma once
// The format of a picture file by its first bytes: "png", "jpg", "gif",
// "bmp" (libgd's wireless bitmap), "tif", or "unavail" for anything else and
// for a file that cannot be read or is shorter than 8 bytes.

#include <QByteArray>
#include <QString>

extern "C" QString imageType(QString path);

// The same, of a picture's first bytes (or all of them).
QString imageTypeOf(const QByteArray& head);
