/*
 * Computes the interest a deposit has earned from a built-in rate table, then splits the outcome
 * into a new deposit, cheque, transfer and balance. LMRCalculation loads the province's periods
 * once and sums their overlap with the deposit's interest span and with each payment's own span.
 * OverlapDays supplies the day counts, using lmrSameMoment to recognise a period covered whole.
 * Amounts stay unrounded doubles, so comparisons need tolerances.
 */
#include "core/accounting/lmr_interest.h"

#include "core/text/number.h"

#include <cmath>

namespace {

// Half a second in days, the unit of the spans below; it absorbs floating-point noise when dates
// are compared and when spans are cut to whole days.
constexpr double kLmrHalfSecond = 0.5 / 86400.0;
constexpr double kLmrHalfCent = 0.005;

// Periods of one province must not overlap: interest is summed over all of them, so a shared day
// would earn twice.
const struct {
    int province;
    int startYear, startMonth, startDay;
    int endYear, endMonth, endDay;
    double rate;
} kLmrRates[] = {
    // Province 1 sets no rate for 2013 and 2014: those days earn nothing.
    {1, 1900, 1, 1, 2007, 1, 31, 6.0},  {1, 2007, 2, 1, 2007, 12, 31, 2.6},  {1, 2008, 1, 1, 2008, 12, 31, 1.4},
    {1, 2009, 1, 1, 2009, 12, 31, 1.8}, {1, 2010, 1, 1, 2010, 12, 31, 2.1},  {1, 2011, 1, 1, 2011, 12, 31, 0.7},
    {1, 2012, 1, 1, 2012, 12, 31, 3.1}, {1, 2015, 1, 1, 2050, 12, 31, 1.6},  {3, 1997, 1, 1, 1997, 12, 31, 0.25},
    {3, 1998, 1, 1, 1998, 12, 31, 1.5}, {3, 1999, 1, 1, 1999, 12, 31, 2.25}, {3, 2000, 1, 1, 2000, 12, 31, 2.0},
    {3, 2001, 1, 1, 2001, 12, 31, 3.0}, {3, 2002, 1, 1, 2005, 12, 31, 0.0},  {3, 2006, 1, 1, 2006, 12, 31, 0.5},
    {3, 2007, 1, 1, 2007, 12, 31, 1.5}, {3, 2008, 1, 1, 2008, 12, 31, 1.5},  {3, 2009, 1, 1, 2050, 1, 1, 0.0},
    {4, 2002, 1, 1, 2006, 12, 31, 0.0}, {4, 2007, 1, 1, 2007, 12, 31, 0.3},  {4, 2008, 1, 1, 2008, 12, 31, 0.5},
    {4, 2009, 1, 1, 2050, 1, 1, 0.0},   {8, 1900, 1, 1, 1982, 6, 30, 6.0},   {8, 1982, 7, 1, 1984, 12, 31, 12.0},
    {8, 1985, 1, 1, 1991, 12, 31, 7.0}, {8, 1992, 1, 1, 1994, 12, 31, 3.0},  {8, 1995, 1, 1, 2050, 1, 1, 1.0},
};

std::vector<PERIOD_INTEREST> LoadInterestPeriods(int province)
{
    std::vector<PERIOD_INTEREST> periods;
    for (const auto& r : kLmrRates)
        if (r.province == province)
            periods.push_back({COleDateTime(r.startYear, r.startMonth, r.startDay, 0, 0, 0),
                               COleDateTime(r.endYear, r.endMonth, r.endDay, 0, 0, 0), r.rate});
    return periods;
}

bool lmrSameMoment(const COleDateTime& a, const COleDateTime& b)
{
    // Two null dates match, a null and a non-null never do, and an invalid date matches nothing.
    if (a.GetStatus() == COleDateTime::null || b.GetStatus() == COleDateTime::null)
        return a.GetStatus() == b.GetStatus();
    return a.GetStatus() == COleDateTime::valid && b.GetStatus() == COleDateTime::valid
        && std::fabs((a - b).GetTotalDays()) < kLmrHalfSecond;
}

// The whole days of the period from `from` to `to`; a period wholly inside
// counts both its ends.
int OverlapDays(const PERIOD_INTEREST& period, const COleDateTime& from, const COleDateTime& to)
{
    if (period.end < from || period.start > to)
        return 0;
    const COleDateTime start = period.start > from ? period.start : from;
    const COleDateTime end = period.end < to ? period.end : to;
    double span = (end - start).GetTotalDays();
    // Subtraction leaves out one end: 1 January to 31 December 2010 gives 364, made 365 here. A
    // clipped period gets no extra day.
    if (lmrSameMoment(end, period.end) && lmrSameMoment(start, period.start))
        span += 1.0;
    // The half second turns 29.9999999 into 30, while a real part of a day is dropped: 10.4 gives
    // 10. A start after the end within one period gives a negative count.
    return int(span >= 0 ? span + kLmrHalfSecond : span - kLmrHalfSecond);
}

}  // namespace

NEWLMR CCalculations::LMRCalculation(LMRINFO info)
{
    const std::vector<PERIOD_INTEREST> periods = LoadInterestPeriods(info.province);
    const double transfer = CNumber::parseDouble(info.transfer);
    if (info.interest_from.GetStatus() != COleDateTime::valid)
        info.interest_from = COleDateTime::GetCurrentTime();

    double interest = 0.0;
    // A leap year earns slightly more than its rate: 1000 at 3.1 for all of 2012 gives 366 * 31 /
    // 365, about 31.08.
    for (const PERIOD_INTEREST& period : periods)
        interest += OverlapDays(period, info.interest_from, info.interest_to) * ((period.rate * info.lmr_credit) / 100)
            / 365;
    double payments = 0.0;
    for (const LMRPAYMENT& payment : info.payments) {
        payments += payment.amount;
        for (const PERIOD_INTEREST& period : periods)
            interest += OverlapDays(period, payment.date, info.interest_to) * ((payment.amount * period.rate) / 100)
                / 365;
    }

    const double deposit = info.lmr_credit + payments;
    const double after = deposit + interest - transfer;
    const double rent = info.total_rent;
    NEWLMR result;
    // The transfer leaves the deposit for the balance as a credit: the ledger ends lower by it.
    result.new_balance = info.balance - transfer;
    result.interest = interest;
    // With rent 1000, deposit 980, interest 30 and no transfer, the surplus is 10: action 3
    // transfers 20 and pays a cheque of 10, action 2 lowers the balance by 10, action 1 keeps
    // 1010.
    if (rent - after < -kLmrHalfCent) {
        result.new_lmr = rent;
        switch (info.action) {
        case 3:
            result.transfer_amount = rent - deposit;
            result.cheque_amount = interest - (rent - deposit);
            if (rent - deposit > kLmrHalfCent && interest - (rent - deposit) < 0) {
                result.transfer_amount = interest;
                result.cheque_amount = 0;
                result.new_lmr = info.lmr_credit + interest;
            }
            break;
        case 2:
            result.transfer_amount = after - rent;
            result.new_balance = (info.balance - transfer) - (after - rent);
            break;
        case 1: result.new_lmr = after; break;
        default: break;
        }
    } else {
        // No surplus beyond half a cent: the deposit keeps all the interest whatever the action,
        // and cheque and transfer stay 0.
        result.new_lmr = after;
    }
    return result;
}
