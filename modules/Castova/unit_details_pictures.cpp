/*
 * Turns a chosen file into a picture element, scaling large pictures through two temporary files
 * and falling back to the original path when a step fails.
 */
#include "modules/Castova/unit_details_pictures.h"

#include "core/image/image_convert.h"
#include "core/util/temp_file.h"

#include <QFile>
#include <QImageReader>

namespace castova {

QString newTempPicturePath(const QString& prefix)
{
    return ht::makeTempFile(prefix, QStringLiteral(".jpg")).path;
}

CUnitDetailsItem::Picture pictureForChosenFile(const QString& path)
{
    CUnitDetailsItem::Picture picture;
    picture.path = path;
    picture.changed = true;
    picture.deleted = false;
    picture.id = -1;
    // An unreadable picture gives an invalid size of -1 by -1, which fails both tests below and
    // keeps the chosen path.
    const QSize size = QImageReader(path).size();
    const int w = size.width();
    const int h = size.height();
    int width = 0;
    int height = 0;
    // The longer side becomes 640: 1600 by 1200 gives 640 by 480, and 600 by 1200 gives 320 by
    // 640. A square picture takes this first branch.
    if (w > kLargestPictureSide && w >= h) {
        width = kLargestPictureSide;
        height = h * kLargestPictureSide / w;
    } else if (h > kLargestPictureSide && h > w) {
        height = kLargestPictureSide;
        width = kLargestPictureSide * w / h;
    } else {
        return picture;
    }
    // The copy is scaled in the picture's own format, then stored as a JPEG.
    const QString scaled = newTempPicturePath();
    const QString jpeg = newTempPicturePath();
    const bool made = !scaled.isEmpty() && !jpeg.isEmpty() && ResizeImageHeight(path, scaled, height, width)
        && ConvertImage(scaled, jpeg, QStringLiteral("jpg"));
    // The intermediate file goes in either case; the JPEG stays on success because picture.path
    // refers to it.
    QFile::remove(scaled);
    if (made)
        picture.path = jpeg;
    else
        QFile::remove(jpeg);
    return picture;
}

}  // namespace castova
