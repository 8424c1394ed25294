#pragma once
// The bank-account fields of a person (institution, branch, account) are kept
// enciphered under the bank password that the user gives during a run; no key
// is stored. A field is AES-256-GCM under a key derived from the password
// (PBKDF2-HMAC-SHA256 with a salt of its own), written as hexadecimal text so
// that it stays a plain column value. The tag makes a wrong password, a damaged
// field or a text that was never enciphered read as empty instead of garbage.
//
//   const QString stored = BankFieldCipher(password, QStringLiteral("0012345"), BankCipherMode::Encipher);
//   BankFieldCipher(password, stored, BankCipherMode::Decipher);  // "0012345"

#include <QString>

enum class BankCipherMode { Decipher = 0, Encipher = 1 };

// Enciphering gives the hexadecimal text (empty only when the cipher itself
// failed); deciphering gives the text, or empty when it does not open.
QString BankFieldCipher(const QString& password, const QString& text, BankCipherMode mode);
