/*
 * Passes a report request to the handler set for it or, without one, to the built-in viewer start
 * or cheque printer. Both handlers are globals guarded by one lock.
 */
#include "modules/Reports/launch/report_launch.h"

#include "modules/Reports/fo/cheque_print.h"
#include "modules/Reports/launch/viewer_start.h"

#include <mutex>

namespace ht::reports {

namespace {

std::mutex g_handlersLock;
// Tests take the launch's and the printer's place; otherwise the viewer and the XSL-FO processor run.
std::function<void(const ViewerLaunch&)> g_viewerLauncher;
std::function<void(const DocumentPrint&)> g_documentPrinter;

template <class Job>
void runHandlerOr(const std::function<void(const Job&)>& handler, const Job& job, void (*builtIn)(const Job&))
{
    // Copied under the lock and called outside it, so a handler may run long or set another
    // handler without a deadlock.
    std::function<void(const Job&)> chosen;
    {
        const std::lock_guard guard(g_handlersLock);
        chosen = handler;
    }
    if (chosen)
        chosen(job);
    else
        builtIn(job);
}

}  // namespace

void launchViewer(const ViewerLaunch& launch)
{
    // The job type is spelled out because it cannot be deduced from a lambda passed for a function
    // pointer. Run's result is dropped, as Run itself tells the user of a failure.
    runHandlerOr<ViewerLaunch>(g_viewerLauncher, launch, [](const ViewerLaunch& job) {
        CJasperPrinter printer(job.session);
        printer.param = job.param;
        printer.parent = job.parent;
        printer.Run(job.generate);
    });
}

void printDocument(const DocumentPrint& print) { runHandlerOr(g_documentPrinter, print, printChequeDocument); }

void setViewerLauncher(std::function<void(const ViewerLaunch&)> handler)
{
    const std::lock_guard guard(g_handlersLock);
    g_viewerLauncher = std::move(handler);
}

void setDocumentPrinter(std::function<void(const DocumentPrint&)> handler)
{
    const std::lock_guard guard(g_handlersLock);
    g_documentPrinter = std::move(handler);
}

}  // namespace ht::reports
