#include "modules/Reports/server/report_server_instance.h"

#include "modules/Reports/server/report_server.h"

#include <QCoreApplication>
#include <QPointer>

namespace ht::reports {

namespace {

QPointer<ReportServer> g_server;

}  // namespace

ReportServer* reportServer() { return g_server.data(); }

void startReportServer()
{
    if (g_server)
        return;
    // The application owns it: it ends with the program, and its threads with it.
    g_server = new ReportServer(QCoreApplication::instance());
    g_server->start();
}

}  // namespace ht::reports
