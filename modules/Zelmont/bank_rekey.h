#pragma once
// Sets or changes the bank password. Every enciphered bank field that opens
// under the old password (bank_information of every person kind, the
// counterparty of each queued direct-banking item) is sealed under the new one
// in the client, in the one transaction that replaces the stored digest, so
// the password reaches no statement; plain values and fields under another
// password stay as they are.

#include "core/crypto/bank_field_cipher.h"

#include <QString>

class DBPERM;

namespace ht {
class TransactionScope;
}

namespace ht::zelmont {

enum class BankRekeyResult {
    Done,
    Refused,  // the new password is not allowed, or the session lacks the current one
    Failed,   // a field did not fit or a statement failed: nothing was changed
};

// One change, for callers whose transaction holds more than the change. The
// keys are made on construction, before any transaction opens (the first use
// of the database's salt makes it in a transaction of its own); run joins
// the caller's scope, and the session's settings follow its commit.
class BankRekey {
public:
    // The session's "bank_password" is the old password (empty when none was ever set).
    BankRekey(DBPERM& session, const QString& newPassword);
    BankRekeyResult run(TransactionScope& scope) const;

private:
    DBPERM& m_session;
    QString m_oldPassword;
    QString m_newPassword;
    CBankFieldCipher m_from;
    CBankFieldCipher m_to;
};

// The change in a transaction of its own: on success the session's
// "bank_password" and "bank_hash" hold the new password's.
BankRekeyResult changeBankPassword(DBPERM& session, const QString& newPassword);

}  // namespace ht::zelmont
