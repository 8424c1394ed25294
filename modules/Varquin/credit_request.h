#pragma once
// Sending a credit inquiry to the bureau and taking its report. The inquiry
// goes to the bureau's service "/newdb/STS/processInquiry.asp" over https on
// port 443, on the host the office's setting "CreditBureauHost" names; the
// bureau's certificate is verified, against the system's authorities and,
// where the settings store's Options name one ("CreditBureauCAFile"), that
// file's.

#include "modules/Varquin/credit_inquiry.h"

#include <QByteArray>
#include <QString>

class DBPERM;

namespace ht::varquin {

struct CreditBureau {
    QString host;
    QString caFile;
    QString scheme = QStringLiteral("https");
    int port = 443;
};

CreditBureau creditBureau(const DBPERM& session);

// The inquiry service's address on the bureau's host; empty when the host is
// not a host name alone.
QString creditBureauUrl(const CreditBureau& bureau);

// Tests only: the bureau's stand-in on this computer is reached with `scheme`
// on `port` (an empty scheme returns to https on 443). No setting reaches
// this, and plain http still goes to this computer's own loopback only.
void reachCreditBureauForTests(const QString& scheme, int port);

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
