#pragma once
// Report packages (".htr"): zip archives whose comment names the report. A
// classic report (its former names, options, layout and definition), a jasper
// report (the archive stored whole) or a data update for the Update module.
// Every entry is read in memory; nothing of the package is written to disk but
// an update file, in a private temporary file removed afterwards. The outcome
// goes to the frame's notice.

#include <QString>

class DBPERM;

namespace ht {

// Imports the package at `path` when the user has function right 15.
void importReportPackage(DBPERM* session, const QString& path);

// The notices of the import.
QString reportLoadedText(const QString& name);
QString dataImportedText();
QString zipErrorText(const QString& message);
QString habitrackErrorText();

}  // namespace ht
