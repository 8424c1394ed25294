#include "modules/Reports/launch/report_launch.h"

#include "core/db/dbperm_query_log.h"
#include "modules/Reports/fo/cheque_print.h"
#include "platform/prompt_service.h"

#include <mutex>

namespace ht::reports {

namespace {

std::mutex g_handlersLock;
std::function<void(const ViewerLaunch&)> g_viewerLauncher;
// Print-ready reports go through the XSL-FO processor unless a test takes their place.
std::function<void(const DocumentPrint&)> g_documentPrinter = printChequeDocument;

// Until a viewer or printer is installed, the user who asked for a report is told that nothing will show.
template <class Job>
void runOrTell(const std::function<void(const Job&)>& handler, const Job& job, const char* what)
{
    std::function<void(const Job&)> chosen;
    {
        const std::lock_guard guard(g_handlersLock);
        chosen = handler;
    }
    if (chosen) {
        chosen(job);
        return;
    }
    if (ht::QueryLog::enabled())
        ht::QueryLog::append(QStringLiteral("report %1 not available: report id %2")
                                 .arg(QLatin1String(what))
                                 .arg(job.param.report_id));
    ht::PromptService::show(QStringLiteral("The report %1 is not installed, so the report cannot be shown or printed.")
                                .arg(QLatin1String(what)),
                            ht::PromptButtons::Ok, ht::PromptIcon::Information, job.parent);
}

}  // namespace

void launchViewer(const ViewerLaunch& launch) { runOrTell(g_viewerLauncher, launch, "viewer"); }

void printDocument(const DocumentPrint& print) { runOrTell(g_documentPrinter, print, "document printer"); }

void setViewerLauncher(std::function<void(const ViewerLaunch&)> handler)
{
    const std::lock_guard guard(g_handlersLock);
    g_viewerLauncher = std::move(handler);
}

void setDocumentPrinter(std::function<void(const DocumentPrint&)> handler)
{
    const std::lock_guard guard(g_handlersLock);
    g_documentPrinter = handler ? std::move(handler) : printChequeDocument;
}

}  // namespace ht::reports
