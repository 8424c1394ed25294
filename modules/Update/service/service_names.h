#pragma once
// The service's list files and the names in them, as the form and report
// updaters read them (core/update/update_names.h checks each name).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ht::update {

// A path on the server made of safe names, separated by '/'.
bool isServicePath(const QString& path);

// The lines of a list file: 8-bit text, one entry a line (LF, or CR LF).
QStringList serviceLines(const QByteArray& text);

// Why a name of `kind` from the service was skipped, naming it.
QString skippedNameText(const QString& kind, const QString& name);

}  // namespace ht::update
