#pragma once
// The bank password of a run. The database keeps only its digest (the options
// row "bank_hash"); the password the user gave lives in the session's option
// "bank_password" until the run ends, and is never written anywhere.

#include "core/crypto/bank_field_cipher.h"

#include <QString>

class DBPERM;
class QWidget;

namespace ht::zelmont {

// The digest and its check, shared with the cipher that checks its key before a write.
using ::BankPasswordDigest;
using ::bankPasswordMatches;

// The digest as the database holds it now (empty when none is set), also
// taken into the session's "bank_hash".
QString refreshBankHash(DBPERM& session);

// Makes sure "bank_password" holds the password of the stored digest when one
// is set: asks the user when it is not known or no longer matches (another
// client changed it); a wrong answer is told and leaves it empty.
void checkBankPassword(DBPERM& session, QWidget* parent);

// Why a new password cannot be taken; empty when it can.
QString newBankPasswordRefusal(const QString& password);

}  // namespace ht::zelmont
