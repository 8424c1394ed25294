#pragma once
// The statement that lists the documents of one kind of one company for the
// "Open an existing item" dialog: each row's date, reference, amount, payee,
// id, property and property name, newest first. Kept apart from the dialog
// so that the same statement can be run and measured on its own.

#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>

class DBPERM;

namespace accounting {

// The kinds of documents the dialog lists.
enum OpenItemKind {
    kPaymentItems = 0,
    kVendorInvoiceItems = 1,
    kJournalItems = 2,
    kDepositItems = 3,
    kPurchaseOrderItems = 4,
    kSalesInvoiceItems = 5,
    kPayrollItems = 6,
    kDistributedChequeItems = 7,
    kTenantInvoiceItems = 8,
};

struct OpenItemFilter {
    int kind = kPaymentItems;
    int company = 0;
    bool cashAccounting = false;  // vendor invoices then read the lines not yet in the ledger
    // The company's current period; applied when both are valid and allPeriods is off.
    COleDateTime periodStart;
    COleDateTime periodEnd;
    bool allPeriods = false;
    // Each bound applies when valid.
    COleDateTime from;
    COleDateTime to;
    QString text;  // found in the payee, the reference, the id or the amount
};

// The statement; empty for a kind the dialog does not know. A session that
// may see only some properties sees only their documents.
ht::SqlFragment openItemQuery(const DBPERM& session, const OpenItemFilter& filter);

}  // namespace accounting
