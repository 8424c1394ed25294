#pragma once
// Reading a stored vendor invoice back for its page: the header, what has
// been paid on it (payments that are not voided, their discounts, the amount
// paid at purchase and its account), the numbers of the cheques that paid
// it and its work orders. Its lines are loaded by the grids.

#include "core/property/todo_param.h"
#include "modules/accounting/payables/invoice_record.h"

#include <vector>

class DBPERM;

namespace accounting {

struct StoredInvoice {
    VendorInvoice invoice;  // the header; no lines
    double alreadyPaid = 0.0;
    double discountUsed = 0.0;
    double paidAtPurchase = 0.0;
    int paidAccount = 0;
    QString cheques;  // "Cheque #s: 12,14", or empty
    // Its lines wait on the cash basis: the grid reads them from
    // extraexpenseentry under kPendingInvoiceLines.
    bool pendingLines = false;
    // Its work orders, as the scheduled-items list loads them (their ids also in invoice.workOrders).
    std::vector<TODOPARAM> workOrders;
};

// False when there is no such invoice.
bool loadVendorInvoice(DBPERM& session, int invoiceId, StoredInvoice& stored);

}  // namespace accounting
