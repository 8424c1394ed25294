/*
 * Redirects each print set up through `PrintStart` to a PDF file after noting how it was asked
 * for, and lets pending closes of views run.
 */
#include "modules/Notes/tests/print_hook.h"

#include "controls/documents/print_start.h"

#include <QCoreApplication>

namespace notes::test {

PrintHook::PrintHook()
{
    ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob& job) {
        prompts.append(job.withDialog);
        sources.append(printer.paperSource());
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The name is fixed, so a later print replaces the file of the one before.
        printer.setOutputFileName(dir.filePath(QStringLiteral("letter.pdf")));
        return true;
    });
}

PrintHook::~PrintHook() { ht::PrintStart::setSetUp({}); }

void settle()
{
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are asked for by type and come second, since events delivered above may
    // have queued them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace notes::test
