// The jobs view's command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/view_request.h"

// The view opens in the main frame on the job given (0: none), which it
// completes from the ribbon entry "Jobs".
HT_MODULE_EXPORT void Jobs(DBPERM* session, QWidget*, int job, int record)
{
    accounting::requestView(session, "Jobs", job, record);
}
HT_CHECK_EXPORT(ht::accounting::kJobs, Jobs);
