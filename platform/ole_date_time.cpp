/*
 * Keeps dates as a count of days from 1899-12-30 with the time of day as a fraction, and converts
 * them to and from calendar fields, text and Qt types. Below day 0 the stored fraction still
 * counts forward from midnight, so comparisons and arithmetic first move the value onto a
 * continuous line, and sums are moved back. A status of valid, invalid or null goes with each
 * value, and null wins over invalid when two meet. Fields from callers and from parsed text pass
 * one range check, and reading goes through one conversion that rounds to whole seconds.
 */
#include "platform/ole_date_time.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>

namespace {

constexpr double kMinDay = -657434.0;  // 0100-01-01
constexpr double kMaxDay = 2958465.0;  // 9999-12-31
constexpr int kSecondsPerDay = 86400;

// Day 0 of the count.
QDate epoch() { return QDate(1899, 12, 30); }

// Day numbers below 0 are not continuous (the fraction is the positive time of
// day); arithmetic and ordering work on the continuous form.
double linearFromOle(double ole)
{
    // Example: -1.25 is day -1 at 06:00. The whole part is -1 and the fraction is turned round,
    // giving -0.75, a quarter day after -1.
    if (ole >= 0)
        return ole;
    const double whole = std::ceil(ole);
    return whole - (ole - whole);
}

double oleFromLinear(double linear)
{
    if (linear >= 0)
        return linear;
    // The way back: -0.75 has the floor -1 and lies 0.25 above it, which gives -1.25.
    const double whole = std::floor(linear);
    return whole + (whole - linear);
}

// The upper bound is the midnight after the last day and is itself excluded, so 2958465.5, noon on
// 9999-12-31, is in range. NaN and infinities are refused.
bool linearInRange(double linear) { return std::isfinite(linear) && linear >= kMinDay && linear < kMaxDay + 1.0; }

// The zero defaults make a date without a time mean midnight. The values are not range-checked
// here; SetDateTime does that.
struct IsoFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The fields of a text of exactly the form "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss" in ASCII digits; none otherwise.
std::optional<IsoFields> serverDateTimeFields(const QString& text)
{
    const qsizetype size = text.size();
    if (size != 10 && size != 19)
        return std::nullopt;
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    const QChar* at = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = at[i].unicode();
        // A text of 10 characters is compared with the date half of the shape only. "2026-13-45"
        // has the right shape and passes; it fails later as a date.
        if (kShape[i] == 'd' ? c < u'0' || c > u'9' : c != char16_t(kShape[i]))
            return std::nullopt;
    }
    const auto number = [at](qsizetype from, qsizetype digits) {
        int value = 0;
        for (qsizetype i = from; i < from + digits; ++i)
            value = value * 10 + (at[i].unicode() - u'0');
        return value;
    };
    IsoFields fields;
    fields.year = number(0, 4);
    fields.month = number(5, 2);
    fields.day = number(8, 2);
    if (size == 19) {
        fields.hour = number(11, 2);
        fields.minute = number(14, 2);
        fields.second = number(17, 2);
    }
    return fields;
}

