#pragma once
// Printing a PDF file as it is: each page drawn onto the default printer,
// without a dialog.

#include <QString>

#include <functional>

class QPrinter;

namespace ht {

class PdfPrint {
public:
    // Prints every page of `path`; false, with the reason in `problem`, when
    // the file does not load or the printer cannot be used.
    static bool print(const QString& path, QString* problem = nullptr);

    // Where printing meets the printer, replaceable by tests: `setUpPrinter`
    // gets the prepared printer (e.g. to point it at a file) and says whether
    // to print. An empty hook uses the default printer as it is.
    struct Hooks {
        std::function<bool(QPrinter&)> setUpPrinter;
    };
    static void setHooks(Hooks hooks);
};

}  // namespace ht
