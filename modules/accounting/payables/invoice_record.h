#pragma once
// A vendor invoice as it is stored: its header in `invoices` and its ledger
// lines of record type 3. On the cash basis the lines wait in
// extraexpenseentry until payments settle them, under a record type of their
// own: purchase-order lines live there under type 3 and the order's id.
// An invoice submitted for approval is no invoice yet: its header is an
// invoice_confirm row, its lines wait in extraexpenseentry (their taxes in
// extraexpenseentry_tax) under a record type of their own and that row's id,
// which may equal an invoice's or an order's.

#include "core/accounting/expense_entry.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <vector>

namespace accounting {

constexpr int kVendorInvoiceLines = 3;
constexpr int kPendingInvoiceLines = 11;  // a cash-basis invoice's lines in extraexpenseentry
constexpr int kApprovalInvoiceLines = 20;  // lines of an invoice_confirm row, no other record's type anywhere
// What recordid2 marks on an invoice's line: above 0 the purchase order it
// receives, 0 a typed line, or one of these.
constexpr int kPayablesLine = -1;
constexpr int kTaxLine = -2;
constexpr int kPaidAtPurchaseLine = -3;

// The lines carry what the entry grids keep: a line's tax type in
// grid_number and its tax in grid_value1; a received purchase-order line its
// order line (in extraexpenseentry) in extraexpenseentry_id.

struct VendorInvoice {
    int id = 0;  // 0: a new invoice
    int companyId = 0;
    int vendorId = 0;
    QString address;
    COleDateTime date;
    int buildingId = 0;  // 0 with no property, and the unit too
    int unitId = 0;
    int apAccountId = 0;
    QString itemNumber;  // empty: none
    QString shipVia;
    QString name;  // the vendor's cheque name
    int paid = 0;  // 1 marked paid, 2 held
    COleDateTime discountDate;
    COleDateTime dueDate;
    double discountAmount = 0.0;
    COleDateTime postingDate;  // the month typed or taken from the date
    int taxId = 0;             // 0: none
    std::vector<EXPENSEENTRY> lines;  // invoiceLedgerLines
    std::vector<int> workOrders;
};

}  // namespace accounting
