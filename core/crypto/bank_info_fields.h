#pragma once
// A person's bank record as bank_information keeps it: the holder's name, the
// institution, branch and account, each enciphered (bank_field_cipher.h). A
// name stored plain (by an earlier version or another editor) still reads, and
// is enciphered at the record's next save.

#include "core/crypto/bank_field_cipher.h"

#include <QString>

#include <optional>

struct BANKINFO;

namespace ht {

class TransactionScope;

// The four columns as they are stored.
struct StoredBankFields {
    QString name;
    QString institution;
    QString branch;
    QString account;
};

// Each field fits its column once stored.
bool bankFieldsFit(const BANKINFO& bank);

// What sealing a bank record for its write came to.
enum class BankSeal {
    Sealed,      // the columns to write
    Unfit,       // no key, or a field too wide for its column
    KeyChanged,  // another client changed the bank password since it was given here
    Failed,      // the check could not be read (the transaction failed with it)
};
struct SealedBankFields {
    BankSeal outcome = BankSeal::Failed;
    StoredBankFields fields;  // when Sealed
};

// The columns to write in `scope`, sealed only once the cipher's key is found
// to be still the database's (CBankFieldCipher::keyIsCurrent): a password is
// kept for the whole run, and a record sealed under one that another client
// has replaced would never open again. Called in the write's transaction,
// before the write.
SealedBankFields sealBankFields(TransactionScope& scope, const CBankFieldCipher& cipher, const BANKINFO& bank);

// Reads the stored columns into `bank`; false, `bank` unchanged, when a field
// does not open under the cipher's password (nothing of it is to be shown).
bool readBankFields(const CBankFieldCipher& cipher, const StoredBankFields& stored, BANKINFO& bank);

}  // namespace ht
