// The distributed cheque's command exports: the page for the host, with the
// view lock (DistributeCheque) or without it (DistributeChequeNonModal, the
// ribbon's).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_export.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/receivables/distribute_cheque_page.h"

HT_MODULE_EXPORT void DistributeCheque(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("DistributeCheque", db, parent, building, record, accounting::distributeChequePage);
}

HT_MODULE_EXPORT void DistributeChequeNonModal(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("DistributeChequeNonModal", db, parent, building, record,
                         accounting::distributeChequePage);
}

HT_CHECK_EXPORT(ht::accounting::kDistributeCheque, DistributeCheque);
HT_CHECK_EXPORT(ht::accounting::kDistributeChequeNonModal, DistributeChequeNonModal);
