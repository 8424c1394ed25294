#pragma once
// A number kept in a record's restriction map, as the pick lists pass them
// ("companyid", "isactive", "province"...).

#include "core/text/number.h"

#include <QString>
#include <map>

namespace ht {

// The value under `key` read as an integer; 0 when the key is missing.
inline int restrictionInt(const std::map<QString, QString>& restrictions, const QString& key)
{
    const auto found = restrictions.find(key);
    return found != restrictions.end() ? CNumber::parseInt(found->second) : 0;
}

}  // namespace ht
