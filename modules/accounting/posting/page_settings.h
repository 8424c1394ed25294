#pragma once
// The on/off settings the payables pages read from the session
// ("posting_period", "warn_on_none", "reset_building"): on only when the text
// is exactly "1", the value the accounting settings write for a ticked box.

#include "core/db/dbperm.h"

namespace accounting {

inline bool settingOn(const DBPERM* session, const char* name)
{
    return session && session->options.value(QLatin1String(name)) == QLatin1String("1");
}

}  // namespace accounting
