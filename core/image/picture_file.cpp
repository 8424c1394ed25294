#include "core/image/picture_file.h"

#include "core/image/image_convert.h"
#include "core/util/temp_file.h"

#include <QFile>

namespace ht {

QString convertedPictureFile(const QByteArray& bytes, const QString& prefix, const QString& suffix,
                             const QString& format)
{
    if (bytes.isEmpty())
        return QString();
    // The stored bytes as they are, then their converted copy; only the copy is kept.
    const NewFile stored = makeTempFile(prefix, QString(), bytes);
    if (!stored.ok())
        return QString();
    const NewFile converted = makeTempFile(prefix, suffix);
    const bool written = converted.ok() && ConvertImage(stored.path, converted.path, format);
    QFile::remove(stored.path);
    if (!written) {
        if (converted.ok())
            QFile::remove(converted.path);
        return QString();
    }
    return converted.path;
}

}  // namespace ht
