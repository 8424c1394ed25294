#pragma once
// Values of the settings store kept enciphered with the user's own secret
// (the saved database password of the login). A value lives under
// "Software\Habitrack Software\Habitrack 2.0\<section>" as the hexadecimal
// text of its sealed bytes.

#include <QString>

// Enciphers the value (as UTF-8, at most 255 bytes) into the entry of the
// section. False, and nothing written, when the user's secret is not at hand
// or the value cannot be enciphered ("Can't encrypt" is shown then).
extern "C" bool EncryptRegistry(QString section, QString entry, QString value);

// The deciphered value of the entry, or an empty text when there is none or
// it is damaged, altered or was written with another user's secret.
extern "C" QString DecryptRegistry(QString section, QString entry);
