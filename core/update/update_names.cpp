#include "core/update/update_names.h"

#include <QRegularExpression>

namespace ht::update {

bool isVersionText(const QString& text)
{
    // Anchored whole: '$' alone would let a final line break through.
    static const QRegularExpression version(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}")));
    return version.match(text).hasMatch();
}

bool isSafeName(const QString& name)
{
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9 _.-]+")));
    return allowed.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

}  // namespace ht::update
