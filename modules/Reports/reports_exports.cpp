/*
 * Gives the main program its entry points into the reports module: the ribbon entry, the start-up
 * steps and the report commands. Start-up has an order: OnStartupBlock starts the data server
 * without a session, and OnStartupThread hands it one in round 5. The exports hold no logic of
 * their own beyond that and pass their arguments on to ht::reports.
 */
#include "core/reports/reports_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/ribbon_rows.h"
#include "core/modules/module_loader.h"
#include "modules/Reports/chooser/report_parent.h"
#include "modules/Reports/request/report_commands.h"
#include "modules/Reports/request/report_lookup.h"
#include "modules/Reports/reports_module_exports.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/server/report_server_instance.h"
#include "core/modules/startup_exports.h"

namespace {

// This module's own handle, found from a function no other object shares: the ribbon loads the icon from it.
HMODULE reportsOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&reportsOwnHandle)); }

}  // namespace

// Offers one entry, "Reports", which opens the view that HT_GetMenuViews also returns. The ids
// start at nextId, and the value of addRibbonRows goes back to the caller as the next free one.
HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    // clang-format off
    static const ht::RibbonRow rows[] = {
        {.label = "Reports", .viewName = "ReportMenu", .view = &reports::kReportParentView, .callType = 6,
         .category = "Home", .panel = "Reports", .order = 10, .icon = 24017, .right = ht::Right::Reports},
    };
    // clang-format on
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Reports"), reportsOwnHandle()}, rows);
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return {&reports::kReportParentView}; }

// The session is ignored here; the server gets it later from OnStartupThread.
HT_MODULE_EXPORT int OnStartupBlock(DBPERM*, QWidget*)
{
    // A server that cannot listen has said so; the program starts without reports.
    ht::reports::startReportServer();
    return 0;
}

HT_MODULE_EXPORT unsigned OnStartupThread(STARTUP_BLOCK* block)
{
    // A null block is treated like a round that is not this module's.
    if (!block || block->round != 5)
        return 0;
    // Without a server there is nobody to give the session to, yet the round still counts as
    // handled and returns 1.
    if (ht::reports::CReportSocket* server = ht::reports::reportServer())
        server->setSession(block->session);
    return 1;
}

// Each line pairs a function with the typed name it is bound by, so a changed signature has to
// change in both places.
HT_CHECK_EXPORT(ht::reports::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::reports::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::reports::kOnStartupBlock, OnStartupBlock);
HT_CHECK_EXPORT(ht::reports::kOnStartupThread, OnStartupThread);

// Clears the report variables before the request is read, unlike ViewReport.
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
