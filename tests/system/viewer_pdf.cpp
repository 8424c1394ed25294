/*
 * Writes a shell script named like the report viewer into a given folder and redirects the program
 * to it through a stored setting, until that setting is removed again.
 */
#include "tests/system/viewer_pdf.h"

#include "core/reports/viewer_folder.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>

namespace systest {

namespace {

QString locationKey() { return ht::viewerLocationKey(); }

}  // namespace

void useViewerWritingPdf(const QString& folder, const QString& pdfName)
{
    QFile script(QDir(folder).filePath(QStringLiteral("htviewer")));
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Each argument goes on its own line of arguments.txt; exec then replaces the shell with the
    // real viewer, passing the same arguments plus -pdf.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/arguments.txt'\n"
                                "exec '%2' \"$@\" -pdf '%1/%3'\n")
                     .arg(folder, QDir(ht::defaultViewerFolder()).filePath(QStringLiteral("htviewer")), pdfName)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ht::SettingsStore::writeString(locationKey(), QStringLiteral("Viewer"), folder);
}

void useProgramViewer() { ht::SettingsStore::remove(locationKey(), QStringLiteral("Viewer")); }

}  // namespace systest