// For negative days the time is subtracted to get the stored form: day -1 with 21600 seconds gives
// -1.25, not -0.75.
double oleFromParts(qint64 days, int secondsOfDay)
{
    const double fraction = double(secondsOfDay) / kSecondsPerDay;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// "yy" alone becomes "yyyy": shown dates keep their century.
QString widenYear(const QString& pattern)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'')
            quoted = !quoted;
        // Takes a whole run of y at once, so "d.M.yy" becomes "d.M.yyyy" while "yyyy" stays as it
        // is. Quoted text is copied untouched.
        if (!quoted && c == u'y') {
            qsizetype run = 0;
            while (i + run < pattern.size() && pattern[i + run] == u'y')
                ++run;
            out += run == 2 ? QStringLiteral("yyyy") : QString(run, u'y');
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The locale's long time pattern without its time-zone field.
QString timePattern(const QLocale& locale)
{
    const QString pattern = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        // "HH:mm:ss t" becomes "HH:mm:ss"; the blank left at the end is trimmed below.
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.trimmed();
}

struct Parts {
    QDate date;
    QTime time;
};

int twoDigitYear(int parsed)
{
    // Qt reads "yy" into the 1900s; the usual window runs 1930 to 2029.
    const int yy = parsed % 100;
    // 1929 as parsed becomes 2029, while 1930 stays 1930.
    return yy < 30 ? 2000 + yy : 1900 + yy;
}

QDate parseLocaleDate(const QString& text, const QLocale& locale)
{
    const QString shortPattern = locale.dateFormat(QLocale::ShortFormat);
    const QString widePattern = widenYear(shortPattern);
    // First as the screens write dates, then as the locale does.
    for (const QString& pattern : {ht::shortDatePicture(), widePattern, locale.dateFormat(QLocale::LongFormat)}) {
        // The year test turns down a date read with a year below 100, so that a two-digit year
        // goes on to the short pattern below.
        const QDate date = locale.toDate(text, pattern);
        if (date.isValid() && date.year() >= 100)
            return date;
    }
    // Reached only when the locale's own pattern has a two-digit year; otherwise the same pattern
    // was already tried above.
    if (widePattern != shortPattern) {
        const QDate date = locale.toDate(text, shortPattern);
        if (date.isValid())
            return QDate(twoDigitYear(date.year()), date.month(), date.day());
    }
    return {};
}

QTime parseLocaleTime(const QString& text, const QLocale& locale)
{
    // The two fixed patterns come last, so "10:22" is understood even where the locale writes
    // times in another way.
    const QStringList patterns = {timePattern(locale), locale.timeFormat(QLocale::ShortFormat),
                                  QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")};
    for (const QString& pattern : patterns) {
        const QTime time = locale.toTime(text, pattern);
        if (time.isValid())
            return time;
    }
    return {};
}

// 5 with width 2 gives "05", or "5" when leading zeros are unwanted.
QString padded(int value, int width, bool noLeadingZeros)
{
    return noLeadingZeros ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

}  // namespace

// ---------------------------------------------------------------- span

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days)
{
    if (!std::isfinite(days))
        m_status = invalid;
}

COleDateTimeSpan::COleDateTimeSpan(int days, int hours, int minutes, int seconds)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void COleDateTimeSpan::SetDateTimeSpan(int days, int hours, int minutes, int seconds)
{
    // The parts need not be in their usual ranges: 1 day and 12 hours give 1.5, and so do 36
    // hours. Negative parts subtract.
    m_span = days + hours / 24.0 + minutes / (24.0 * 60.0) + seconds / double(kSecondsPerDay);
    m_status = valid;
}

// The parts are all taken from this one rounded total. Cutting the raw fraction instead could show
// one hour, stored as 1/24, as 59 minutes and 59 seconds.
long long COleDateTimeSpan::roundedSeconds() const { return std::llround(m_span * kSecondsPerDay); }

// Division cuts towards zero, so the parts of a negative span are negative or zero: -1.5 days
// gives -1 day and -12 hours.
int COleDateTimeSpan::GetDays() const { return int(roundedSeconds() / kSecondsPerDay); }
int COleDateTimeSpan::GetHours() const { return int(roundedSeconds() / 3600 % 24); }
int COleDateTimeSpan::GetMinutes() const { return int(roundedSeconds() / 60 % 60); }
int COleDateTimeSpan::GetSeconds() const { return int(roundedSeconds() % 60); }

// Null is tested first, so null with invalid gives null.
static COleDateTimeSpan::DateTimeSpanStatus combined(COleDateTimeSpan::DateTimeSpanStatus a,
                                                     COleDateTimeSpan::DateTimeSpanStatus b)
{
    if (a == COleDateTimeSpan::null || b == COleDateTimeSpan::null)
        return COleDateTimeSpan::null;
    if (a == COleDateTimeSpan::invalid || b == COleDateTimeSpan::invalid)
        return COleDateTimeSpan::invalid;
    return COleDateTimeSpan::valid;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan result(m_span + other.m_span);
    // The status comes from the operands and replaces the one the constructor derived from the
    // sum.
    result.m_status = combined(m_status, other.m_status);
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan result(m_span - other.m_span);
    result.m_status = combined(m_status, other.m_status);
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan result(-m_span);
    result.m_status = m_status;
    return result;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    if (m_status != other.m_status)
        return false;
    if (m_status == valid)
        return m_span == other.m_span;
    // Two null spans are equal; two invalid ones are not, so an invalid span does not even equal
    // itself.
    return m_status == null;
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const
{
    // False as soon as one side is not valid, so a false result does not mean that the other order
    // holds.
    return m_status == valid && other.m_status == valid && m_span < other.m_span;
}

bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& other) const
{
    return m_status == valid && other.m_status == valid && m_span <= other.m_span;
}

// ---------------------------------------------------------------- date-time

COleDateTime::COleDateTime(double dtSrc) { *this = dtSrc; }

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The result code is dropped here; a caller learns of impossible fields from the status.
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::fromDate(const QDate& date)
{
    if (!date.isValid()) {
        COleDateTime none;
        none.m_status = invalid;
        return none;
    }
    return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
}

COleDateTime::COleDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid()) {
        m_status = invalid;
        return;
    }
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    // Milliseconds are dropped.
    SetDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

