// The export that opens the chart of accounts on one account (the record's
// editor, 0 for none): a request for the module's view, which the frame
// completes from the ribbon entry registered under the view's name.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/view_request.h"

HT_MODULE_EXPORT void ChartOfAccounts(DBPERM* session, QWidget*, int account, int)
{
    accounting::requestView(session, "ChartOfAccounts", account, 0);
}

HT_CHECK_EXPORT(ht::accounting::kChartOfAccounts, ChartOfAccounts);
