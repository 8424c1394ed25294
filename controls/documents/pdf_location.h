#pragma once
// Where a PDF file the user saves is suggested. Every chooser that asks for
// one (a print in place of a missing printer, the report viewer's "Save as
// PDF", the PDF view's "Save a copy as") opens in one folder, with a name that
// says what the file is and when it was made ("Rent Roll 2026-12-16.pdf").
// The folder is the last one a PDF file was chosen in, while it exists, else
// the user's documents folder, made when it is missing: a chooser shown a
// folder that does not exist opens in the working folder, which for the
// report viewer is the program's temporary folder, removed when the program
// ends. A temporary folder is never suggested nor remembered.

#include <QString>

class QWidget;

namespace ht {

// The folder the suggestion names.
QString pdfFolder();

// "<folder>/<what> <yyyy-MM-dd>.pdf" for today, without the characters a file name cannot hold.
QString suggestedPdfFile(const QString& what);

// Asks for the PDF file of `what` with the suggestion, and remembers the
// folder of the file chosen; empty when the user cancelled.
QString choosePdfFile(QWidget* parent, const QString& caption, const QString& what,
                      const QString& filter = QStringLiteral("PDF files (*.pdf)"));

// Lies in the system's temporary folder, where the program's own one is too.
bool isTemporaryPath(const QString& path);

}  // namespace ht
