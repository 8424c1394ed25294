#include "core/records/restriction_value.h"

#include <QRegularExpression>

namespace ht {

namespace {

const QString* restrictionEntry(const std::map<QString, QString>& restrictions, const QString& key)
{
    const auto found = restrictions.find(key);
    return found == restrictions.end() ? nullptr : &found->second;
}

// `text` without its surrounding blanks when the rest matches `whole`; an
// empty text, which no conversion takes, otherwise.
QString wholeNumber(const QString& text, const QRegularExpression& whole)
{
    const QString t = text.trimmed();
    return whole.match(t).hasMatch() ? t : QString();
}

}  // namespace

int restrictionInt(const QString& text, int fallback)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const int value = wholeNumber(text, whole).toInt(&ok);
    return ok ? value : fallback;
}

double restrictionDouble(const QString& text, double fallback)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    bool ok = false;
    const double value = wholeNumber(text, whole).toDouble(&ok);
    return ok ? value : fallback;
}

int restrictionInt(const std::map<QString, QString>& restrictions, const QString& key, int fallback)
{
    const QString* text = restrictionEntry(restrictions, key);
    return text ? restrictionInt(*text, fallback) : fallback;
}

double restrictionDouble(const std::map<QString, QString>& restrictions, const QString& key, double fallback)
{
    const QString* text = restrictionEntry(restrictions, key);
    return text ? restrictionDouble(*text, fallback) : fallback;
}

}  // namespace ht
