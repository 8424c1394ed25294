#pragma once
// Splits a one-line street address into the boxes of the provincial forms
// (unit, street number, street name, street type, direction) and groups phone
// numbers and postal codes as the forms print them. Plain functions without
// state; the split functions remove the part they return from the address.

#include <QString>

namespace pelmira {

// Letters a-z become A-Z; every other character stays (é too).
QString upperAscii(QString text);

// Uppercases the address. "12-345 KING ST" gives "12" (a dash before the first
// blank); else the word behind the last " APARTMENT", " APT", " SUITE",
// " UNIT" (the first of these found, with an optional period) or behind " #".
// The unit, its keyword and the blank before them leave the address.
QString SplitUnit(QString& address);

// Uppercases the address; the text before its first blank, which leaves the
// address with that blank. Empty, and the address kept, when it has no blank.
QString SplitStreetNumber(QString& address);

// A trailing direction (full or short, optional period) of an uppercased
// street: its short form ("NE", "EAST"); the direction leaves the street.
QString SplitStreetDirection(QString& street);

// The street type of an uppercased street, as its full name uppercased
// ("STREET", "AVENUE (FRENCH)"), when no further word of two or more letters
// follows it; the type leaves the street.
QString SplitStreetType(QString& street);

// "abc def ghij" (at most ten characters); "abc defg" up to seven; three or
// fewer unchanged.
QString FormatPhoneForForm(QString phone);

// "M5V 1A1": a blank after the third character.
QString FormatPostalForForm(QString postal);

}  // namespace pelmira
