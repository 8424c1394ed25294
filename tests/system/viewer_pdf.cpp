#include "tests/system/viewer_pdf.h"

#include "platform/app_folders.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>

namespace systest {

namespace {

QString locationKey() { return ht::SettingsStore::rootKey() + QStringLiteral("\\Location"); }

}  // namespace

void useViewerWritingPdf(const QString& folder, const QString& pdfName)
{
    QFile script(QDir(folder).filePath(QStringLiteral("htviewer")));
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/arguments.txt'\n"
                                "exec '%2' \"$@\" -pdf '%1/%3'\n")
                     .arg(folder, QDir(ht::programFolder()).filePath(QStringLiteral("htviewer")), pdfName)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ht::SettingsStore::writeString(locationKey(), QStringLiteral("Viewer"), folder);
}

void useProgramViewer() { ht::SettingsStore::remove(locationKey(), QStringLiteral("Viewer")); }

}  // namespace systest