COleDateTime& COleDateTime::operator=(double dtSrc)
{
    m_dt = dtSrc;
    // A number out of range is still stored, but marked invalid.
    m_status = linearInRange(linearFromOle(dtSrc)) ? valid : invalid;
    return *this;
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(QDateTime::currentDateTime()); }

// Sets midnight as the time; an earlier time of day is lost.
int COleDateTime::SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

// Replaces the date by day 0, which Format shows as a time alone.
int COleDateTime::SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

// Returns 0 on success and 1 on failure. A failure changes the status only and leaves the old
// number in place.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    // The year is tested on its own because QDate accepts years outside 100 to 9999.
    if (year < 100 || year > 9999 || !date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59) {
        m_status = invalid;
        return 1;
    }
    // 2026-03-01 10:22:33 is day 46082 and second 37353, stored as about 46082.4323.
    m_dt = oleFromParts(epoch().daysTo(date), hour * 3600 + minute * 60 + second);
    m_status = valid;
    return 0;
}

// The one road from the stored number to calendar fields. When it returns false the outputs are
// not written, so callers must test the result first.
bool COleDateTime::toDateAndTime(QDate* date, int* secondsOfDay) const
{
    if (m_status != valid)
        return false;
    const double linear = linearFromOle(m_dt);
    if (!linearInRange(linear))
        return false;
    // The floor finds the day below 0 as well: -0.75 gives day -1 with 0.25 of a day left, 06:00.
    auto days = qint64(std::floor(linear));
    // Rounded rather than cut, because most seconds have no exact binary fraction and would
    // otherwise come out one too low.
    qint64 seconds = std::llround((linear - double(days)) * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) {
        // Rounded up to the next midnight, unless that is past the last day.
        if (double(days) < kMaxDay) {
            ++days;
            seconds = 0;
        } else {
            // On 9999-12-31 there is no next day within range, so the time stays at 23:59:59.
            seconds = kSecondsPerDay - 1;
        }
    }
    *date = epoch().addDays(days);
    *secondsOfDay = int(seconds);
    return true;
}

// Like the getters below, gives -1 for a null or invalid value.
int COleDateTime::GetYear() const
{
    QDate d;
    int s = 0;
    return toDateAndTime(&d, &s) ? d.year() : -1;
}

int COleDateTime::GetMonth() const
{
    QDate d;
    int s = 0;
    return toDateAndTime(&d, &s) ? d.month() : -1;
}

int COleDateTime::GetDay() const
{
    QDate d;
    int s = 0;
    return toDateAndTime(&d, &s) ? d.day() : -1;
}

int COleDateTime::GetHour() const
{
    QDate d;
    int s = 0;
    return toDateAndTime(&d, &s) ? s / 3600 : -1;
}

int COleDateTime::GetMinute() const
{
    QDate d;
    int s = 0;
    // Second 37353 is minute 622 of the day, which leaves 22 after ten full hours.
    return toDateAndTime(&d, &s) ? s / 60 % 60 : -1;
}

int COleDateTime::GetSecond() const
{
    QDate d;
    int s = 0;
    return toDateAndTime(&d, &s) ? s % 60 : -1;
}

// Counts from Sunday = 1 to Saturday = 7: Qt's Sunday, 7, becomes 7 % 7 + 1 = 1, and its Saturday,
// 6, becomes 7.
int COleDateTime::GetDayOfWeek() const
{
    QDate d;
    int s = 0;
    // QDate counts Monday = 1 ... Sunday = 7.
    return toDateAndTime(&d, &s) ? d.dayOfWeek() % 7 + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    QDate d;
    int s = 0;
    return toDateAndTime(&d, &s) ? d.dayOfYear() : -1;
}

QString COleDateTime::Format() const
{
    if (m_status == null)
        return QString();
    QDate date;
    int seconds = 0;
    if (!toDateAndTime(&date, &seconds))
        return QStringLiteral("Invalid DateTime");
    const QLocale locale;
    const QTime time = QTime(0, 0).addSecs(seconds);
    const QString timeText = locale.toString(time, timePattern(locale));
    // Tested before midnight is, so day 0 at 00:00:00 shows a time and not an empty or odd date.
    if (date == epoch())
        return timeText;
    const QString dateText = locale.toString(date, ht::shortDatePicture());
    if (seconds == 0)
        return dateText;
    return dateText + u' ' + timeText;
}

