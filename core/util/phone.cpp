#include "core/util/phone.h"

#include <QRegularExpression>

namespace {

bool onlyDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString displayForm(const QString& digits)
{
    return u'(' + digits.mid(0, 3) + QStringLiteral(") ") + digits.mid(3, 3) + u'-' + digits.mid(6, 4) + u' '
        + digits.mid(10);
}

}  // namespace

QString toProperPhone(QString phone)
{
    // Area code, exchange and line as people type them, then what follows (an extension).
    static const QRegularExpression typed(
        QStringLiteral("^\\s*(?:\\+?1[\\s.-]*)?([0-9]{3})[\\s.-]*([0-9]{3})[\\s.-]*([0-9]{4})(?![0-9])\\s*(.*)$"));
    // A text holding a bracket stays as it is (the display form holds one).
    if (phone.size() < 10 || phone.contains(u'('))
        return phone;
    if (onlyDigits(phone)) {
        // No area code begins with 1: a leading 1 before ten digits is the country's.
        if (phone.size() >= 11 && phone.startsWith(u'1'))
            phone.remove(0, 1);
        return displayForm(phone);
    }
    const QRegularExpressionMatch number = typed.match(phone);
    if (!number.hasMatch())
        return phone;
    return displayForm(number.captured(1) + number.captured(2) + number.captured(3) + number.captured(4));
}

QString fromProperPhone(QString phone)
{
    QString digits;
    for (const QChar c : phone)
        if (c != u'(' && c != u')' && c != u' ' && c != u'-' && c != u'+')
            digits += c;
    if (digits.startsWith(u'1'))
        digits.remove(0, 1);
    if (digits.size() == 7 || digits.size() >= 10)
        return digits;
    return phone;
}
