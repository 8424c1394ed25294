/*
 * Looks a key up in a restriction map and turns its text into a number. An absent key gives the
 * fallback, while a text that is present goes to the parser even when it is empty.
 */
#include "core/records/restriction_value.h"

#include "core/text/number.h"

namespace ht {

namespace {

// Points into the map itself, so the result holds only as long as that entry does. Null means the
// key is absent.
const QString* restrictionEntry(const std::map<QString, QString>& restrictions, const QString& key)
{
    const auto found = restrictions.find(key);
    return found == restrictions.end() ? nullptr : &found->second;
}

}  // namespace

int restrictionInt(const QString& text) { return CNumber::parseInt(text); }

double restrictionDouble(const QString& text) { return CNumber::parseDouble(text); }

int restrictionInt(const std::map<QString, QString>& restrictions, const QString& key, int fallback)
{
    const QString* text = restrictionEntry(restrictions, key);
    return text ? restrictionInt(*text) : fallback;
}

double restrictionDouble(const std::map<QString, QString>& restrictions, const QString& key, double fallback)
{
    const QString* text = restrictionEntry(restrictions, key);
    return text ? restrictionDouble(*text) : fallback;
}

}  // namespace ht
