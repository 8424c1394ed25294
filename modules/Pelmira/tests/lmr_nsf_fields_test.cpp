// The NSF charges and the last-month's-rent deposit an application shows,
// read from the ledger copy of the filling's today.

#include "core/db/dbperm.h"
#include "modules/Pelmira/forms/arrears_fields.h"
#include "modules/Pelmira/forms/lmr_nsf_fields.h"
#include "modules/Pelmira/tests/arrears_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace legal_form_test {

namespace {

// Joined to names by an underscore, as in x_nsf_total; current_lmr, start_date and the
// lmr_last_interest names go without it.
const QString kPrefix = QStringLiteral("x");

// A ledger entry reads date, code, amount: {"2014-03-03", 5, 25} is an NSF charge of 25.00.
struct FieldCase {
    const char* name;
    std::vector<Entry> ledger;
    std::vector<std::pair<const char*, const char*>> expected;  // "(none)": not in the map
};

}  // namespace

// The calls have an order: ledger entries are written first, copyLedger then makes the copy, and
// only then can addNsf or addLmr read it. Both add to the shared map `fields`, which expect looks
// into.
class LmrNsfFieldsTest : public ArrearsFixture {
protected:
    // The copy's day, 15 June 2014, is later than the ledger dates used below. A failed assertion
    // here leaves just this helper, not the calling test.
    void copyLedger() { ASSERT_TRUE(pelmira::copyTenantLedger(&session, kTenancy, {2014, 6, 15, 9, 30, 0})); }

    // NSF charges of March 2014 and the 45 days after it.
    bool addNsf()
    {
        return pelmira::AddNsfFields(fields, &session, {2014, 3, 1, 0, 0, 0}, {2014, 3, 31, 0, 0, 0}, kPrefix);
    }

    // Fills the NSF fields as well as the deposit's, so the ledger copy must exist here too. The
    // tenancy row is queried anew at each call and so picks up a changed tenantinfo.
    bool addLmr()
    {
        return pelmira::AddLmrFields(&session, {2014, 3, 1, 0, 0, 0}, {2014, 3, 31, 0, 0, 0},
                                     tenancy(kN4, {2014, 6, 15, 9, 30, 0}), fields, kPrefix);
    }

    // Names that a case doesn't list go unchecked; an absence has to be listed as "(none)".
    void expect(const std::vector<std::pair<const char*, const char*>>& expected)
    {
        for (const auto& [name, value] : expected)
            EXPECT_EQ(QString::fromUtf8(value), field(QString::fromLatin1(name))) << name;
    }
};

