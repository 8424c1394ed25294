// The export that opens the chart of accounts on one account (the record's
// editor, 0 for none): a request for the module's view, which the frame
// completes from the ribbon entry registered under the view's name.

#include "core/accounting/accounting_exports.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "platform/host_frame.h"

HT_MODULE_EXPORT void ChartOfAccounts(DBPERM* session, QWidget*, int account, int)
{
    const accounting::CommandRow* row = accounting::commandRow(QStringLiteral("ChartOfAccounts"));
    ht::HostFrame* frame = ht::hostFrame();
    if (!row || !row->built || !frame || !ht::hasRight(session, row->right))
        return;
    EXPORTMENU request;
    request.module = QString::fromLatin1(accounting::kModule);
    request.view_name = QString::fromLatin1(row->viewName);
    request.building_id = account;
    request.view_lock = row->lock;
    frame->runExportMenu(request);
}

HT_CHECK_EXPORT(ht::accounting::kChartOfAccounts, ChartOfAccounts);
