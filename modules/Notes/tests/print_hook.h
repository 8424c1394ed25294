#pragma once
// Prints of the word processor caught for the module's suites: every print
// goes to a PDF in a folder of its own, and each records whether it asked for
// the print dialog and its paper source. Installed for its lifetime.

#include <QList>
#include <QPrinter>
#include <QTemporaryDir>

namespace notes::test {

class PrintHook {
public:
    PrintHook();
    ~PrintHook();
    PrintHook(const PrintHook&) = delete;
    PrintHook& operator=(const PrintHook&) = delete;

    QTemporaryDir dir;
    QList<bool> prompts;
    QList<QPrinter::PaperSource> sources;
};

// Lets queued closes of views happen.
void settle();

}  // namespace notes::test
