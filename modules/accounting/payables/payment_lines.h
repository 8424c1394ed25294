#pragma once
// The ledger lines of a payment, from what its page holds: the expense lines
// typed on it, the lines that pay vendor invoices, the paying account and the
// payment's void and reconciled state. "Show GL Entries" and the save take the
// same list, so what is previewed is what is written.
//
// Every group of lines with one company, property, job, unit, CAM charge and
// record type is balanced by one line on the paying account (recordid2 -1,
// no CAM charge, no date of its own: the save dates it). A voided payment
// gets a reversing copy of every line, dated the day it was voided; a
// recurring template never does. Amounts are in cents.

#include "core/accounting/expense_entry.h"
#include "platform/ole_date_time.h"

#include <vector>

namespace accounting {

constexpr int kPaymentRecordType = 1;  // record type of a payment's lines
constexpr int kPaymentCashLine = -1;   // recordid2 of a paying-account line and of a reversing copy

// What the payment page holds that its lines come from.
struct PaymentLineSource {
    std::vector<EXPENSEENTRY> expenseLines;  // the expense grid's lines
    std::vector<EXPENSEENTRY> invoiceLines;  // the invoice grid's lines, recordid2 the invoice paid
    int cashAccount = 0;                     // the paying account; 0 when none is chosen
    bool voided = false;
    bool recurring = false;  // a template: the "Recur" box ticked
    COleDateTime voidDate;   // with its validity
    int reconciled = 0;      // the payment's reconciled state, given to its paying-account lines
    COleDateTime reconcileDate;
};

// The payment's lines, record type 1: the expense lines, the invoice lines,
// the paying-account lines in group order, then (voided) the reversing copies.
std::vector<EXPENSEENTRY> paymentLinesFrom(const PaymentLineSource& page);

// A voided payment's reversing copy, which keeps its void date when the
// save dates the payment's other lines.
bool isReversingLine(const EXPENSEENTRY& line);

}  // namespace accounting
