#pragma once
// A stored report package (a zip archive whose comment names the main file
// the viewer opens) unpacked into a folder of its own.

#include <QByteArray>
#include <QString>

namespace ht::reports {

// Writes every entry of `bytes` under its stored path inside `folder` and
// returns the main file's full path. Throws ht::ZipError when the bytes are no
// archive, when an entry's name or the main file's would lead out of the
// folder, when an entry is larger than a package may be, or when a file cannot
// be written; nothing is written for a package with an unsafe name.
QString unpackReportPackage(const QByteArray& bytes, const QString& folder);

}  // namespace ht::reports
