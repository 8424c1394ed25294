// The payment's command exports: the page for the host, with the view lock
// (Payments, which the payment records and grids call with a kind 0 and the
// payment's id) or without it (PaymentsNonModal, the ribbon's).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_export.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/payables/payment_page.h"

HT_MODULE_EXPORT void Payments(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("Payments", db, parent, building, record, accounting::paymentPage);
}

HT_MODULE_EXPORT void PaymentsNonModal(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("PaymentsNonModal", db, parent, building, record, accounting::paymentPage);
}

HT_CHECK_EXPORT(ht::accounting::kPayments, Payments);
HT_CHECK_EXPORT(ht::accounting::kPaymentsNonModal, PaymentsNonModal);
