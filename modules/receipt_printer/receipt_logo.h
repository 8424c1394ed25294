#pragma once
// The logo receipts carry: a monochrome bitmap the user chose, kept in the
// user's application-data folder as the receipt printer kept it in its own
// memory.

#include <QImage>
#include <QString>

namespace receipt {

// The largest bitmap taken, and the widest logo kept (a receipt's width of dots).
inline constexpr qint64 kLargestLogoBytes = 1024 * 1024;
inline constexpr int kWidestLogo = 576;

// Where the logo is kept.
QString logoPath();

// Takes the bitmap at `path` as the logo: read as a BMP, made black and
// white, narrowed to kWidestLogo. False, with the reason in `problem`, when
// the file is too large, no bitmap, or the logo could not be kept; the logo
// kept before stays then.
bool storeLogo(const QString& path, QString* problem);

// The logo kept; null when there is none.
QImage storedLogo();

}  // namespace receipt
