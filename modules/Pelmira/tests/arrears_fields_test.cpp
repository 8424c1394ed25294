// The rent a notice or an application claims, from ledgers written as a
// landlord's books hold them: the periods and their rows, the allocation of
// payments, the totals, the dates of the filling's today and the forms'
// prefixes.

#include "core/db/dbperm.h"
#include "modules/Pelmira/forms/arrears_fields.h"
#include "modules/Pelmira/tests/arrears_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace legal_form_test {

namespace {

// A field left out of expected is not checked at all, so a case that wants a field absent has to
// list it with "(none)", the text field() returns for a name the map lacks.
struct ArrearsCase {
    const char* name;
    const char* form;
    COleDateTime today;
    std::vector<Entry> ledger;
    const char* graceDays;                                      // nullptr: no such option
    std::vector<std::pair<const char*, const char*>> expected;  // "(none)": not in the map
};

// Today carries a time, half past nine, while ledger dates and the first of the month are
// midnights. So on(2014, 6, 15) lies after a row dated 2014-06-15, and the expected 15/06/2014
// shows that the time does not reach the field.
COleDateTime on(int year, int month, int dayOfMonth) { return {year, month, dayOfMonth, 9, 30, 0}; }

}  // namespace

class ArrearsFieldsTest : public ArrearsFixture {
protected:
    // The tenancy is read as for an N4 whatever the form; the form itself goes only to
    // FillArrearsFields. The old rent is handed in and not taken from the ledger: with the default
    // of 1000 the daily compensation is 1000 * 12 / 365 = 32.88, even when the ledger is empty.
    // The map is not emptied here, so a caller that fills twice has to clear it.
    bool fill(const QString& form, const COleDateTime& today, double oldRent = 1000)
    {
        const COleDateTime first(today.GetYear(), today.GetMonth(), 1, 0, 0, 0);
        return pelmira::FillArrearsFields(&session, form, fields, tenancy(kN4, today), today, first, oldRent);
    }
};