QString COleDateTime::Format(const QString& format) const
{
    if (m_status == null)
        return QString();
    QDate date;
    int seconds = 0;
    if (!toDateAndTime(&date, &seconds))
        return QStringLiteral("Invalid DateTime");
    const QLocale locale;
    const int hour = seconds / 3600;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A percent sign at the very end has no code after it and is copied as it stands.
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        const bool alternate = format[j] == u'#';
        // In "%#d" the code is the letter after the sign, and day 5 prints as "5". The sign
        // changes only the zero-padded number fields. A "%#" at the very end falls through to the
        // default and is copied.
        if (alternate && j + 1 < format.size())
            ++j;
        switch (format[j].unicode()) {
        case u'Y': out += QString::number(date.year()); break;
        case u'y': out += padded(date.year() % 100, 2, alternate); break;
        case u'm': out += padded(date.month(), 2, alternate); break;
        case u'd': out += padded(date.day(), 2, alternate); break;
        case u'j': out += padded(date.dayOfYear(), 3, alternate); break;
        case u'H': out += padded(hour, 2, alternate); break;
        case u'I': out += padded(hour12, 2, alternate); break;
        case u'M': out += padded(seconds / 60 % 60, 2, alternate); break;
        case u'S': out += padded(seconds % 60, 2, alternate); break;
        case u'p': out += hour < 12 ? locale.amText() : locale.pmText(); break;
        case u'B': out += locale.monthName(date.month(), QLocale::LongFormat); break;
        case u'b': out += locale.monthName(date.month(), QLocale::ShortFormat); break;
        case u'A': out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat); break;
        case u'a': out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat); break;
        case u'%': out += u'%'; break;
        default:
            // Not a field we know: keep the text as written.
            out += format.mid(i, j - i + 1);
            break;
        }
        // Moves to the code's last character; the loop's own step then goes past it.
        i = j;
    }
    return out;
}

// Returns true only for a valid date. False covers both a null and an invalid result, so a caller
// that must tell them apart looks at the status.
bool COleDateTime::ParseDateTime(const QString& text)
{
    // The ISO form's fields, the zero date read as null.
    const auto setIso = [this](int year, int month, int day, int hour, int minute, int second) {
        // "0000-00-00", with or without a time, is no date rather than a wrong one, and must be
        // caught before SetDateTime would call it invalid.
        if (year == 0 && month == 0 && day == 0) {
            m_dt = 0.0;
            m_status = null;
            return false;
        }
        if (SetDateTime(year, month, day, hour, minute, second) == 0)
            return true;
        // A text in ISO form with impossible fields, such as "2026-02-30", ends here and is not
        // tried against the locale's patterns.
        m_dt = -1.0;
        m_status = invalid;
        return false;
    };
    // The server's own forms, "2026-03-01" and "2026-03-01 10:22:33", read directly: lists read thousands of them.
    if (const std::optional<IsoFields> fields = serverDateTimeFields(text))
        return setIso(fields->year, fields->month, fields->day, fields->hour, fields->minute, fields->second);
    const QString simple = text.simplified();
    // The looser ISO form: "2026-3-1T9:05" is accepted as well, and a fraction of a second is
    // ignored. Groups that did not match are empty and read as 0.
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?$)"));
    const QRegularExpressionMatch match = iso.match(simple);
    if (match.hasMatch())
        return setIso(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                      match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // An empty text skips the locale and ends as invalid, not as null.
    if (!simple.isEmpty() && parseLocaleText(simple, QLocale()))
        return true;
    m_dt = 0.0;
    m_status = invalid;
    return false;
}

