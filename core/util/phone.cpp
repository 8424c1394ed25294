#include "core/util/phone.h"

QString toProperPhone(QString phone)
{
    if (phone.size() < 10 || phone.contains(u'('))
        return phone;
    return u'(' + phone.mid(0, 3) + QStringLiteral(") ") + phone.mid(3, 3) + u'-' + phone.mid(6, 4) + u' '
        + phone.mid(10);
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
