#pragma once
// Starting an installer that has passed its signature check: its bytes go to
// a new owner-only, executable file of the program's own temporary folder,
// under our own name, and it is started detached.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace update {

// Empty when started; otherwise why not, as the user reads it.
QString startInstaller(const QByteArray& installer, const QStringList& arguments);

}  // namespace update
