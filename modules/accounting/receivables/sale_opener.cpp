#include "modules/accounting/receivables/sale_opener.h"

#include "core/modules/module_export.h"

// The pages' exports, defined in this module: called directly, as the host
// calls them, so that opening never depends on a look-up of the module's own
// symbols (which finds nothing where this code is linked into a program).
HT_MODULE_EXPORT void SalesInvoicing(DBPERM* db, QWidget* parent, int building, int record);
HT_MODULE_EXPORT void DistributeCheque(DBPERM* db, QWidget* parent, int building, int record);

namespace accounting {

void openSale(DBPERM* session, QWidget* parent, int saleId, bool cheque)
{
    (cheque ? DistributeCheque : SalesInvoicing)(session, parent, 0, saleId);
}

}  // namespace accounting
