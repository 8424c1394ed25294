#include "modules/accounting/receivables/sale_opener.h"

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_loader.h"

namespace accounting {

namespace {

constexpr ht::ModuleExport<AccountingEditorFn> kSalesPage{"SalesInvoicing"};
constexpr ht::ModuleExport<AccountingEditorFn> kChequePage{"DistributeCheque"};

}  // namespace

void openSale(DBPERM* session, QWidget* parent, int saleId, bool cheque)
{
    // The module holding this code is the one that exports the pages; it stays loaded while its code runs.
    const HMODULE self = ht::moduleHandleAt(reinterpret_cast<const void*>(&openSale));
    if (const AccountingEditorFn page = ht::resolveExport(self, cheque ? kChequePage : kSalesPage))
        page(session, parent, 0, saleId);
}

}  // namespace accounting
