#pragma once
// A bank file as the banks read it: Windows-1252, one byte per character (a
// character outside it becomes "?"), and every line break, "\n" or "\r\n"
// alike, written as CR LF.

#include <QByteArray>
#include <QString>

namespace ht::zelmont {

QByteArray bankFileBytes(const QString& text);

}  // namespace ht::zelmont
