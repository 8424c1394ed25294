#pragma once
// Calendar helpers for rent periods and dates shown to the user.

#include <QChar>
#include <QString>

// Days in `count` consecutive months from `month` (0 = January ... 11 =
// December, -1 = December of the year before) of `year`.
int DaysInMonth(int month, int year, int count);

// The full name of month 1..12 in the user's locale (13 is January again);
// 0 gives an empty text.
QString MonthName(int month);

// A strftime-style date format in the field order of the user's short dates:
// "%d/%m/%Y", "%m/%d/%Y" or "%Y/%m/%d" for the separator '/'.
QString GetShortDateFormat(QChar separator);

namespace ht {
// The same format as a Qt date pattern, to read and write such dates with
// QDate: "dd/MM/yyyy" for "%d/%m/%Y".
QString shortDatePattern(QChar separator);
}  // namespace ht
