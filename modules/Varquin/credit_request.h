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

// The bureau's password is the user's own: kept enciphered in the user's
// settings, which only that user can read, never in the options every login
// reads. A password still found there is moved to the user's settings and
// cleared from the options (the first time any user needs it).
QString savedCreditPassword(DBPERM& session);
// Keeps the typed password for the next inquiry; an unchanged one is left as it is.
void keepCreditPassword(const QString& password);

// Posts the inquiry; runs on the worker, shows nothing.
CreditAnswer requestCreditReport(const CreditBureau& bureau, const CreditInquiry& inquiry);

}  // namespace ht::varquin
