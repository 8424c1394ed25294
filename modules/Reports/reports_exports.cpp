#include "core/reports/reports_exports.h"

#include "core/db/dbperm.h"
#include "modules/Reports/request/report_commands.h"
#include "modules/Reports/request/report_lookup.h"
#include "modules/Reports/reports_module_exports.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/server/report_server_instance.h"
#include "shell/startup_block.h"

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM*, ht::RibbonBar*, CommandMap*, int nextId)
{
    // The report chooser is the module's one button; until it exists there is nothing to add.
    return nextId;
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return {}; }

HT_MODULE_EXPORT int OnStartupBlock(DBPERM*, QWidget*)
{
    // A server that cannot listen has said so; the program starts without reports.
    ht::reports::startReportServer();
    return 0;
}

HT_MODULE_EXPORT unsigned OnStartupThread(STARTUP_BLOCK* block)
{
    if (!block || block->round != 5)
        return 0;
    if (ht::reports::ReportServer* server = ht::reports::reportServer())
        server->setSession(block->session);
    return 1;
}

HT_CHECK_EXPORT(ht::reports::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::reports::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::reports::kOnStartupBlock, OnStartupBlock);
HT_CHECK_EXPORT(ht::reports::kOnStartupThread, OnStartupThread);

HT_MODULE_EXPORT void PrintReport(DBPERM* session, QWidget* parent, QString request)
{
    ht::reports::printReport(session, parent, request);
}

HT_MODULE_EXPORT void ViewReport(DBPERM* session, QWidget* parent, QString request)
{
    ht::reports::viewReport(session, parent, request);
}

HT_MODULE_EXPORT int LookUpReport(DBPERM* session, QWidget* parent, QString name)
{
    return ht::reports::lookUpReport(session, parent, name);
}

HT_CHECK_EXPORT(ht::reports::kPrintReport, PrintReport);
HT_CHECK_EXPORT(ht::reports::kViewReport, ViewReport);
HT_CHECK_EXPORT(ht::reports::kLookUpReport, LookUpReport);