// The periods are older arrears, last month and this month, numbered from a1 without gaps. This
// month stays even with nothing charged, as a2 in the credit case; an earlier period that is paid
// drops out and the later ones move up, so June is a1 in the overpayment case. Charged less paid
// over the periods gives the amount owing: 2000 - 1500 + 1000 = 1500 in the last case.
TEST_F(ArrearsFieldsTest, PeriodsAndTotalsFollowTheLedger)
{
    // The short totals add 170 to rent and NSF charges: 2345.60 + 25 + 170 = 2540.6 for the L1,
    // 1234397.50 + 170 = 1234567.5 for the L9, 830 + 170 = 1000 for the L2. They drop trailing
    // zeros, where the rent totals keep two decimals. Grace days count from today: 15 June plus 20
    // is 5 July, in a month whose 1000.00 is then owed; plus 365 is 15 June 2015, again a June,
    // which gives 0.00. Thirty days on from 1 November is 1 December.
    const std::vector<ArrearsCase> cases = {
        {"no ledger: this month alone, nothing owed",
         "N4",
         on(2014, 6, 15),
         {},
         nullptr,
         {{"b12c96nfn4_a1_start", "01/06/2014"},
          {"b12c96nfn4_a1_end", "30/06/2014"},
          {"b12c96nfn4_a1_charged", "0.00"},
          {"b12c96nfn4_a1_paid", "0.00"},
          {"b12c96nml1_a1_charged", "0.00"},
          {"b12c96nfn4_a2_charged", "(none)"},
          {"months_owing_str", "June"},
          {"owing_this_month_beg", "01/06/2014"},
          {"b12c96nfamount_owing", "0.00"},
          {"b12c96nfn4_total_rent_owing", "0.00"},
          {"daily_compensation", "32.88"},
          {"b12c96nfn4_LastDateRentOwn", "15/06/2014"},
          {"b12c96nfn4_Choice_Arrear", "1"},
          {"b12c96nftermination_date", "15/06/2014"},
          {"rent_owed_period", "0.00"},
          {"total_NSF", "0"},
          {"rent_owing", "(none)"}}},
        {"April to June unpaid; a payment after today is not counted",
         "N4",
         on(2014, 6, 15),
         {{"2014-04-01", 4, 1000}, {"2014-05-01", 4, 1000}, {"2014-06-01", 4, 1000}, {"2014-06-20", 1, 3000}},
         nullptr,
         {{"b12c96nfn4_a1_start", "01/04/2014"},      {"b12c96nfn4_a1_end", "30/04/2014"},
          {"b12c96nfn4_a1_charged", "1000.00"},       {"b12c96nfn4_a1_paid", "0.00"},
          {"b12c96nfn4_a2_start", "01/05/2014"},      {"b12c96nfn4_a2_end", "31/05/2014"},
          {"b12c96nfn4_a2_charged", "1000.00"},       {"b12c96nfn4_a2_paid", "0.00"},
          {"b12c96nfn4_a3_start", "01/06/2014"},      {"b12c96nfn4_a3_end", "30/06/2014"},
          {"b12c96nfn4_a3_charged", "1000.00"},       {"b12c96nfn4_a3_paid", "0.00"},
          {"b12c96nml1_a1_start", "01/04/2014"},      {"b12c96nml1_a3_paid", "0.00"},
          {"months_owing_str", "April to June"},      {"b12c96nfamount_owing", "3000.00"},
          {"b12c96nml1_total_rent_owing", "3000.00"}, {"b12c96nfn4_total_rent_owed", "3000.00"},
          {"b12c96nfn4_rent_owned", "3000.00"},       {"b12c96nftotal_rent_owed_g", "3000.00"}}},
        {"a credit before last month counts as paid in it",
         "N4",
         on(2014, 6, 15),
         {{"2014-04-10", 3, 50}, {"2014-05-01", 4, 1000}, {"2014-05-15", 1, 900}},
         nullptr,
         {{"b12c96nfn4_a1_start", "01/05/2014"},
          {"b12c96nfn4_a1_charged", "1000.00"},
          {"b12c96nfn4_a1_paid", "950.00"},
          {"b12c96nfn4_a2_start", "01/06/2014"},
          {"b12c96nfn4_a2_charged", "0.00"},
          {"b12c96nfn4_a3_charged", "(none)"},
          {"months_owing_str", "May to June"},
          {"b12c96nfamount_owing", "50.00"}}},
        {"an overpayment this month stays this month's; last month paid is hidden",
         "N4",
         on(2014, 6, 15),
         {{"2014-05-01", 4, 1000}, {"2014-05-05", 1, 1000}, {"2014-06-01", 4, 1000}, {"2014-06-03", 1, 2500}},
         nullptr,
         {{"b12c96nfn4_a1_start", "01/06/2014"},
          {"b12c96nfn4_a1_charged", "1000.00"},
          {"b12c96nfn4_a1_paid", "2500.00"},
          {"b12c96nfn4_a2_charged", "(none)"},
          {"months_owing_str", "June"},
          {"b12c96nfamount_owing", "-1500.00"}}},
        {"the L4 writes this month's dates with two-digit years",
         "L4",
         on(2014, 6, 15),
         {{"2014-06-01", 4, 1000}},
         nullptr,
         {{"b12c96nfl4_a1_start", "01/06/14"},
          {"b12c96nfl4_a1_end", "30/06/14"},
          {"b12c96nml1_a1_start", "01/06/2014"},
          {"b12c96nml1_a1_end", "30/06/2014"},
          {"owing_this_month_beg", "01/06/14"},
          {"b12c96nfl4_total_rent_owing", "1000.00"},
          {"b12c96nfl4totalown", "(none)"}}},
        {"the L1 adds the NSF charges and the filing fee, short",
         "L1",
         on(2014, 6, 15),
         {{"2014-05-03", 5, 25}, {"2014-06-01", 4, 2345.60}},
         nullptr,
         {{"b12c96nfl1_total_rent_owing", "2345.60"},
          {"rent_owing", "2345.60"},
          {"b12c96nfl1_renttotal", "2345.60"},
          {"b12c96nfl1_nsf_total", "25"},
          {"total_NSF", "25"},
          {"b12c96nfl1totalown", "2540.6"},
          {"b12c96nfl1_totalown", "2540.6"},
          {"b12c96nfl1_rentOwn", "2540.6"},
          {"b12c96nfl1_ttl_owned", "2540.6"}}},
        {"a large L9 total keeps its digits",
         "L9",
         on(2014, 6, 15),
         {{"2014-06-01", 4, 1234397.50}},
         nullptr,
         {{"b12c96nfl9_total_rent_owing", "1234397.50"}, {"b12c96nfl9_ttl_owned", "1234567.5"}}},
        {"an L2 with whole amounts",
         "L2",
         on(2014, 6, 15),
         {{"2014-06-01", 4, 830}},
         nullptr,
         {{"b12c96nfl2_Choice_Arrear", "1"}, {"b12c96nfl2_renttotal", "830.00"}, {"b12c96nfl2_rentOwn", "1000"}}},
        {"a grace period into next month owes that month's rent",
         "N4",
         on(2014, 6, 15),
         {},
         "20",
         {{"b12c96nftermination_date", "05/07/2014"},
          {"b12c96nftermination_date_g", "05/07/2014"},
          {"rent_owed_period", "1000.00"}}},
        {"a grace period ending in the same month a year on",
         "N4",
         on(2014, 6, 15),
         {},
         "365",
         {{"b12c96nftermination_date", "15/06/2015"}, {"rent_owed_period", "0.00"}}},
        {"in January older arrears without a bounding entry end 30 days on",
         "N4",
         on(2015, 1, 15),
         {{"2014-11-01", 4, 1000}, {"2014-12-01", 4, 1000}, {"2015-01-01", 4, 1000}},
         nullptr,
         {{"b12c96nfn4_a1_start", "01/11/2014"},
          {"b12c96nfn4_a1_end", "01/12/2014"},
          {"b12c96nfn4_a2_start", "01/12/2014"},
          {"b12c96nfn4_a2_end", "31/12/2014"},
          {"b12c96nfn4_a3_start", "01/01/2015"},
          {"months_owing_str", "November to January"},
          {"b12c96nfamount_owing", "3000.00"}}},
        {"older arrears bounded by the entry after which the charges exceed what is owed",
         "N4",
         on(2014, 6, 15),
         {{"2014-02-01", 4, 1000},
          {"2014-02-03", 1, 1000},
          {"2014-03-01", 4, 1000},
          {"2014-03-02", 1, 1000},
          {"2014-04-01", 4, 1000},
          {"2014-04-05", 1, 500},
          {"2014-05-01", 4, 1000}},
         nullptr,
         {{"b12c96nfn4_a1_start", "01/03/2014"},
          {"b12c96nfn4_a1_end", "30/04/2014"},
          {"b12c96nfn4_a1_charged", "2000.00"},
          {"b12c96nfn4_a1_paid", "1500.00"},
          {"b12c96nfn4_a2_charged", "1000.00"},
          {"b12c96nfn4_a2_paid", "0.00"},
          {"months_owing_str", "March to June"},
          {"b12c96nfamount_owing", "1500.00"}}},
    };
    // The cases share one database, session and map, as SetUp runs once for the whole table; what
    // a case leaves behind has to be undone at the top of the loop.
    for (const ArrearsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of the case before would otherwise count in this one's periods and totals.
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        // A name already in the map keeps its value, so without this the second case would still
        // read 01/06/2014 as its a1 start instead of 01/04/2014.
        fields.clear();
        // The option lives in the session, so the 20 days of one case would move the termination
        // date of the next. For nullptr the key is taken out, not set to an empty text; the
        // termination date is then today itself.
        if (c.graceDays)
            session.options[QStringLiteral("eviction_grace_days")] = QString::fromLatin1(c.graceDays);
        else
            session.options.remove(QStringLiteral("eviction_grace_days"));
        // writeLedger takes an initializer list, which a vector cannot turn into, so each entry
        // goes in by its own call. Every call sums the balance afresh, and after the last one it
        // covers the whole ledger, the payment after today included.
        for (const Entry& e : c.ledger)
            writeLedger({e});
        // A failed fill ends the test here with the remaining cases unrun, while a wrong field
        // below is reported and the loop goes on.
        ASSERT_TRUE(fill(QString::fromLatin1(c.form), c.today));
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(QString::fromUtf8(value), field(QString::fromLatin1(name))) << name;
    }
}

