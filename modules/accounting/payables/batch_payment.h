#pragma once
// Paying the ticked outstanding invoices in one run, without the view: one
// payment per vendor (or per invoice), the invoice's side of the ledger by
// WriteInvoicePayment, a bank line against each of its lines, the links of
// payments and invoices, the invoices marked paid, the payments filed as one
// batch and a transfer queued for each vendor paid directly.
//
// All of it is one transaction. Each ticked invoice is read again, locked,
// inside it: one no longer open as the list showed it (paid meanwhile by
// another client's run or on the payment page) is left out and named, never
// paid twice. A payment is taken by the id of the row its own insert made;
// an invoice whose vendor is gone makes none and refuses the run. Questions
// come before (the view asks them), messages after the transaction.

#include "platform/ole_date_time.h"

#include <QString>
#include <QStringList>

#include <vector>

class CHARTOFACCOUNTS;
class DBPERM;
class QWidget;

namespace accounting {

// A ticked row of the list, as the list showed it.
struct BatchInvoice {
    int invoiceId = 0;
    QString itemNumber;        // the reference that names it to the user
    double outstanding = 0.0;  // what the list showed as open
    double discount = 0.0;     // the discount taken; 0 when none
};

struct BatchRun {
    int companyId = 0;
    int bankAccountId = 0;
    bool onePerInvoice = false;  // else one payment per vendor
    bool eft = false;
    bool invoiceDates = false;  // each payment dated from its invoice (discount or due date)
    COleDateTime chequeDate;
    std::vector<BatchInvoice> invoices;  // top to bottom
};

class BatchPayment {
public:
    explicit BatchPayment(DBPERM& session);

    enum class Outcome {
        Nothing,   // no invoice ticked; nothing written
        NoneOpen,  // none of them is open as listed any more; nothing written
        Paid,      // the run stood (leftOut names what it did not pay)
        Refused,   // an invoice made no payment (refusedInvoice); nothing written
        Failed,    // a statement failed; nothing written
    };
    Outcome pay(const BatchRun& run);

    // The references of the ticked invoices left out as no longer open as listed.
    const QStringList& leftOut() const { return m_leftOut; }
    // The reference of the invoice that refused the run.
    const QString& refusedInvoice() const { return m_refused; }
    // The payments the run made, in the order made; empty unless Paid.
    const std::vector<int>& payments() const { return m_payments; }

private:
    bool payInvoices(const BatchRun& run, const std::vector<BatchInvoice>& open, const std::vector<int>& vendors);

    DBPERM& m_session;
    QStringList m_leftOut;
    QString m_refused;
    std::vector<int> m_payments;
};

// Asked before a run from an account that is neither a bank nor a credit card.
QString paymentAccountQuestion(const CHARTOFACCOUNTS& account);
QString batchLeftOutText(const QStringList& invoices);
QString batchRefusedText(const QString& invoice);
QString batchFailedText();

// The view's "&Pay Selected" after its questions: the run, then what it left
// out, refused or failed told, and after a run that stood the offer to print
// the invoice vouchers (through the Reports module).
BatchPayment::Outcome payBatch(DBPERM& session, QWidget* parent, const BatchRun& run);

}  // namespace accounting
