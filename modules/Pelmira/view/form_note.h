#pragma once
// A saved form's note as the PDF view writes it back: an archive (comment:
// the FDF's file name) of the signature stamp, "options.txt" naming the
// template by its SHA-1 and file name, and the FDF.

#include <QByteArray>
#include <QString>

class DBPERM;

namespace pelmira {

// The archive's bytes; empty, with `error` set, when a file cannot be read.
// A missing stamp is left out.
QByteArray savedFormArchive(const QString& templatePdf, const QString& stampPdf, const QString& fdfPath,
                            QString* error);

// Stores the archive as note `noteId`'s text, its time of last change kept.
// Only a saved form's note (table id 5000 to 9999) is written: false otherwise,
// or when the statement failed.
bool writeFormNote(DBPERM& session, int noteId, const QByteArray& archive);

}  // namespace pelmira
