/*
 * Turns ledger lines and the stored deposit into named form fields. AddLmrFields first runs
 * AddNsfFields, which numbers the charges and asks addReversedPayment for the payment behind each,
 * and then adds the deposit with its interest year. Every field goes in with try_emplace, so the
 * first writer of a name wins. Missing data leaves fields out and still returns true, while a
 * failed query returns false at once with the fields written so far left in the map.
 */
#include "modules/Pelmira/forms/lmr_nsf_fields.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/Pelmira/forms/form_figures.h"

#include <QDate>

namespace pelmira {

namespace {

// The first 5.00 of an NSF charge is the office's, the rest the bank's.
constexpr double kAdministrationCharge = 5.0;

// The payment an NSF reversal booked on `day` took back; writes its amount and date.
bool addReversedPayment(FieldMap& fields, DBPERM* session, const CValue& day, const QString& a, const QString& d)
{
    // The payment is found in two steps: the reversal of that day gives the amount, and the amount
    // then leads to the payment.
    auto reversal =
        figuresQuery(session,
                     ht::sql("SELECT his_temp.ID, `Date`, Amount*PlusMinus AS Amount FROM (his_temp, codes) WHERE "
                             "Code = 7 AND `Date` = ? AND codes.ID = his_temp.Code LIMIT 1",
                             day.str()));
    if (!reversal)
        return false;
    const CRow r = reversal->GetNextRow();
    // A charge without a reversal is no failure: its two "chq" fields stay out and the caller goes
    // on to the next charge.
    if (r.IsEmpty())
        return true;
    // In the WHERE, Amount is the stored column and not the signed alias of the SELECT. A reversal
    // with a signed amount of 950.00 therefore looks for a stored -950.00. TO_DAYS drops the time
    // of day, so a payment of the same day counts, and of several matches the one with the highest
    // ID is taken.
    auto payment =
        figuresQuery(session,
                     ht::sql("SELECT his_temp.ID, `Date`, Amount*PlusMinus AS Amount FROM (his_temp, codes) WHERE "
                             "Amount = ? * -1 AND TO_DAYS(`Date`) <= TO_DAYS(?) AND Code IN (1, 6) AND codes.ID = "
                             "his_temp.Code ORDER BY his_temp.ID DESC LIMIT 1",
                             ht::decimals(r("Amount").doubleVal(), 2), r("Date").str()));
    if (!payment)
        return false;
    const CRow p = payment->GetNextRow();
    if (!p.IsEmpty()) {
        // The prefixes end in an underscore, so the first charge gives names that end in "_a1_chq"
        // and "_d1_chq".
        fields.try_emplace(a + QLatin1String("chq"), p("Amount").str());
        fields.try_emplace(d + QLatin1String("chq"), formDate(ledgerDay(p("Date"))));
    }
    return true;
}

// The same day and month a year earlier; 29 February gives 28 February.
COleDateTime yearBefore(const COleDateTime& day)
{
    return COleDateTime::fromDate(QDate(day.GetYear(), day.GetMonth(), day.GetDay()).addYears(-1));
}

}  // namespace

bool AddNsfFields(FieldMap& fields, DBPERM* session, const COleDateTime& start, const COleDateTime& end,
                  const QString& prefix)
{
    // The charges come oldest first, and that order decides their numbers on the form. With an end
    // of 31 March the range runs to 15 May.
    auto charges =
        figuresQuery(session,
                     ht::sql("SELECT his_temp.ID, Amount*PlusMinus AS Amount, `Date` FROM (his_temp, codes) WHERE "
                             "`Date` BETWEEN ? AND ? + INTERVAL 45 day AND Code = 5 AND codes.ID = his_temp.Code "
                             "ORDER BY `Date` ASC",
                             ht::date(start), ht::date(end)));
    if (!charges)
        return false;
    int n = 1;
    double total = 0;
    while (const CRow row = charges->GetNextRow()) {
        const CValue amount = row("Amount");
        // A line without an amount is skipped before n moves on, so the numbers on the form have
        // no gap.
        if (amount.isNull())
            continue;
        const QString a = prefix + QLatin1String("_a") + QString::number(n) + QLatin1Char('_');
        const QString d = prefix + QLatin1String("_d") + QString::number(n) + QLatin1Char('_');
        fields.try_emplace(d + QLatin1String("nsf_l"), formDate(ledgerDay(row("Date"))));
        fields.try_emplace(a + QLatin1String("t_charge"), amount.str());
        const double value = amount.doubleVal();
        total += value;
        // The two parts add up to the charge: 45.00 splits into 40.00 and 5.00, while 4.00 gives 0
        // and 4.00. A charge of exactly 5.00 takes the else branch and is all administration.
        if (value > kAdministrationCharge) {
            fields.try_emplace(a + QLatin1String("nsf"), amountText(value - kAdministrationCharge));
            fields.try_emplace(a + QLatin1String("adm"), amountText(kAdministrationCharge));
        } else {
            fields.try_emplace(a + QLatin1String("nsf"), amountText(0));
            fields.try_emplace(a + QLatin1String("adm"), amount.str());
        }
        // The row's date is handed on as it came from the query, since the reversal is matched by
        // that same value.
        if (!addReversedPayment(fields, session, row("Date"), a, d))
            return false;
        ++n;
    }
    const QString totalText = shortAmountText(total);
    // Half a cent is the threshold because sums of doubles can leave a tiny remainder where the
    // true total is zero. The choice is then left unmarked, but the totals below are written all
    // the same.
    if (total > 0.005)
        fields.try_emplace(prefix + QLatin1String("_Choice_NSF"), QStringLiteral("1"));
    for (const char* tail : {"_t_nsfadm_charge", "_nsf_total", "_ttl_nsf"})
        fields.try_emplace(prefix + QLatin1String(tail), totalText);
    return true;
}

bool AddLmrFields(DBPERM* session, const COleDateTime& start, const COleDateTime& end, const CRow& tenant,
                  FieldMap& fields, const QString& prefix)
{
    if (!AddNsfFields(fields, session, start, end, prefix))
        return false;
    auto deposit = figuresQuery(session,
                                ht::sql("SELECT lastlmrdate, lmrcredit, startdate FROM tenantinfo WHERE id = ?",
                                        tenant("ID").intVal()));
    if (!deposit)
        return false;
    const CRow row = deposit->GetNextRow();
    // Without a deposit only "current_lmr" is set, to zero; the prefixed deposit fields and all
    // the dates stay out.
    if (row.IsEmpty() || row("lmrcredit").doubleVal() <= 0) {
        fields.try_emplace(QStringLiteral("current_lmr"), amountText(0));
        return true;
    }
    const QString credit = row("lmrcredit").str();
    fields.try_emplace(QStringLiteral("current_lmr"), credit);
    fields.try_emplace(prefix + QLatin1String("_rent_deposit"), credit);
    const COleDateTime started = ledgerDay(row("startdate"));
    // Without a valid start day the amount is still shown, but no dates, as the year test below
    // needs that day.
    if (started.GetStatus() != COleDateTime::valid)
        return true;
    fields.try_emplace(QStringLiteral("start_date"), formDate(started));
    fields.try_emplace(prefix + QLatin1String("_deposit_collected"), formDate(started));
    // Interest is shown once the deposit has been held a full year.
    const COleDateTime last = ledgerDay(row("lastlmrdate"));
    // With a last date of 1 March 2023, a start on 1 March 2022 is just early enough and one on 2
    // March 2022 is not.
    if (last.GetStatus() != COleDateTime::valid || last - COleDateTimeSpan(365.0) < started)
        return true;
    // The interest year ends the day before the last date and starts on that date a year earlier:
    // 1 March 2023 gives 1 March 2022 to 28 February 2023.
    const QString interestEnd = formDate(last - COleDateTimeSpan(1.0));
    fields.try_emplace(QStringLiteral("lmr_last_interest_end"), interestEnd);
    fields.try_emplace(prefix + QLatin1String("_deposit_interest_end"), interestEnd);
    const QString interestStart = formDate(yearBefore(last));
    fields.try_emplace(QStringLiteral("lmr_last_interest_start"), interestStart);
    fields.try_emplace(prefix + QLatin1String("_deposit_interest_start"), interestStart);
    return true;
}

}  // namespace pelmira
