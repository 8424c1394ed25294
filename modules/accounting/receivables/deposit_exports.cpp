// The bank deposit's command exports: the page for the host, with the view
// lock (Deposits) or without it (DepositsNonModal, the ribbon's).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_export.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/receivables/deposit_page.h"

HT_MODULE_EXPORT void Deposits(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("Deposits", db, parent, building, record, accounting::depositPage);
}

HT_MODULE_EXPORT void DepositsNonModal(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("DepositsNonModal", db, parent, building, record, accounting::depositPage);
}

HT_CHECK_EXPORT(ht::accounting::kDeposits, Deposits);
HT_CHECK_EXPORT(ht::accounting::kDepositsNonModal, DepositsNonModal);
