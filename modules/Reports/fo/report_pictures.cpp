/*
 * Turns stored picture bytes into PNG files for a report, with logos shrunk to fit 75 by 50
 * pixels; a logo that cannot be measured or resized has its file removed.
 */
#include "modules/Reports/fo/report_pictures.h"

#include "core/image/image_convert.h"
#include "core/image/picture_file.h"

#include <QFile>

namespace ht::reports {

QString reportPictureFile(const QByteArray& bytes, const QString& prefix)
{
    return convertedPictureFile(bytes, prefix, QStringLiteral(".png"), QStringLiteral("png"));
}

QSize logoSize(QSize picture)
{
    int width = picture.width();
    int height = picture.height();
    // A 300 by 300 logo becomes 75 by 75 here and 50 by 50 below, where the second step works on
    // the scaled width.
    if (width >= 76) {
        height = height * 75 / width;
        width = 75;
    }
    if (height >= 51) {
        width = width * 50 / height;
        height = 50;
    }
    return QSize(width, height);
}

QString reportLogoFile(const QByteArray& bytes)
{
    const QString png = reportPictureFile(bytes, QStringLiteral("logo"));
    if (png.isEmpty())
        return QString();
    int width = 0;
    int height = 0;
    const QSize drawn = imageSize(png, &width, &height) ? logoSize(QSize(width, height)) : QSize();
    // Also empty when rounding leaves no height: 2000 by 10 gives 10 * 75 / 2000 = 0.
    if (drawn.isEmpty()) {
        QFile::remove(png);
        return QString();
    }
    if (drawn != QSize(width, height) && !ResizeImageHeight(png, png, drawn.height(), drawn.width())) {
        QFile::remove(png);
        return QString();
    }
    return png;
}

}  // namespace ht::reports
