// The vendors' command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/view_request.h"

// The view opens in the main frame on the vendor given (0: none), which it
// completes from the ribbon entry "Vendors".
HT_MODULE_EXPORT void Vendors(DBPERM* session, QWidget*, int vendor, int record)
{
    accounting::requestView(session, "Vendors", vendor, record);
}
HT_CHECK_EXPORT(ht::accounting::kVendors, Vendors);
