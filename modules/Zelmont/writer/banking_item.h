#pragma once
// One queued direct-banking payment (a row of direct_banking with batch 0) as
// the submission lists it and the bank file carries it: the counterparty's
// details deciphered, the accounts without their dashes.

#include "platform/ole_date_time.h"

#include <QString>

namespace ht::zelmont {

// What a counterparty column of the queue holds: a detail of up to 255
// characters (four bytes each at most) sealed under the bank password.
inline constexpr int kQueuedFieldWidth = 2099;

// The kinds of queued item: debits drawn from tenants (0 still to be posted
// to the ledger, 3 posted already) and payments out (1 direct deposits, 2 others).
inline constexpr int kTenantDebitToPost = 0;
inline constexpr int kDirectDeposit = 1;
inline constexpr int kOtherPayment = 2;
inline constexpr int kTenantDebitPosted = 3;

inline bool isDebitKind(int recordtype) { return recordtype == kTenantDebitToPost || recordtype == kTenantDebitPosted; }

}  // namespace ht::zelmont

struct BANKINGITEM {
    int id = 0;
    int recordtype = 0;
    int recordid = 0;
    double amount = 0.0;  // as the user last typed it; the file carries its absolute value
    COleDateTime post_date;
    QString cust_branch;
    QString cust_account;
    QString cust_institution;
    QString name;
    QString ref_id;
    int batch_id = 0;
    QString branch;
    QString account;
    QString institution;
    QString sundry;
};