// Tries the whole text as a date, then as a date followed by a time, then as a time alone, which
// is placed on day 0.
bool COleDateTime::parseLocaleText(const QString& text, const QLocale& locale)
{
    Parts parts;
    parts.date = parseLocaleDate(text, locale);
    if (parts.date.isValid()) {
        parts.time = QTime(0, 0);
    } else {
        // Date and time: try every blank as the place where the time begins.
        for (qsizetype at = text.indexOf(u' '); at > 0 && !parts.time.isValid(); at = text.indexOf(u' ', at + 1)) {
            const QDate date = parseLocaleDate(text.left(at), locale);
            if (!date.isValid())
                continue;
            const QTime time = parseLocaleTime(text.mid(at + 1), locale);
            if (time.isValid())
                parts = {date, time};
        }
        if (!parts.date.isValid()) {
            parts.time = parseLocaleTime(text, locale);
            if (!parts.time.isValid())
                return false;
            parts.date = epoch();
        }
    }
    // The same range check as for other fields decides the result and sets the status.
    return SetDateTime(parts.date.year(), parts.date.month(), parts.date.day(), parts.time.hour(), parts.time.minute(),
                       parts.time.second())
        == 0;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    if (m_status != other.m_status)
        return false;
    // Compared on the continuous line, because -0.25 and 0.25 both mean 06:00 on day 0.
    if (m_status == valid)
        return linearFromOle(m_dt) == linearFromOle(other.m_dt);
    return m_status == null;
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    // The raw numbers would order times before day 0 backwards: -1.75 is 18:00 and -1.25 is 06:00
    // of the same day.
    return m_status == valid && other.m_status == valid && linearFromOle(m_dt) < linearFromOle(other.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& other) const
{
    return m_status == valid && other.m_status == valid && linearFromOle(m_dt) > linearFromOle(other.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& other) const
{
    return m_status == valid && other.m_status == valid && linearFromOle(m_dt) <= linearFromOle(other.m_dt);
}

bool COleDateTime::operator>=(const COleDateTime& other) const
{
    return m_status == valid && other.m_status == valid && linearFromOle(m_dt) >= linearFromOle(other.m_dt);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime result;
    // Null is settled before invalid, the same precedence as for spans.
    if (m_status == null || span.m_status == COleDateTimeSpan::null) {
        result.m_status = null;
        return result;
    }
    if (m_status == invalid || span.m_status == COleDateTimeSpan::invalid) {
        result.m_status = invalid;
        return result;
    }
    // -1.25 plus half a day is -0.75 + 0.5 = -0.25, stored again as -1.75: from 06:00 to 18:00 on
    // the same day. Adding to the raw number would give -0.75, a time on day 0.
    const double linear = linearFromOle(m_dt) + span.m_span;
    if (!linearInRange(linear)) {
        result.m_status = invalid;
        return result;
    }
    result.m_dt = oleFromLinear(linear);
    return result;
}

// Works through the negated span, which keeps its status, so null, invalid and range are handled
// in the addition.
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // The distance is in real elapsed days even when the two dates lie on either side of day 0.
    COleDateTimeSpan result(linearFromOle(m_dt) - linearFromOle(other.m_dt));
    if (m_status == null || other.m_status == null)
        result.m_status = COleDateTimeSpan::null;
    else if (m_status == invalid || other.m_status == invalid)
        result.m_status = COleDateTimeSpan::invalid;
    return result;
}

QDate COleDateTime::toDate() const
{
    QDate date;
    int seconds = 0;
    // Null and invalid values both become an invalid QDate.
    return toDateAndTime(&date, &seconds) ? date : QDate();
}

QDateTime COleDateTime::toQDateTime() const
{
    QDate date;
    int seconds = 0;
    if (!toDateAndTime(&date, &seconds))
        return QDateTime();
    return QDateTime(date, QTime(0, 0).addSecs(seconds));
}

namespace ht {

// The first field letter outside quotes decides: "d.M.yy" is day first, "M/d/yy" month first. A
// pattern with none of the letters counts as year first.
DateOrder shortDateOrder(const QLocale& locale)
{
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'd')
            return DateOrder::DayMonthYear;
        else if (!quoted && c == u'M')
            return DateOrder::MonthDayYear;
        else if (!quoted && c == u'y')
            return DateOrder::YearMonthDay;
    }
    return DateOrder::YearMonthDay;
}

// Builds a fixed-width picture in the locale's order; with "." and day first it is "dd.MM.yyyy".
// The parser tries the default picture first, so dates shown with it can be read back.
QString shortDatePicture(QChar separator)
{
    const QString s(separator);
    switch (shortDateOrder(QLocale())) {
    case DateOrder::DayMonthYear: return QStringLiteral("dd") + s + QStringLiteral("MM") + s + QStringLiteral("yyyy");
    case DateOrder::MonthDayYear: return QStringLiteral("MM") + s + QStringLiteral("dd") + s + QStringLiteral("yyyy");
    case DateOrder::YearMonthDay: break;
    }
    return QStringLiteral("yyyy") + s + QStringLiteral("MM") + s + QStringLiteral("dd");
}

QString shortDateText(const QDate& date)
{
    // An invalid date gives an empty text.
    return date.isValid() ? QLocale().toString(date, shortDatePicture()) : QString();
}

}  // namespace ht
