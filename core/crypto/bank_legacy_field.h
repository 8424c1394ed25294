#pragma once
// The form older installations kept bank fields in: AES-128 in ECB mode under
// the first 16 bytes of the bank password (zero-filled), written as
// hexadecimal text. It is only read here, never written: a field read in this
// form is stored again in the authenticated form at its next save.
//
// Writers of that form padded with zero bytes, with count bytes (PKCS#7, none
// or a full block for a multiple of 16), or not at all; the value is the text
// before the first control character, in UTF-8, or Windows-1252 when it is not
// UTF-8. What follows the value must be one of those paddings: anything else
// means another password or a damaged field, and nothing is shown.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ht {

// The 16-byte key of `password`.
QByteArray legacyBankKey(const QString& password);
// The keys a field of the old form may be under: that of the password in
// Windows-1252, as the old writers took it, then, when it differs, that of its UTF-8.
std::vector<QByteArray> legacyBankKeys(const QString& password);

// Deciphers whole 16-byte blocks with `key` (16 bytes); empty when the sizes do not fit.
QByteArray decipherLegacyBlocks(const QByteArray& key, const QByteArray& blocks);

// True when `stored` has the shape of the old form: hexadecimal digits of
// either case, at least one block (a last odd digit is not counted).
bool looksLikeLegacyBankField(const QString& stored);

// The value of a field of the old form; nullopt when it does not open (a
// byte count that is no multiple of 16, or what follows the value is no padding).
std::optional<QString> readLegacyBankField(const QString& password, const QString& stored);

// Windows-1252 bytes as text.
QString fromWindows1252(const QByteArray& bytes);
// Text as Windows-1252 bytes; a character the code page lacks becomes "?".
QByteArray toWindows1252(const QString& text);

}  // namespace ht
