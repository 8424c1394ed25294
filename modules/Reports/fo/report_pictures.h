#pragma once
// Pictures of a report document: each written as a new PNG file of the run's
// folder, where the stylesheet finds it by name.

#include <QByteArray>
#include <QSize>
#include <QString>

namespace ht::reports {

// A PNG copy of the picture `bytes` in a new file; empty when they are no picture
// or no file could be made.
QString reportPictureFile(const QByteArray& bytes, const QString& prefix);

// The size a logo is drawn at: at most 75 wide, then at most 50 high, keeping
// its proportions (whole pixels, rounded down).
QSize logoSize(QSize picture);

// The logo as a PNG file of logoSize; empty as for reportPictureFile.
QString reportLogoFile(const QByteArray& bytes);

}  // namespace ht::reports
