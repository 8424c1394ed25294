#pragma once
// The pictures of a unit-details record as the view edits them: a chosen
// picture larger than 640 pixels on its longer side is stored as a scaled
// JPEG copy, a smaller one as the file's own bytes.

#include "core/property/unit_details.h"

#include <QString>

namespace castova {

constexpr int kLargestPictureSide = 640;

// A new file in the program's temporary folder: "<prefix>XXXXXX.jpg"; empty
// when none could be made.
QString newTempPicturePath(const QString& prefix = QStringLiteral("img_"));

// The picture element for a chosen file: the file itself, or a scaled JPEG
// copy of it when it is larger than 640 pixels. A file that does not load as
// a picture is kept unscaled.
CUnitDetailsItem::Picture pictureForChosenFile(const QString& path);

}  // namespace castova
