#pragma once
// Sending a credit inquiry to the bureau and taking its report. The bureau's
// address is the office's setting "CreditBureauUrl"; its certificate is
// verified, against the system's authorities and, where the settings store's
// Options name one ("CreditBureauCAFile"), that file's. Plain http is taken
// only on this computer's own loopback.

#include "modules/Varquin/credit_inquiry.h"

#include <QByteArray>
#include <QString>

class DBPERM;

namespace ht::varquin {

struct CreditBureau {
    QString url;
    QString caFile;
};

CreditBureau creditBureau(const DBPERM& session);

struct CreditAnswer {
    bool done = false;  // the report came
    QByteArray report;
    QString message;  // what the user is told when it did not; empty: nothing (the host is unknown)
};

// The bureau's password: the office's, the setting "credit_password" every
// user reads, left where it is; with none there, the one an earlier version
// had moved to this user's own settings (enciphered). Nothing is stored.
QString savedCreditPassword(const DBPERM& session);

// Posts the inquiry; runs on the worker, shows nothing.
CreditAnswer requestCreditReport(const CreditBureau& bureau, const CreditInquiry& inquiry);

}  // namespace ht::varquin
