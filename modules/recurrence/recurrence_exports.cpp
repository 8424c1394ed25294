// The module "recurrence": the next occurrence of a rule (core/property/recurrence_exports.h).

#include "core/property/recurrence_exports.h"
#include "platform/ole_date_time.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// A rule in parsed form, as in "EVERY 1 MONTH;UNTIL 2024-12-31;COUNT 5;DAY 31". Limits that are
// absent from the text stay empty.
struct RecurrenceRule {
    int step = 0;
    enum class Unit { Day, Week, Month, Year } unit = Unit::Day;
    std::optional<QDate> until;
    // Occurrences still to come; 0 is a readable rule that has run out, unlike an absent count,
    // which sets no limit.
    std::optional<int> count;
    std::optional<int> day;  // the day of the month a month or year step keeps
};

// Reads the text strictly: one part it does not know, a limit given twice or a trailing semicolon
// makes the whole rule unreadable. Case and extra spaces do not matter, and the limits may come in
// any order.
std::optional<RecurrenceRule> recurrenceParse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    const QStringList every = parts.front().simplified().toUpper().split(QLatin1Char(' '));
    if (every.size() != 3 || every[0] != QLatin1String("EVERY"))
        return std::nullopt;
    RecurrenceRule rule;
    bool ok = false;
    rule.step = every[1].toInt(&ok);
    if (!ok || rule.step < 1)
        return std::nullopt;
    static const std::pair<const char*, RecurrenceRule::Unit> units[] = {{"DAY", RecurrenceRule::Unit::Day},
                                                                         {"WEEK", RecurrenceRule::Unit::Week},
                                                                         {"MONTH", RecurrenceRule::Unit::Month},
                                                                         {"YEAR", RecurrenceRule::Unit::Year}};
    bool known = false;
    for (const auto& [word, unit] : units) {
        if (every[2] == QLatin1String(word)) {
            rule.unit = unit;
            known = true;
        }
    }
    if (!known)
        return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringList limit = parts[i].simplified().split(QLatin1Char(' '));
        if (limit.size() != 2)
            return std::nullopt;
        const QString word = limit[0].toUpper();
        if (word == QLatin1String("UNTIL") && !rule.until) {
            const QDate until = QDate::fromString(limit[1], QStringLiteral("yyyy-MM-dd"));
            if (!until.isValid())
                return std::nullopt;
            rule.until = until;
        } else if (word == QLatin1String("COUNT") && !rule.count) {
            const int count = limit[1].toInt(&ok);
            if (!ok || count < 0)
                return std::nullopt;
            rule.count = count;
        } else if (word == QLatin1String("DAY") && !rule.day) {
            const int day = limit[1].toInt(&ok);
            if (!ok || day < 1 || day > 31)
                return std::nullopt;
            rule.day = day;
        } else {
            return std::nullopt;
        }
    }
    return rule;
}

QString recurrenceText(const RecurrenceRule& rule)
{
    // Indexed by the unit's enum value, so the order here must follow the enum's, and the words
    // must be those the parser accepts.
    static const char* const names[] = {"DAY", "WEEK", "MONTH", "YEAR"};
    QString text = QStringLiteral("EVERY %1 %2").arg(rule.step).arg(QLatin1String(names[int(rule.unit)]));
    if (rule.until)
        text += QStringLiteral(";UNTIL ") + rule.until->toString(QStringLiteral("yyyy-MM-dd"));
    if (rule.count)
        text += QStringLiteral(";COUNT %1").arg(*rule.count);
    if (rule.day)
        text += QStringLiteral(";DAY %1").arg(*rule.day);
    return text;
}

QDate recurrenceStep(const QDate& from, const RecurrenceRule& rule)
{
    // A month or year step goes from month to month and then takes the day
    // kept, or the month's last where it is shorter: 31 January goes to
    // 29 February and then to 31 March, never drifting to the 29th.
    const auto inMonth = [&](const QDate& first) {
        // Without a kept day the starting date's own day is wanted, so 31 January needs nothing
        // extra for its first step.
        const int wanted = rule.day.value_or(from.day());
        return QDate(first.year(), first.month(), std::min(wanted, first.daysInMonth()));
    };
    // Months and years are added to the first of the month, which exists in every month; the day
    // is fitted afterwards.
    const QDate month(from.year(), from.month(), 1);
    switch (rule.unit) {
    case RecurrenceRule::Unit::Day: return from.addDays(rule.step);
    case RecurrenceRule::Unit::Week: return from.addDays(7LL * rule.step);
    case RecurrenceRule::Unit::Month: return inMonth(month.addMonths(rule.step));
    case RecurrenceRule::Unit::Year: return inMonth(month.addYears(rule.step));
    }
    return QDate();
}

}  // namespace

// Moves the rule on by one occurrence. On 1, the next date is set at midnight and the rule
// rewritten for the following call. On 0, the next date is untouched, and the rule tells why:
// emptied when it has ended, unchanged when it could not be read.
HT_MODULE_EXPORT int StartAtNextDay(QString* rule, COleDateTime* next, COleDateTime finished)
{
    if (!rule || !next)
        return 0;
    const std::optional<RecurrenceRule> parsed = recurrenceParse(*rule);
    // A rule this module cannot read is not ours to end: it stays as it is.
    if (!parsed)
        return 0;
    const QDate from = finished.GetStatus() == COleDateTime::valid ? finished.toQDateTime().date() : QDate();
    // A count of 0 was left by the call that gave the last occurrence; this call ends the rule. So
    // COUNT 1 still yields one date and is written back as COUNT 0.
    if (!from.isValid() || (parsed->count && *parsed->count == 0)) {
        rule->clear();
        return 0;
    }
    RecurrenceRule following = *parsed;
    const QDate day = recurrenceStep(from, following);
    // UNTIL is inclusive: an occurrence on that very day still counts.
    if (!day.isValid() || (following.until && day > *following.until)) {
        rule->clear();
        return 0;
    }
    if (following.count)
        --*following.count;
    // The day to keep goes with the rule only while an occurrence falls short of it.
    const bool monthly = following.unit == RecurrenceRule::Unit::Month || following.unit == RecurrenceRule::Unit::Year;
    // Read before the next line overwrites the day. For EVERY 1 MONTH finished on 2024-01-31, the
    // next date is 29 February, short of 31, so DAY 31 is written into the rule. The call after
    // that reaches 31 March and drops it again, since the date itself now carries the day.
    const int kept = following.day.value_or(from.day());
    following.day = monthly && day.day() < kept ? std::optional<int>(kept) : std::nullopt;
    *rule = recurrenceText(following);
    *next = COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
    return 1;
}

HT_CHECK_EXPORT(ht::recurrence::kStartAtNextDay, StartAtNextDay);
