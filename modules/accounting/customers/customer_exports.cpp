// The customers' command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/view_request.h"

// The view opens in the main frame on the customer given (0: none), which it
// completes from the ribbon entry "Customers".
HT_MODULE_EXPORT void Customers(DBPERM* session, QWidget*, int customer, int record)
{
    accounting::requestView(session, "Customers", customer, record);
}
HT_CHECK_EXPORT(ht::accounting::kCustomers, Customers);
