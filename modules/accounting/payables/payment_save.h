#pragma once
// Writing a payment or a recurring payment template, without its page. A
// save replaces the stored payment as a whole in one transaction: header,
// ledger lines and their tax detail, the invoices it pays (through
// WriteInvoicePayment, with their paid marks and links), the cheque counter
// when the next number is taken, and for a new "Direct" payment its row in
// the direct-banking queue; a template gets its scheduled item instead.
// Questions come before (the page asks them), messages after.

#include "core/accounting/expense_entry.h"
#include "modules/accounting/ledger/invoice_payment.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <vector>

class DBPERM;

namespace accounting {

// payments.payment_type: whom the payment pays (VendorID is its id).
enum PaymentType { kVendorPayment = 0, kPayrollPayment = 1, kTenantPayment = 2, kOwnerPayment = 3 };

// What the payment page holds when it is saved.
struct PaymentEntry {
    int id = 0;                // 0 for a new payment
    bool isTemplate = false;   // "Recur": payment_recur and extraexpenseentry
    int companyId = 0;
    int payeeId = 0;           // vendor, tenant or owner by paymentType; 0 for a typed name
    int paymentType = 0;       // 0 vendor, 2 tenant, 3 owner
    QString name;
    QString address;
    QString memo;
    QString itemNumber;        // a cheque number, "Direct", "EFT" or empty
    bool advance = false;      // take the account's next cheque number (not for a template)
    COleDateTime date;
    COleDateTime period;       // the posting month as the page holds it
    int buildingId = 0;
    int unitId = 0;
    int chartId = 0;           // the paying account
    bool voided = false;
    COleDateTime voidDate;
    int reconciled = 0;
    COleDateTime reconcileDate;
    int taxId = 0;             // 0: no tax chosen
    double total = 0.0;        // what the payment pays, for the direct-banking queue
    QString recurrence;        // a template's rule
    std::vector<EXPENSEENTRY> lines;  // MakePaymentLines of the page
    std::vector<PAYINVOICE> invoices;  // the invoice grid's rows
};

bool isDirectPayment(const QString& itemNumber);
// A first save of a "Direct" payment (not a template) queues its transfer.
bool queuesTransfer(const PaymentEntry& entry);
// Whom a transfer can pay: a vendor or an owner chosen from their lists.
bool transferPayee(const PaymentEntry& entry);

// Marks unpaid the invoices the stored payment's lines pay, before those
// lines are written anew or deleted.
QString reopenPaidInvoices(int paymentId);

// Under cash accounting, the invoice lines the payment settled wait for a
// payment again: before its lines are written anew, when it is voided or deleted.
QString releaseSettledLines(int paymentId);

class PaymentSave {
public:
    explicit PaymentSave(DBPERM& session);

    enum class Result { Saved, Duplicate, NotQueued, Failed };
    // Duplicate: the account already has a cheque of that number in the
    // company. NotQueued: a "Direct" payment whose transfer cannot be queued
    // (no transfer payee, or no bank details of the payee on file), which is
    // never stored without it. Failed: a statement failed or the stored
    // payment is gone. Either way nothing of the save stands and `entry` is as it was. Saved:
    // `entry.id`, `entry.itemNumber` (a number taken) and `entry.period`
    // (moved by the "end_of_month" rule) are the stored ones.
    Result save(PaymentEntry& entry);

private:
    bool writeLines(int id, const PaymentEntry& entry, const COleDateTime& period, bool isNew);
    bool writeInvoices(int id, const PaymentEntry& entry, const COleDateTime& period, bool isNew);
    bool writeSchedule(int templateId, const PaymentEntry& entry);
    // The payee's transfer, one row per bank row of the payee; false when a
    // statement failed, `queued` false when the payee has no bank row.
    bool queueDirectPayment(int id, const PaymentEntry& entry, bool& queued);

    DBPERM& m_session;
};

}  // namespace accounting
