#pragma once
// Printing a PDF file as it is: each page drawn onto the printer at its own
// size, through the print-start road (controls/documents/print_start.h). A PDF
// file that takes the place of the printer receives a copy of the document.

#include <QString>

class QWidget;

namespace ht {

class PdfPrint {
public:
    // Prints every page of `path` on the default printer, named `title`;
    // true once the print started. False, with the reason in `problem`, when
    // the file does not load or a page after the first cannot be added; a
    // print that does not start has been told by the road and leaves
    // `problem` empty.
    static bool print(const QString& path, QString* problem = nullptr, const QString& title = QString());
    // The same on the printer the print dialog over `parent` gives; a
    // cancelled dialog is false with no problem.
    static bool printWithDialog(const QString& path, QWidget* parent, QString* problem = nullptr,
                                const QString& title = QString());

private:
    static bool printPdf(const QString& path, QWidget* parent, bool withDialog, QString* problem, const QString& title);
};

}  // namespace ht
