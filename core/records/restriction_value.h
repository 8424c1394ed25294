#pragma once
// Numbers kept in a record's restriction map, as the pick lists pass them
// ("companyid", "isactive", "province", "date"...).
//
// Every reader follows the program's one number reading (CNumber): blanks
// before the number are skipped, an optional sign and the digits are taken,
// and whatever follows is ignored; a text that does not start with a number
// reads 0. "7", " 7" and "7x" read 7, "3.5" reads 3 as an integer, "" reads 0.
// Only a missing key gives the reader's default.

#include <QString>
#include <map>

namespace ht {

int restrictionInt(const QString& text);
double restrictionDouble(const QString& text);

// The value under `key`, by the rule above; `fallback` when the key is missing.
int restrictionInt(const std::map<QString, QString>& restrictions, const QString& key, int fallback = 0);
double restrictionDouble(const std::map<QString, QString>& restrictions, const QString& key, double fallback = 0.0);

}  // namespace ht
