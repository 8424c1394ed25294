/*
 * Counts days over runs of months, names months and builds date formats. DaysInMonth numbers
 * months from 0 but MonthName from 1, so a number cannot pass between them unchanged.
 */
#include "core/util/month_arithmetic.h"

#include "platform/ole_date_time.h"

#include <QLocale>

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysOf(int month, int year)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 1 && isLeapYear(year) ? 29 : kDays[month];
}

}  // namespace

int DaysInMonth(int month, int year, int count)
{
    // Any month number is carried into the year, so -1 is December before.
    year += month >= 0 ? month / 12 : (month - 11) / 12;
    // A remainder can be negative in C++, hence the added 12: -13 gives -1, then 11.
    month = ((month % 12) + 12) % 12;
    int days = 0;
    // Three months from December 2023 give 31 + 31 + 29 = 91; a count of zero or less gives 0.
    for (; count > 0; --count) {
        days += daysOf(month, year);
        if (++month == 12) {
            month = 0;
            ++year;
        }
    }
    return days;
}

QString MonthName(int month)
{
    if (month == 0)
        return QString();
    const int m = (((month - 1) % 12) + 12) % 12 + 1;
    return QLocale().monthName(m, QLocale::LongFormat);
}

QString GetShortDateFormat(QChar separator)
{
    QString format = ht::shortDatePicture(separator);
    format.replace(QLatin1String("dd"), QLatin1String("%d"));
    format.replace(QLatin1String("MM"), QLatin1String("%m"));
    format.replace(QLatin1String("yyyy"), QLatin1String("%Y"));
    return format;
}

namespace ht {

QString shortDatePattern(QChar separator) { return shortDatePicture(separator); }

}  // namespace ht
