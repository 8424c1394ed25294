#pragma once
// Sets or changes the bank password. Every enciphered bank field that opens
// under the old password (bank_information of every person kind, the
// counterparty of each queued direct-banking item) is sealed under the new one
// in the client, in the one transaction that replaces the stored digest, so
// the password reaches no statement; plain values and fields under another
// password stay as they are.

#include <QString>

class DBPERM;

namespace ht::zelmont {

enum class BankRekeyResult {
    Done,
    Refused,  // the new password is not allowed, or the session lacks the current one
    Failed,   // a field did not fit or a statement failed: nothing was changed
};

// The session's "bank_password" is the old password (empty when none was
// ever set); on success it and "bank_hash" hold the new one's.
BankRekeyResult changeBankPassword(DBPERM& session, const QString& newPassword);

}  // namespace ht::zelmont
