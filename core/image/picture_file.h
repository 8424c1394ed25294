#pragma once
// Stored picture bytes as a picture file of a given format in the run's
// temporary folder, where documents and printers find it by path.

#include <QByteArray>
#include <QString>

namespace ht {

// A new file "<prefix>XXXXXX<suffix>" holding the picture in `format` ("png",
// "jpg", ...); empty when there are no bytes, they are no picture, or no file
// could be made. Nothing else is left behind.
QString convertedPictureFile(const QByteArray& bytes, const QString& prefix, const QString& suffix,
                             const QString& format);

}  // namespace ht
