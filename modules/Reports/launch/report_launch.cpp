#include "modules/Reports/launch/report_launch.h"

#include "core/db/dbperm_query_log.h"

#include <mutex>

namespace ht::reports {

namespace {

std::mutex g_handlersLock;
std::function<void(const ViewerLaunch&)> g_viewerLauncher;
std::function<void(const DocumentPrint&)> g_documentPrinter;

template <class Job>
void runOrLog(const std::function<void(const Job&)>& handler, const Job& job, const char* what)
{
    std::function<void(const Job&)> chosen;
    {
        const std::lock_guard guard(g_handlersLock);
        chosen = handler;
    }
    if (chosen)
        chosen(job);
    else if (ht::QueryLog::enabled())
        ht::QueryLog::append(QStringLiteral("report %1 not available: report id %2")
                                 .arg(QLatin1String(what))
                                 .arg(job.param.report_id));
}

}  // namespace

void launchViewer(const ViewerLaunch& launch) { runOrLog(g_viewerLauncher, launch, "viewer"); }

void printDocument(const DocumentPrint& print) { runOrLog(g_documentPrinter, print, "document printer"); }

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