// The field names expected in the table above are these prefixes with an ending such as _a1_start,
// so a changed prefix also makes those names go missing from the map.
TEST_F(ArrearsFieldsTest, EachFormHasItsPrefix)
{
    EXPECT_EQ(QStringLiteral("b12c96nfn4"), pelmira::arrearsPrefix(QStringLiteral("N4")));
    EXPECT_EQ(QStringLiteral("b12c96nfl1"), pelmira::arrearsPrefix(QStringLiteral("L1")));
    EXPECT_EQ(QStringLiteral("b12c96nfl9"), pelmira::arrearsPrefix(QStringLiteral("L9")));
    EXPECT_EQ(QStringLiteral("b12c96nfl2"), pelmira::arrearsPrefix(QStringLiteral("L2")));
}

// The amount owing and the N4's rent total would both be 1000.00 here, which makes the kept text
// stand out against the one that was computed.
TEST_F(ArrearsFieldsTest, ANameAlreadyFilledKeepsItsValue)
{
    // This has to come before fill(), which adds to the map as it finds it.
    fields[QStringLiteral("b12c96nfamount_owing")] = QStringLiteral("set before");
    writeLedger({{"2014-06-01", 4, 1000}});
    ASSERT_TRUE(fill(QStringLiteral("N4"), on(2014, 6, 15)));
    EXPECT_EQ(QStringLiteral("set before"), field(QStringLiteral("b12c96nfamount_owing")));
    EXPECT_EQ(QStringLiteral("1000.00"), field(QStringLiteral("b12c96nfn4_total_rent_owing")));
}

}  // namespace legal_form_test
