/*
 * Turns dotted version texts into integers that can be compared with < and >, and builds the
 * client's version text from three session options.
 */
#include "modules/Onvarda/schema_version.h"

#include "core/db/dbperm.h"
#include "core/text/number.h"

namespace ht::onvarda {
namespace {

QString withoutDots(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    return digits;
}

}  // namespace

int versionNumber(const QString& version) { return CNumber::parseInt(withoutDots(version)); }

int storedVersionNumber(const QString& dbVersion)
{
    QString digits = withoutDots(dbVersion);
    // Without the added zero "3.0.35" would be 3035 and rank below "2.05.00", which is 20500. An
    // empty text becomes "0" here.
    if (digits.size() != 5)
        digits = digits.left(1) + QLatin1Char('0') + digits.mid(1);
    return CNumber::parseInt(digits);
}

QString clientVersion(const DBPERM& session)
{
    const auto part = [&](const char* name) { return session.options.value(QString::fromLatin1(name)); };
    return part("client_version_major") + QLatin1Char('.') + part("client_version_minor") + QLatin1Char('.')
        + part("client_version_revision");
}

}  // namespace ht::onvarda
