#pragma once
// What a chooser suggested for a PDF file the user keeps: for tests and the
// system driver to check every road that offers one.

#include <QString>

namespace ht::test {

// Empty when `suggested` (a chooser's suggested path) is the PDF file of
// `what` as one the user keeps: "<what> <today, yyyy-MM-dd>.pdf" in a folder
// that exists and lies outside every temporary folder, the system's and the
// program's, which is removed when the program ends; else what is wrong.
QString lastingPdfProblem(const QString& suggested, const QString& what);

}  // namespace ht::test
