#pragma once
// A saved form's note as the PDF view writes it back: the FDF written anew
// with the form's values as they stand, then an archive (comment: the FDF's
// file name) of the signature stamp, "options.txt" naming the template by its
// SHA-1 and file name, and the FDF.

#include "core/pdf/fdf_reader.h"

#include <QByteArray>
#include <QString>

#include <vector>

class DBPERM;

namespace pelmira {

// Writes the FDF at `fdfPath` anew: `values` in their order, the signature
// stamp's look for "button1" when there is a stamp, and the form's file name.
// False, with `error` set, when it could not be written; the file is then as
// it was.
bool writeFormData(const QString& fdfPath, const std::vector<ht::FdfField>& values, const QString& stampPdf,
                   const QString& formPdf, QString* error);

// The archive's bytes; empty, with `error` set, when a file cannot be read.
// A missing stamp is left out.
QByteArray savedFormArchive(const QString& templatePdf, const QString& stampPdf, const QString& fdfPath,
                            QString* error);

// Stores the archive as note `noteId`'s text, its time of last change kept.
// False when the note is gone or the statement failed.
bool writeFormNote(DBPERM& session, int noteId, const QByteArray& archive);

}  // namespace pelmira
