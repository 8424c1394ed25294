/*
 * Turns an export name into a host request by way of the command table, for views and for posting
 * pages. The sending functions settle the row, its shape, the permission and the host frame before
 * they send. A view is described by name for the host to open, while a page is built here by the
 * caller's function and then handed over.
 */
#include "modules/accounting/frame/view_request.h"

#include "modules/accounting/frame/accounting_tables.h"
#include "core/modules/module_loader.h"
#include "platform/host_frame.h"

namespace accounting {

EXPORTMENU viewRequest(const char* exportName, int first, int second)
{
    EXPORTMENU request;
    const CommandRow* row = commandRow(QString::fromLatin1(exportName));
    if (!row || row->shape != Shape::View)
        return request;
    request.module = QString::fromLatin1(kModule);
    // The address of a function in this module is enough to find the module's own handle.
    request.module_handle = ht::moduleHandleAt(reinterpret_cast<const void*>(&viewRequest));
    request.view_name = QString::fromLatin1(row->viewName);
    request.building_id = row->buildingArgument == 3 ? first : row->buildingArgument == 4 ? second : 0;
    request.view_lock = row->lock;
    return request;
}

void requestView(DBPERM* session, const char* exportName, int first, int second)
{
    const CommandRow* row = commandRow(QString::fromLatin1(exportName));
    if (!row || row->shape != Shape::View || !exportAllowed(session, QString::fromLatin1(exportName)))
        return;
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->runExportMenu(viewRequest(exportName, first, second));
}

void sendPage(const char* exportName, DBPERM* db, QWidget* parent, int building, int record, PageBuilder build)
{
    const CommandRow* row = commandRow(QString::fromLatin1(exportName));
    ht::HostFrame* frame = ht::hostFrame();
    if (!row || row->shape != Shape::Page || !frame || !exportAllowed(db, QString::fromLatin1(exportName)))
        return;
    // The page's code lives in this module: the host keeps it loaded while the page is open.
    EXPORTMENU request = build(db, parent, building, record, ht::moduleHandleAt(reinterpret_cast<const void*>(&sendPage)));
    // Set after the build, so the row's lock replaces whatever the builder put there.
    request.view_lock = row->lock;
    frame->runExportMenu(request);
}

}  // namespace accounting
