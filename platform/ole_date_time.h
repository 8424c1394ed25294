#pragma once
// The program's date-time value: a day number counted from 1899-12-30 with the
// time of day as its fraction, plus a status (valid, invalid, null). Before
// 1899-12-30 the whole part counts days backwards while the fraction stays the
// positive time of day (-1.25 is 1899-12-29 06:00). Years 100 to 9999.
//
// Calendar values are wall-clock values with no time zone; QDate and QTime do
// the calendar work so no daylight-saving rule ever shifts a stored date.

#include <QDateTime>
#include <QString>

class QLocale;

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days);
    COleDateTimeSpan(int days, int hours, int minutes, int seconds);

    void SetDateTimeSpan(int days, int hours, int minutes, int seconds);
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    DateTimeSpanStatus GetStatus() const { return m_status; }

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalMinutes() const { return m_span * 24.0 * 60.0; }
    double GetTotalSeconds() const { return m_span * 24.0 * 60.0 * 60.0; }
    // Parts of the span rounded to the second; negative spans give negative parts.
    int GetDays() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-() const;
    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const { return other < *this; }
    bool operator<=(const COleDateTimeSpan& other) const;
    bool operator>=(const COleDateTimeSpan& other) const { return other <= *this; }

    operator double() const { return m_span; }

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;

private:
    long long roundedSeconds() const;
};

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // 0.0, that is 1899-12-30 00:00, valid.
    COleDateTime() = default;
    // A day number outside the years 100 to 9999 (or not a number) is invalid.
    COleDateTime(double dtSrc);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    // The wall-clock date and time of the value; an invalid QDateTime is invalid.
    explicit COleDateTime(const QDateTime& dateTime);
    // The day `date` at midnight; an invalid date is invalid.
    static COleDateTime fromDate(const QDate& date);

    COleDateTime& operator=(double dtSrc);

    // The local date and time now, to the second.
    static COleDateTime GetCurrentTime();

    // Each returns 0 and makes the value valid, or returns 1 and makes it invalid
    // when a field is out of range.
    int SetDate(int year, int month, int day);
    int SetTime(int hour, int minute, int second);
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    void SetStatus(DateTimeStatus status) { m_status = status; }
    DateTimeStatus GetStatus() const { return m_status; }

    // -1 unless the value is valid. Day of week: 1 = Sunday ... 7 = Saturday.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    int GetDayOfYear() const;

    // The user's locale text: the short date, then the time when it is not
    // midnight; only the time when the day part is 0. Null gives "", invalid
    // "Invalid DateTime".
    QString Format() const;
    // strftime fields %Y %y %m %d %j %H %I %M %S %p %B %b %A %a %%; '#' after
    // '%' drops leading zeros (%#d, %#m). Names come from the user's locale.
    QString Format(const QString& format) const;

    // Accepts the database's ISO text "YYYY-MM-DD[ HH:MM[:SS[.ffffff]]]" and the
    // user's locale date and time texts (date, date and time, or time alone).
    // The server's zero date "0000-00-00" means "no date": the value becomes
    // null (0.0) and false is returned. Otherwise on failure the value becomes
    // invalid: 0.0 when the text is no date at all, -1.0 when it has the shape
    // of a date whose fields are out of range.
    bool ParseDateTime(const QString& text);

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    // Ordering is defined only between valid values; otherwise false.
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const;
    bool operator<=(const COleDateTime& other) const;
    bool operator>=(const COleDateTime& other) const;

    // Null when either side is null, invalid when either is invalid or the
    // result falls outside the years 100 to 9999.
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    operator double() const { return m_dt; }

    // Local wall-clock time; a null QDateTime unless valid.
    QDateTime toQDateTime() const;
    // The calendar day, for the date boxes; a null QDate unless valid.
    QDate toDate() const;

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    bool toDateAndTime(QDate* date, int* secondsOfDay) const;
    bool parseLocaleText(const QString& text, const QLocale& locale);
};

namespace ht {

// A date that holds no day, as a NULL or zero date column reads.
inline COleDateTime nullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// The order of day, month and year in a locale's short date format.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };
DateOrder shortDateOrder(const QLocale& locale);

// The user's short date as every screen shows it: two-digit day and month and
// the four-digit year in the order of the user's locale, joined by
// `separator` ("dd/MM/yyyy", "MM/dd/yyyy" or "yyyy/MM/dd" for '/').
QString shortDatePicture(QChar separator = QLatin1Char('/'));
// `date` written with that picture; empty for an invalid date.
QString shortDateText(const QDate& date);

}  // namespace ht
