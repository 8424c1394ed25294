#pragma once
// The key the bank fields of one database are enciphered under: PBKDF2 of the
// bank password with a random salt that the database keeps (the options row
// "bank_cipher_salt"), made by the first client that needs it. The derivation
// is dear on purpose, so it runs once per password and salt in a process and
// is remembered; the salt itself is read on every use, so a salt that was
// rolled back is never used again.

#include <QByteArray>
#include <QString>

class DBPERM;

namespace ht {

// The database's salt, made (under a server lock, so two clients make one)
// when there is none; empty when it could neither be read nor made.
QByteArray bankCipherSalt(DBPERM& session);

// The 32-byte key of `password` under `salt`; empty for an empty password or salt.
QByteArray bankCipherKey(const QString& password, const QByteArray& salt);

// How often the process derived a key (the dear step), for those who check it runs once.
int bankCipherKeyDerivations();

}  // namespace ht
