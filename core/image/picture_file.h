#pragma once
// Stored picture bytes as a picture file of a given format in the run's
// temporary folder, where documents and printers find it by path.

#include <QByteArray>
#include <QString>

namespace ht {

// What becomes of the files a conversion writes: the stored bytes are first
// written as they are to a file of their own, converted from there.
enum class ConversionFiles {
    OnlyThePicture,  // only the converted picture is kept, and only when it was made
    Kept,            // the file of the stored bytes and the converted one both stay
};

// A new file "<prefix>XXXXXX<suffix>" holding the picture in `format` ("png",
// "jpg", ...); empty when there are no bytes, they are no picture, or no file
// could be made. What else stays behind, `files` says.
QString convertedPictureFile(const QByteArray& bytes, const QString& prefix, const QString& suffix,
                             const QString& format, ConversionFiles files = ConversionFiles::OnlyThePicture);

}  // namespace ht