TEST_F(LmrNsfFieldsTest, NsfChargesOfThePeriodAndFortyFiveDaysOn)
{
    // The office's part is at most 5.00 and the bank gets the rest: 25 splits into 20 and 5, while
    // 4 splits into 0 and 4. The period ends on 31 March, and 45 days on is 15 May. In the last
    // case the 400 reversed on 5 March belongs to the payment of 1 March, the later of two equal
    // ones, not to the nearer 900. The 70 reversed on 20 March equals no payment, so that charge
    // has no cheque but still counts in the total of 75.
    const std::vector<FieldCase> cases = {
        {"two charges: the bank's part and the office's 5.00",
         {{"2014-03-03", 5, 25}, {"2014-03-10", 5, 4}},
         {{"x_d1_nsf_l", "03/03/2014"},
          {"x_a1_t_charge", "25.00"},
          {"x_a1_nsf", "20.00"},
          {"x_a1_adm", "5.00"},
          {"x_d2_nsf_l", "10/03/2014"},
          {"x_a2_t_charge", "4.00"},
          {"x_a2_nsf", "0.00"},
          {"x_a2_adm", "4.00"},
          {"x_a1_chq", "(none)"},
          {"x_t_nsfadm_charge", "29"},
          {"x_nsf_total", "29"},
          {"x_ttl_nsf", "29"},
          {"x_Choice_NSF", "1"}}},
        {"none: a zero total and no choice",
         {{"2014-03-01", 4, 1000}, {"2014-02-28", 5, 25}},
         {{"x_a1_t_charge", "(none)"}, {"x_nsf_total", "0"}, {"x_ttl_nsf", "0"}, {"x_Choice_NSF", "(none)"}}},
        {"45 days after the period's end is in, 46 days is out",
         {{"2014-05-15", 5, 12.5}, {"2014-05-16", 5, 30}},
         {{"x_d1_nsf_l", "15/05/2014"}, {"x_a2_t_charge", "(none)"}, {"x_nsf_total", "12.5"}}},
        {"the reversal of the charge's day matched to the payment it took back",
         {{"2014-02-20", 1, 400},
          {"2014-03-01", 1, 400},
          {"2014-03-02", 1, 900},
          {"2014-03-05", 7, 400},
          {"2014-03-05", 5, 25},
          {"2014-03-08", 6, 60},
          {"2014-03-09", 7, 60},
          {"2014-03-09", 5, 25},
          {"2014-03-20", 7, 70},
          {"2014-03-20", 5, 25}},
         {{"x_a1_chq", "400.00"},
          {"x_d1_chq", "01/03/2014"},
          {"x_a2_chq", "60.00"},
          {"x_d2_chq", "08/03/2014"},
          {"x_a3_t_charge", "25.00"},
          {"x_a3_chq", "(none)"},
          {"x_nsf_total", "75"}}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        // Names already in the map keep their values, so leftovers of the previous case would hide
        // what this one produces.
        fields.clear();
        for (const Entry& e : c.ledger)
            writeLedger({e});
        // Each case relies on the new copy replacing the last one: the second expects a total of 0
        // after the first reached 29.
        copyLedger();
        ASSERT_TRUE(addNsf());
        expect(c.expected);
    }
}

TEST_F(LmrNsfFieldsTest, AChargeWithoutAmountTakesNoNumber)
{
    writeLedger({{"2014-03-10", 5, 25}});
    copyLedger();
    // Put straight into the copy, and after copyLedger, which would replace it. Its date, 2 March,
    // comes before the real charge of 10 March, so if it took a number the real charge would move
    // to x_d2_nsf_l.
    session.PerformQuery(QStringLiteral("INSERT INTO his_temp (amount, `date`, code) VALUES (NULL, '2014-03-02', 5)"),
                         nullptr, 1);
    ASSERT_TRUE(addNsf());
    expect({{"x_d1_nsf_l", "10/03/2014"}, {"x_a1_t_charge", "25.00"}, {"x_d2_nsf_l", "(none)"}, {"x_nsf_total", "25"}});
}

TEST_F(LmrNsfFieldsTest, ANameTheCallerSetKeepsItsValue)
{
    writeLedger({{"2014-03-03", 5, 25}});
    copyLedger();
    fields[QStringLiteral("x_a1_nsf")] = QStringLiteral("caller's");
    fields[QStringLiteral("current_lmr")] = QStringLiteral("caller's too");
    // One call covers both kinds of name, the NSF ones and the deposit's; the names around the
    // caller's are still filled.
    ASSERT_TRUE(addLmr());
    expect({{"x_a1_nsf", "caller's"},
            {"x_a1_adm", "5.00"},
            {"current_lmr", "caller's too"},
            {"x_rent_deposit", "950.00"}});
}

TEST_F(LmrNsfFieldsTest, TheDepositAndItsLastInterestYear)
{
    struct DepositCase {
        const char* name;
        const char* credit;
        const char* lastLmrDate;  // nullptr: NULL
        std::vector<std::pair<const char*, const char*>> expected;
    };
    // The interest year ends the day before LastLMRDate and starts one year before that date: 1
    // May 2014 gives 1 May 2013 to 30 April 2014. For 29 February 2016 the start falls on 28
    // February 2015, as that year has no 29th. The collection date is the tenancy's StartDate, 1
    // May 2010, so a LastLMRDate equal to it leaves no year to show.
    const std::vector<DepositCase> cases = {
        {"no deposit: only the current one, as nothing",
         "0",
         "2014-05-01",
         {{"current_lmr", "0.00"},
          {"x_rent_deposit", "(none)"},
          {"start_date", "(none)"},
          {"lmr_last_interest_end", "(none)"}}},
        {"held four years",
         "950",
         "2014-05-01",
         {{"current_lmr", "950.00"},
          {"x_rent_deposit", "950.00"},
          {"start_date", "01/05/2010"},
          {"x_deposit_collected", "01/05/2010"},
          {"lmr_last_interest_end", "30/04/2014"},
          {"x_deposit_interest_end", "30/04/2014"},
          {"lmr_last_interest_start", "01/05/2013"},
          {"x_deposit_interest_start", "01/05/2013"},
          {"x_nsf_total", "0"}}},
        {"last raised when it was collected: no interest year",
         "950",
         "2010-05-01",
         {{"start_date", "01/05/2010"}, {"lmr_last_interest_end", "(none)"}, {"lmr_last_interest_start", "(none)"}}},
        {"no last date: no interest year",
         "950",
         nullptr,
         {{"current_lmr", "950.00"}, {"lmr_last_interest_end", "(none)"}}},
        {"29 February: the year before ends on the 28th",
         "950",
         "2016-02-29",
         {{"lmr_last_interest_end", "28/02/2016"}, {"lmr_last_interest_start", "28/02/2015"}}},
    };
    // No entries are written, hence the NSF total of 0. One copy serves all cases, since they
    // change only tenantinfo.
    copyLedger();
    for (const DepositCase& c : cases) {
        SCOPED_TRACE(c.name);
        fields.clear();
        sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = %1, LastLMRDate = %2 WHERE ID = 20")
                .arg(QLatin1String(c.credit),
                     c.lastLmrDate ? QStringLiteral("'%1'").arg(QLatin1String(c.lastLmrDate))
                                   : QStringLiteral("NULL")));
        ASSERT_TRUE(addLmr());
        expect(c.expected);
    }
}

}  // namespace legal_form_test
