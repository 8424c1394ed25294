#pragma once
// The questions every posting asks about its date before anything is
// written: is the date inside the company's current accounting period and
// accounting year, and may this user post outside them (rights 55, 56, 71)?
// Also the posting month a user types ("3/14", "03/2014") and the entry
// number that follows a typed one.

#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QString>

class DBPERM;
class QWidget;

namespace ht {

// The dates of a company that postings are checked against; each one
// invalid when the company has none.
struct CompanyDates {
    bool found = false;
    QString name;
    COleDateTime yearStart;  // first start of its active periods
    COleDateTime periodStart;  // its current period
    COleDateTime periodEnd;
    bool periodActive = false;  // the current period is marked active
};
CompanyDates companyDates(DBPERM& session, int companyId);

// What may happen to a date outside the period or year.
enum class DateVerdict {
    Passes,   // inside, or nothing to check against
    Asked,    // outside, and the user holds the right: asked "Are you sure?"
    Refused,  // outside without the right: told, not posted
};
// Before the period's start needs right 56, after its end right 71.
DateVerdict periodVerdict(const DBPERM* session, const COleDateTime& date, const COleDateTime& start,
                          const COleDateTime& end);
// Before the year start needs right 55.
DateVerdict yearVerdict(const DBPERM* session, const COleDateTime& date, const COleDateTime& yearStart);

// Refused: tells `text`. Asked: asks `text` followed by "\nAre you sure you
// would like to post this transaction?" with `icon`, `defaultAnswer` being the
// default (0 for Yes, the box's first button). True when the posting may go on.
bool confirmPostingDate(DateVerdict verdict, const QString& text, QWidget* parent = nullptr,
                        const QString& caption = QString(), int defaultAnswer = IDNO,
                        PromptIcon icon = PromptIcon::Question);

// Whether `date` lies outside the period from `start` to `end` (each
// bound left out when missing), and the message that says so.
bool outsidePeriod(const COleDateTime& date, const COleDateTime& start, const COleDateTime& end);
QString outsidePeriodText(const COleDateTime& start, const COleDateTime& end);

// The tenant ledger's questions: the year first, then the period.
bool askTenantPostingDates(const DBPERM* session, const COleDateTime& date, const COleDateTime& periodStart,
                           const COleDateTime& periodEnd, const COleDateTime& yearStart, QWidget* parent = nullptr,
                           int defaultAnswer = IDNO);

// A posting month typed as month "/" year.
struct TypedPeriod {
    enum State { Valid, NoSlash, Invalid } state = Invalid;
    COleDateTime firstDay;  // the first of that month while Valid
};
// The year has 2 digits (20 in front) or 4, the month is 1 to 12; with
// `anyMonth` a month above 12 is accepted too and leaves firstDay invalid.
TypedPeriod parsePostingPeriod(const QString& text, bool anyMonth = false);

// The period, then the year, of the accounting pages: a date before the
// start or after the end of the company's current period is told or asked
// ("Are you sure?", no icon), then one before its accounting year; a null
// date counts as the earliest day. Which one stopped the posting, if any.
enum class CompanyDatesOutcome { Passed, PeriodStopped, YearStopped };
CompanyDatesOutcome confirmCompanyDates(const DBPERM* session, const CompanyDates& dates, const COleDateTime& date,
                                        QWidget* parent = nullptr);

// A payment's posting: the posting month typed on the page (a month above
// 12 allowed while the payment recurs), then its date against the company (its
// current period only while that period is active).
struct PaymentPosting {
    COleDateTime date;
    QString periodText;
    bool recurs = false;
    bool periodTyped = false;  // else the period is the date's month
};
struct PaymentPostingCheck {
    bool goOn = false;
    bool periodRead = false;  // `period` holds what the page keeps (possibly invalid)
    COleDateTime period;
    enum Focus { None, Period, PeriodOrDate } focus = None;  // where the page puts the focus after a refusal
};
PaymentPostingCheck checkPaymentPosting(const DBPERM* session, const CompanyDates& dates, const PaymentPosting& entry,
                                        QWidget* parent = nullptr);

// The entry number after `typed`: its leading number plus one, so a text
// that is no number gives 1.
QString nextEntryNumber(const QString& typed);

// Whether integrated accounting writes lines for a posting dated `date`: it is
// on ("IntegratedAccounting" "1") and the date is on or after its start
// ("2.1_upgrade_date"; two dates within half a second count as one). None
// while the start is missing or unreadable.
bool accountingCovers(const DBPERM& session, const COleDateTime& date);

}  // namespace ht
