#include "core/image/picture_file.h"

#include "core/image/image_convert.h"
#include "core/util/temp_file.h"

#include <QFile>

namespace ht {

QString convertedPictureFile(const QByteArray& bytes, const QString& prefix, const QString& suffix,
                             const QString& format, ConversionFiles files)
{
    if (bytes.isEmpty())
        return QString();
    // The stored bytes as they are, then their converted copy.
    const NewFile stored = makeTempFile(prefix, QString(), bytes);
    if (!stored.ok())
        return QString();
    const NewFile converted = makeTempFile(prefix, suffix);
    const bool written = converted.ok() && ConvertImage(stored.path, converted.path, format);
    if (files == ConversionFiles::OnlyThePicture) {
        QFile::remove(stored.path);
        if (!written && converted.ok())
            QFile::remove(converted.path);
    }
    // A file that holds no picture is never handed on: it would show as a broken picture.
    return written ? converted.path : QString();
}

}  // namespace ht
