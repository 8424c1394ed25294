#include "modules/Reports/server/report_server_instance.h"

#include "modules/Reports/server/report_server.h"

#include <QCoreApplication>
#include <QPointer>

namespace ht::reports {

namespace {

QPointer<CReportSocket> g_server;

}  // namespace

CReportSocket* reportServer() { return g_server.data(); }

void startReportServer()
{
    if (g_server)
        return;
    // The application owns it: it ends with the program, and its threads with it.
    g_server = new CReportSocket(QCoreApplication::instance());
    g_server->start();
}

}  // namespace ht::reports
