#pragma once
// Numbers kept in a record's restriction map, as the pick lists pass them
// ("companyid", "isactive", "province", "date"...).
//
// Every reader follows one rule: blanks around the text are ignored, and what
// is left must be a number as a whole, or the reader gives its default. "7"
// and " 7 " read 7; "7x", "" and a missing key read the default. An integer
// is [sign] digits within the range of int, so "3.5" is no integer (the
// default); a decimal is [sign] digits with an optional '.' and decimals
// ("3.5", "-.5", "7."), never an exponent, a comma or "inf".

#include <QString>
#include <map>

namespace ht {

int restrictionInt(const QString& text, int fallback = 0);
double restrictionDouble(const QString& text, double fallback = 0.0);

// The value under `key`, by the rule above; `fallback` when the key is missing.
int restrictionInt(const std::map<QString, QString>& restrictions, const QString& key, int fallback = 0);
double restrictionDouble(const std::map<QString, QString>& restrictions, const QString& key, double fallback = 0.0);

}  // namespace ht
