/*
 * Checks the interest on a last month's rent deposit and what becomes of the money above the new
 * rent. LMRCalculation works on the values handed to it, so no database is needed. lmrInfo() fills
 * in the common fields and each test sets the rest. The expected interest is written out as days
 * times a year's interest over 365, so it can be followed by hand.
 */
#include "core/accounting/lmr_interest.h"

#include <gtest/gtest.h>

namespace {

COleDateTime lmrDay(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

LMRINFO lmrInfo(int province, double credit, const COleDateTime& from, const COleDateTime& to)
{
    LMRINFO info;
    info.province = province;
    info.lmr_credit = credit;
    info.total_rent = 5000;  // far above: the deposit keeps everything
    info.interest_from = from;
    info.interest_to = to;
    return info;
}

TEST(LmrInterestTest, InterestByTheProvincesPeriods)
{
    // With 1000 held, a rate of 1.4 per cent is 14 a year. From 15 March to 31 December 2008 is
    // 291 days, and from 1 January to 14 March 2009 is 72; the step between the two periods is not
    // counted. The divisor stays 365 in a leap year, so all of 2008 earns 366/365 of 14. From
    // 18:00 on the 15th to the start of the 20th is 4.25 days, which counts as 4.
    const struct {
        const char* name;
        int province;
        COleDateTime from;
        COleDateTime to;
        double interest;
    } cases[] = {
        {"two partial periods", 1, lmrDay(2008, 3, 15), lmrDay(2009, 3, 14), 291 * 14.0 / 365 + 72 * 18.0 / 365},
        {"a whole leap year counts 366 days, the touching ends none", 1, lmrDay(2007, 12, 31), lmrDay(2009, 1, 1),
         366 * 14.0 / 365},
        {"one partial period", 8, lmrDay(2008, 3, 15), lmrDay(2009, 3, 14), 364 * 10.0 / 365},
        {"a province without rates", 2, lmrDay(2008, 3, 15), lmrDay(2009, 3, 14), 0},
        // The rates are kept as set: none for province 1 in 2013 and 2014.
        {"province 1 sets no rate for 2013 and 2014", 1, lmrDay(2013, 1, 1), lmrDay(2014, 12, 31), 0},
        {"backwards: negative days", 8, lmrDay(2009, 3, 14), lmrDay(2008, 3, 15), -364 * 10.0 / 365},
        {"a span with a time drops its fraction", 8, COleDateTime(2008, 3, 15, 18, 0, 0), lmrDay(2008, 3, 20),
         4 * 10.0 / 365},
    };
    for (const auto& c : cases) {
        const NEWLMR result = CCalculations::LMRCalculation(lmrInfo(c.province, 1000, c.from, c.to));
        EXPECT_NEAR(c.interest, result.interest, 1e-9) << c.name;
        // The rent of 5000 is out of reach, so all interest stays in the deposit.
        EXPECT_NEAR(1000 + c.interest, result.new_lmr, 1e-9) << c.name;
    }
}

TEST(LmrInterestTest, EveryPaymentEarnsFromItsOwnDay)
{
    // More payments than the ten the structure once held.
    LMRINFO info = lmrInfo(8, 0, lmrDay(2008, 1, 1), lmrDay(2009, 3, 14));
    for (int i = 0; i < 12; ++i)
        info.payments.push_back({lmrDay(2008, 3, 15), 100});
    // A negative payment earns negative interest for the same days, and brings the sum paid to
    // 1150.
    info.payments.push_back({lmrDay(2008, 3, 15), -50});
    // The transfer is given as text. Its 20 comes off both the deposit and the balance, so 7
    // becomes -13.
    info.transfer = QStringLiteral("20");
    info.balance = 7;
    const NEWLMR result = CCalculations::LMRCalculation(info);
    // The 364 days run from the payment on 15 March 2008, not the 438 days from interest_from. The
    // rate is 1 per cent.
    const double interest = 12 * (364 * ((100 * 1.0) / 100) / 365) + 364 * ((-50 * 1.0) / 100) / 365;
    EXPECT_NEAR(interest, result.interest, 1e-9);
    EXPECT_NEAR(1150 + interest - 20, result.new_lmr, 1e-9);
    EXPECT_NEAR(7 - 20, result.new_balance, 1e-9);
}

TEST(LmrInterestTest, ASurplusOverTheNewRentByAction)
{
    // 1000 held, 14.71 earned, the new rent 1000 (or 1100: no surplus).
    const double earned = 291 * 14.0 / 365 + 72 * 18.0 / 365;
    // Action 2 takes the surplus off the balance, 100 - 14.71 = 85.29; 3 pays it by cheque; 1
    // keeps it in the deposit; 0 does none of these, though the interest is still reported. With
    // 990 held, 14.57 is earned: 10 fills the deposit to 1000 and is given as the transfer, and
    // the cheque is for the other 4.57. With 980 held the interest of 14.42 cannot reach 1000, so
    // nothing is left for a cheque. Below the new rent the action makes no difference.
    const struct {
        const char* name;
        double rent;
        double credit;
        const char* transfer;
        int action;
        NEWLMR expected;  // new_lmr, cheque, transfer, new balance, interest
    } cases[] = {
        {"credited to the balance", 1000, 1000, "", 2, {1000, 0, earned, 100 - earned, earned}},
        {"paid by cheque", 1000, 1000, "", 3, {1000, earned, 0, 100, earned}},
        {"kept in the deposit", 1000, 1000, "", 1, {1000 + earned, 0, 0, 100, earned}},
        {"neither paid nor credited", 1000, 1000, "", 0, {1000, 0, 0, 100, earned}},
        {"a cheque for what tops up no more", 1000, 990, "", 3, {1000, earned * 0.99 - 10, 10, 100, earned * 0.99}},
        {"the interest tops up a deposit it cannot fill",
         1000,
         980,
         "-10",
         3,
         {980 + earned * 0.98, 0, earned * 0.98, 110, earned * 0.98}},
        {"below the new rent all stays", 1100, 1000, "", 2, {1000 + earned, 0, 0, 100, earned}},
        {"below the new rent all stays, by cheque too", 1100, 1000, "", 3, {1000 + earned, 0, 0, 100, earned}},
        {"a transfer out of the deposit", 1100, 1000, "12.5", 2, {1000 + earned - 12.5, 0, 0, 87.5, earned}},
    };
    for (const auto& c : cases) {
        LMRINFO info = lmrInfo(1, c.credit, lmrDay(2008, 3, 15), lmrDay(2009, 3, 14));
        // This replaces the 5000 of lmrInfo(), which would never leave a surplus.
        info.total_rent = c.rent;
        info.balance = 100;
        info.transfer = QString::fromLatin1(c.transfer);
        info.action = c.action;
        const NEWLMR r = CCalculations::LMRCalculation(info);
        EXPECT_NEAR(c.expected.new_lmr, r.new_lmr, 1e-9) << c.name;
        EXPECT_NEAR(c.expected.cheque_amount, r.cheque_amount, 1e-9) << c.name;
        EXPECT_NEAR(c.expected.transfer_amount, r.transfer_amount, 1e-9) << c.name;
        EXPECT_NEAR(c.expected.new_balance, r.new_balance, 1e-9) << c.name;
        EXPECT_NEAR(c.expected.interest, r.interest, 1e-9) << c.name;
    }
}

}  // namespace
