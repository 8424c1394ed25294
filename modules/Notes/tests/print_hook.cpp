#include "modules/Notes/tests/print_hook.h"

#include "controls/documents/web_browser_print.h"

#include <QCoreApplication>

namespace notes::test {

PrintHook::PrintHook()
{
    CWebBrowserPrint::setHooks({[this](QPrinter& printer, bool prompt) {
                                    prompts.append(prompt);
                                    sources.append(printer.paperSource());
                                    printer.setOutputFormat(QPrinter::PdfFormat);
                                    printer.setOutputFileName(dir.filePath(QStringLiteral("letter.pdf")));
                                    return true;
                                },
                                nullptr});
}

PrintHook::~PrintHook() { CWebBrowserPrint::setHooks({}); }

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace notes::test
