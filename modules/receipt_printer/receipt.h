#pragma once
// The receipt of a tenant's payment: what the transaction editor handed over
// (shell/outside_exports.h) completed from the ledger, the charges the payment
// settled among them, and the receipt printed.

#include "shell/outside_exports.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace receipt {

struct PaidCharge {
    QString date;  // the charge's, "yyyy-MM-dd"
    QString name;  // its transaction code
    double amount = 0.0;
};

struct Receipt {
    // Who received the payment: the company of the unit's property, its
    // address a line a piece ("1 Queen St", "Ottawa ON  K1A 0A1").
    QString companyName;
    QStringList companyAddress;
    int transactionId = 0;
    QString date;  // the payment's, "yyyy-MM-dd"
    QString receivedFrom;
    QString property;
    QString unit;
    QString payment;  // how it was paid
    double amount = 0.0;
    double balanceAfter = 0.0;
    // The charges it settled, oldest first, and what is left over as a credit.
    std::vector<PaidCharge> paid;
    double onAccount = 0.0;
};

// The receipt of `info`, headed by the company of the unit's property. A payment in the ledger gives its date, the charges
// it settled and the balance it left; one that is not there yet (scheduled)
// is dated `today` and settles nothing yet.
Receipt readReceipt(const ht::shell::ReceiptInfo& info, const QDate& today);

// Prints the receipt on letter-size paper, `logo` (may be null) at its top,
// through the print road: with no printer installed the user is offered a
// PDF file in its place. False when the print did not start: the road has
// told why.
bool printReceipt(const Receipt& receipt, const QImage& logo);

}  // namespace receipt
