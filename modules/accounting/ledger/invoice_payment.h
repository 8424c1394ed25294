#pragma once
// A payment of vendor invoices in the general ledger, without a screen: the
// lines a payment makes on one invoice (the invoice grid shows them before
// the payment is saved) and the writing of a saved payment's invoice lines.
//
// What is still open on an invoice is counted per part: its expense lines of
// one property, unit, job, CAM flag and description, less what other
// payments that are not voided have paid on that part. A payment line
// carries the invoice's text before the part's description, so an earlier
// line meets its part with that text taken off again. Under cash accounting
// the expense lines wait in ExtraExpenseEntry until a payment settles their
// part in full; only then are they marked written by it.
//
// The payment row and its balancing bank line are the payment page's; no tax
// line is written here.

#include "core/accounting/expense_entry.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <vector>

class DBPERM;

// One row of the payment page's invoice grid.
struct PAYINVOICE {
    int invoiceId = 0;
    double amount = 0.0;  // paid now
    bool paid = false;    // paid in full once this payment stands
    int apAccountId = -1;  // negative: read from the invoice with its property and unit
    QString description;  // the invoice's text, before each line's own
    double discount = 0.0;
    int buildingId = 0;
    int unitId = 0;
    int companyId = 0;
    double amountDue = 0.0;
};

namespace accounting {

// The lines `paymentId` makes on the invoice of `row` (0, or an unsaved
// payment's id, for a display): one per open part, the discount lines after
// them, and a line on the payables account for any amount paid beyond what
// is open. The payment's own earlier lines do not count as paid. Fills the
// row's payables account, property and unit when it has no account yet; no
// lines when the invoice does not exist.
std::vector<EXPENSEENTRY> MakeInvoicePaymentLines(DBPERM* db, PAYINVOICE& row, bool cashAccounting, int paymentId);

// Writes the lines of every row paid something, marks each invoice paid or
// not and, under the payment's company's cash accounting, marks the pending
// lines of the parts it settles in full. A payment dated after the
// "end_of_month" day whose period is that month posts in the next one; an
// invalid date or period is taken from the payment row. Joins the caller's
// transaction: false, and nothing of it stands, when a statement failed.
bool WriteInvoicePayment(DBPERM* db, int paymentId, COleDateTime date, COleDateTime period,
                         std::vector<PAYINVOICE>& rows);

// The invoices one payment pays.
struct InvoicePayment {
    int paymentId = 0;
    std::vector<PAYINVOICE> rows;
};

// WriteInvoicePayment for several payments of one company at once, in as
// many statements as for one. Meant for payments just made, without lines of
// their own yet: none of their lines counts as paid for another.
bool WriteInvoicePayments(DBPERM* db, std::vector<InvoicePayment>& payments, COleDateTime date,
                          COleDateTime period);

using ht::idList;

}  // namespace accounting
