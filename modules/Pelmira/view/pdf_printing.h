#pragma once
// Prints a PDF's pages: each page drawn on a page of the printer, at the
// printer's page size.

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace pelmira {

// On the default printer when `prompt` is false, else on the printer the
// print dialog gives. False when the PDF cannot be read, the dialog was
// cancelled or printing failed.
bool printPdf(const QString& path, bool prompt, QWidget* parent);

// Where printing meets the printer, replaceable by tests: gets the prepared
// printer and whether to prompt, says whether to print (default: the print
// dialog when prompting). An empty hook restores the default.
using SetUpPrinter = std::function<bool(QPrinter& printer, bool prompt)>;
void setPrinterHook(SetUpPrinter hook);

}  // namespace pelmira
