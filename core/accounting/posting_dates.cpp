/*
 * Decides whether a posting may go ahead on its date, asking or telling the user where that date
 * falls outside the company's period or year. The dates read by companyDates are compared with the
 * posting's day, the comparison and the user's rights give a DateVerdict, and confirmPostingDate
 * turns that verdict into a yes or no. Payments come in through checkPaymentPosting, which reads
 * the typed month first and then hands the date to confirmCompanyDates. Nothing here writes to the
 * database, so a caller has to stop by itself when the answer is no.
 */
#include "core/accounting/posting_dates.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <cmath>

namespace ht {

namespace {

// A date counts as missing when its status is not valid or when its serial number is zero, which
// is 30 December 1899 in OLE dates. The checks below rely on this to leave out bounds a company
// does not have.
bool holdsDay(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid && date.m_dt != 0.0; }

COleDateTime dayOf(const QString& text)
{
    // Matches the DATE_FORMAT pattern of the query in companyDates; the empty text used for a
    // missing row does not parse and gives an invalid date.
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) {
        COleDateTime none;
        none.SetStatus(COleDateTime::invalid);
        return none;
    }
    return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
}

QString shortDay(const COleDateTime& date) { return date.toQDateTime().date().toString(shortDatePattern(QLatin1Char('/'))); }

}  // namespace

CompanyDates companyDates(DBPERM& session, int companyId)
{
    CompanyDates dates;
    // The LEFT JOIN keeps the company's row when it has no current period, so its name and year
    // start are still read. The year start comes from the active periods only, whereas the current
    // period is read whether active or not.
    CResultSet result = session.MakeResultSet(
        sql("SELECT c.name, (SELECT DATE_FORMAT(MIN(y.start), '%Y-%m-%d') FROM accperiods y WHERE y.companyid = c.id "
            "AND y.active = 1) AS year_start, DATE_FORMAT(a.start, '%Y-%m-%d') AS period_start, DATE_FORMAT(a.end, "
            "'%Y-%m-%d') AS period_end, a.active AS period_active FROM companies c LEFT JOIN accperiods a ON a.id = "
            "c.current_period WHERE c.id = ?",
            companyId));
    const CRow row = result.GetNextRow();
    dates.found = bool(row);
    dates.name = row ? row("name").str() : QString();
    dates.yearStart = dayOf(row ? row("year_start").str() : QString());
    dates.periodStart = dayOf(row ? row("period_start").str() : QString());
    dates.periodEnd = dayOf(row ? row("period_end").str() : QString());
    dates.periodActive = row && row("period_active").intVal() != 0;
    return dates;
}

namespace {

DateVerdict outsideVerdict(const DBPERM* session, bool before, bool after)
{
    if (!before && !after)
        return DateVerdict::Passes;
    // A date before the period needs a different right from one after it, so `before` picks the
    // right to look up. A date inside returns above without any right being consulted.
    return hasRight(session, before ? Right::BeforePeriod : Right::AfterPeriod) ? DateVerdict::Asked
                                                                                : DateVerdict::Refused;
}

}  // namespace

DateVerdict periodVerdict(const DBPERM* session, const COleDateTime& date, const COleDateTime& start,
                          const COleDateTime& end)
{
    // With either end missing the date passes unchecked. confirmCompanyDates differs: it still
    // tests the end that is there.
    if (!holdsDay(start) || !holdsDay(end))
        return DateVerdict::Passes;
    return outsideVerdict(session, date < start, end < date);
}

DateVerdict yearVerdict(const DBPERM* session, const COleDateTime& date, const COleDateTime& yearStart)
{
    // The first day of the year itself passes; only an earlier date needs the right.
    if (!holdsDay(yearStart) || !(date < yearStart))
        return DateVerdict::Passes;
    return hasRight(session, Right::PreviousYear) ? DateVerdict::Asked : DateVerdict::Refused;
}

