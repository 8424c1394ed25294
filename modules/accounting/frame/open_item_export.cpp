// The export other modules call to let the user pick an existing accounting
// document (the tenant invoices, the payroll payments).

#include "core/accounting/accounting_exports.h"
#include "core/db/function_rights.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/items/open_item.h"

// The chosen document of the current company: its id; 0 for Cancel, for an OK
// with nothing chosen and without the right to open existing items.
HT_MODULE_EXPORT int OpenItem(DBPERM* session, QWidget* parent, int kind)
{
    const accounting::CommandRow* row = accounting::commandRow(QStringLiteral("OpenItem"));
    if (!row || !row->built || !ht::hasRight(session, row->right))
        return 0;
    return COpenItem::choose(session, parent, 0, kind);
}

HT_CHECK_EXPORT(ht::accounting::kOpenItem, OpenItem);
