#pragma once
// Printing a PDF file as it is: each page drawn onto the default printer,
// without a dialog.

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace ht {

class PdfPrint {
public:
    // Prints every page of `path`; false, with the reason in `problem`, when
    // the file does not load or the printer cannot be used.
    static bool print(const QString& path, QString* problem = nullptr);
    // The same on the printer the print dialog over `parent` gives; false,
    // with no problem told, when the dialog is cancelled.
    static bool printWithDialog(const QString& path, QWidget* parent, QString* problem = nullptr);

    // Where printing meets the printer, replaceable by tests: `setUpPrinter`
    // gets the prepared printer (e.g. to point it at a file) and says whether
    // to print. An empty hook uses the default printer as it is.
    struct Hooks {
        std::function<bool(QPrinter&)> setUpPrinter;
    };
    static void setHooks(Hooks hooks);
    // Stands in for the print dialog of printWithDialog, for tests: false
    // cancels. An empty one shows the dialog again.
    static void setPrintDialog(std::function<bool(QPrinter&)> dialog);

private:
    static bool printPdf(const QString& path, QWidget* dialogParent, bool withDialog, QString* problem);
};

}  // namespace ht