bool confirmPostingDate(DateVerdict verdict, const QString& text, QWidget* parent, const QString& caption,
                        int defaultAnswer, PromptIcon icon)
{
    if (verdict == DateVerdict::Passes)
        return true;
    PromptRequest request;
    request.parent = parent;
    // A refusal is told without a question, and the answer to that box does not matter.
    if (verdict == DateVerdict::Refused) {
        request.text = text;
        PromptService::show(request);
        return false;
    }
    request.text = text + QStringLiteral("\nAre you sure you would like to post this transaction?");
    request.caption = caption;
    request.buttons = PromptButtons::YesNo;
    request.icon = icon;
    request.defaultAnswer = defaultAnswer;
    // Anything but an explicit Yes stops the posting.
    return PromptService::show(request) == IDYES;
}

bool askTenantPostingDates(const DBPERM* session, const COleDateTime& date, const COleDateTime& periodStart,
                           const COleDateTime& periodEnd, const COleDateTime& yearStart, QWidget* parent,
                           int defaultAnswer)
{
    // The text is built before the verdict is known; without a year start its date stays empty,
    // but then the verdict is Passes and the text is not shown.
    const QString year =
        QStringLiteral("The selected date is from a previous accounting year. The current accounting year started on %1.")
            .arg(holdsDay(yearStart) ? shortDay(yearStart) : QString());
    // A No or a refusal here ends the check, so the period question is not put. A date before both
    // the year and the period can bring up two boxes in turn.
    if (!confirmPostingDate(yearVerdict(session, date, yearStart), year, parent, QString(), defaultAnswer))
        return false;
    return confirmPostingDate(periodVerdict(session, date, periodStart, periodEnd),
                              outsidePeriodText(periodStart, periodEnd), parent, QString(), defaultAnswer);
}

bool outsidePeriod(const COleDateTime& date, const COleDateTime& start, const COleDateTime& end)
{
    // Both bounds belong to the period: for 1 to 31 March, a date equal to either one is inside.
    // No right is looked up and no box is shown.
    return (holdsDay(start) && date < start) || (holdsDay(end) && end < date);
}

QString outsidePeriodText(const COleDateTime& start, const COleDateTime& end)
{
    return QStringLiteral("The selected date is not within the current period of %1 to %2.")
        .arg(holdsDay(start) ? shortDay(start) : QString(), holdsDay(end) ? shortDay(end) : QString());
}

TypedPeriod parsePostingPeriod(const QString& text, bool anyMonth)
{
    TypedPeriod typed;
    // The first slash splits the text, so "3/1/14" leaves "1/14" as its year, which is no number,
    // and the result is Invalid.
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        typed.state = TypedPeriod::NoSlash;
        return typed;
    }
    const QString monthText = text.left(slash).trimmed();
    QString yearText = text.mid(slash + 1).trimmed();
    bool monthOk = false;
    bool yearOk = false;
    const int month = monthText.toInt(&monthOk);
    // "3/14" becomes month 3 of 2014. The length is tested again below, so a year of one, three or
    // five digits is turned down.
    if (yearText.size() == 2)
        yearText.prepend(QStringLiteral("20"));
    const int year = yearText.toInt(&yearOk);
    if (!monthOk || !yearOk || month < 1 || (month > 12 && !anyMonth) || yearText.size() != 4)
        return typed;
    typed.state = TypedPeriod::Valid;
    // No calendar date exists for a month such as 13, so the state is Valid while firstDay is
    // invalid; callers that pass `anyMonth` must expect that pair.
    if (month <= 12)
        typed.firstDay = COleDateTime(year, month, 1, 0, 0, 0);
    else
        typed.firstDay.SetStatus(COleDateTime::invalid);
    return typed;
}

