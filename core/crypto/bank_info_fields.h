#pragma once
// A person's bank record as bank_information keeps it: the holder's name plain
// (it is no secret, and a later re-encipher must not depend on it), the
// institution, branch and account enciphered (bank_field_cipher.h). A name
// that an older installation stored enciphered still reads.

#include "core/crypto/bank_field_cipher.h"

#include <QString>

#include <optional>

struct BANKINFO;

namespace ht {

// The four columns as they are stored.
struct StoredBankFields {
    QString name;
    QString institution;
    QString branch;
    QString account;
};

// Each field fits its column once stored.
bool bankFieldsFit(const BANKINFO& bank);

// The columns to write; nullopt when the cipher has no key or a field does not fit.
std::optional<StoredBankFields> storeBankFields(const BankFieldCipher& cipher, const BANKINFO& bank);

// Reads the stored columns into `bank`; false, `bank` unchanged, when a field
// does not open under the cipher's password (nothing of it is to be shown).
bool readBankFields(const BankFieldCipher& cipher, const StoredBankFields& stored, BANKINFO& bank);

}  // namespace ht
