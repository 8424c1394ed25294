// The customers' command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/command_call.h"

// The view opens in the main frame on the customer given (0: none), which it
// completes from the ribbon entry "Customers".
HT_MODULE_EXPORT void Customers(DBPERM* session, QWidget*, int customer, int record)
{
    if (const accounting::CommandRow* row = accounting::allowedCommand(session, "Customers"))
        accounting::requestView(*row, customer, record);
}
HT_CHECK_EXPORT(ht::accounting::kCustomers, Customers);