CompanyDatesOutcome confirmCompanyDates(const DBPERM* session, const CompanyDates& dates, const COleDateTime& day,
                                        QWidget* parent)
{
    // An entry kept without a posting month has a null date: it is the
    // earliest day there is, before any period or year, so deleting such an
    // entry needs the rights to post before them.
    COleDateTime date;
    if (day.GetStatus() != COleDateTime::null)
        date = day;
    // Each end of the period is tested on its own: one that is no date stops nothing.
    const DateVerdict period = outsideVerdict(session, holdsDay(dates.periodStart) && date < dates.periodStart,
                                              holdsDay(dates.periodEnd) && dates.periodEnd < date);
    if (period != DateVerdict::Passes) {
        const QString text = QStringLiteral("This transaction is outside of the current accounting period.\nThe "
                                            "current accounting period is from %1 to %2.")
                                 .arg(dates.periodStart.Format(QStringLiteral("%B %d, %Y")),
                                      dates.periodEnd.Format(QStringLiteral("%B %d, %Y")));
        if (!confirmPostingDate(period, text, parent, QStringLiteral("Are you sure?"), IDNO, PromptIcon::None))
            return CompanyDatesOutcome::PeriodStopped;
    }
    const QString year =
        QStringLiteral("The selected date is from a previous accounting year. The current accounting year started on %1.")
            .arg(holdsDay(dates.yearStart) ? shortDateText(dates.yearStart.toQDateTime().date()) : QString());
    // Uses the same substituted date as the period test, and is reached only when the period
    // passed or the user said Yes. The order is the reverse of askTenantPostingDates.
    if (!confirmPostingDate(yearVerdict(session, date, dates.yearStart), year, parent, QString(), IDNO,
                            PromptIcon::None))
        return CompanyDatesOutcome::YearStopped;
    return CompanyDatesOutcome::Passed;
}

PaymentPostingCheck checkPaymentPosting(const DBPERM* session, const CompanyDates& dates, const PaymentPosting& entry,
                                        QWidget* parent)
{
    PaymentPostingCheck check;
    // The typed text has to be readable even when `periodTyped` is false and the month is then
    // taken from the date.
    const TypedPeriod typed = parsePostingPeriod(entry.periodText, entry.recurs);
    if (typed.state != TypedPeriod::Valid) {
        PromptRequest request;
        request.parent = parent;
        request.text = typed.state == TypedPeriod::NoSlash
                           ? QStringLiteral("The inputted posting period is not valid. Please retype it in.")
                           : QStringLiteral("The inputted posting period is not valid. Please input a valid period.");
        PromptService::show(request);
        check.focus = PaymentPostingCheck::Period;
        return check;
    }
    // Set before the date is checked, so `period` is filled in even when the posting is stopped
    // further down.
    check.periodRead = true;
    if (entry.periodTyped) {
        check.period = typed.firstDay;
    } else if (holdsDay(entry.date)) {
        // A payment dated 17 March 2014 gets 1 March 2014 as its period.
        check.period = COleDateTime(entry.date.GetYear(), entry.date.GetMonth(), 1, 0, 0, 0);
    } else {
        check.period.SetStatus(COleDateTime::invalid);
    }
    // Only the company's active current period is tested; one of a closed year is none.
    CompanyDates tested = dates;
    // Default dates fail holdsDay, which switches off both period tests in confirmCompanyDates.
    // The year start is left in place and still applies.
    if (!tested.periodActive) {
        tested.periodStart = COleDateTime();
        tested.periodEnd = COleDateTime();
    }
    // A payment without a date has nothing to test.
    if (!holdsDay(entry.date)) {
        check.goOn = true;
        return check;
    }
    // `goOn` starts as false, so only Passed lets the payment through. After a stop at the year,
    // `focus` stays None.
    switch (confirmCompanyDates(session, tested, entry.date, parent)) {
    case CompanyDatesOutcome::Passed: check.goOn = true; break;
    case CompanyDatesOutcome::PeriodStopped: check.focus = PaymentPostingCheck::PeriodOrDate; break;
    case CompanyDatesOutcome::YearStopped: break;
    }
    return check;
}

// The typed number read as an integer (sign and all), plus one; the sum is
// taken in 64 bits so the largest number does not wrap.
QString nextEntryNumber(const QString& typed) { return QString::number(qint64(CNumber::parseInt(typed)) + 1); }

bool accountingCovers(const DBPERM& session, const COleDateTime& date)
{
    // A setting other than exactly "1" counts as off.
    if (session.options.value(QStringLiteral("IntegratedAccounting")) != QLatin1String("1"))
        return false;
    COleDateTime start;
    if (!start.ParseDateTime(session.options.value(QStringLiteral("2.1_upgrade_date")))
        || start.GetStatus() != COleDateTime::valid)
        return false;
    // m_dt counts days, so the factor 86400 turns the difference into seconds. A date 0.2 seconds
    // before the start is still covered, one a full second before is not; any later date is
    // covered by the comparison below.
    const bool sameDay = std::abs(date.m_dt - start.m_dt) * 86400.0 < 0.5;
    return sameDay || date > start;
}

}  // namespace ht
