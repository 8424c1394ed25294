// A statement of the arrears or NSF figures that the server refuses stops the
// filling: the figures say so, the totals are not written, and the form's
// remaining fields are not made. The refusal is a real one: the statement
// reaches the server spoiled.

#include "core/db/dbperm.h"
#include "modules/Pelmira/forms/arrears_fields.h"
#include "modules/Pelmira/forms/fields_catalogue.h"
#include "modules/Pelmira/tests/arrears_fixture.h"

#include <gtest/gtest.h>

namespace legal_form_test {

namespace {

class IgnoredDirectFields : public pelmira::DirectFields {
public:
    void addField(const QString&, const QString&) override {}
    void addState(const QString&, const QByteArray&, bool) override {}
    void addSignature(const QString&) override {}
};

}  // namespace

class ArrearsFailureTest : public ArrearsFixture {
protected:
    void SetUp() override
    {
        ArrearsFixture::SetUp();
        connectSpoiling();
        // Every query runs: older arrears, an NSF charge with its reversal and
        // the payment it took back, a deposit held for years.
        sql(QStringLiteral("UPDATE tenantinfo SET LastLMRDate = '2014-05-01' WHERE ID = 20"));
        writeLedger({{"2014-04-01", 4, 1000},
                     {"2014-05-01", 4, 1000},
                     {"2014-05-02", 1, 400},
                     {"2014-05-06", 7, 400},
                     {"2014-05-06", 5, 25},
                     {"2014-06-01", 4, 1000}});
    }

    bool fill(const QString& form, DBPERM& db)
    {
        const COleDateTime today(2014, 6, 15, 9, 30, 0);
        return pelmira::FillArrearsFields(&db, form, fields, tenancy(kN4, today), today, {2014, 6, 1, 0, 0, 0}, 1000);
    }
};

TEST_F(ArrearsFailureTest, EveryStatementRefusedStopsTheFigures)
{
    // Unspoiled, every statement below runs and the figures are whole.
    ASSERT_TRUE(fill(QStringLiteral("L1"), spoiling));
    ASSERT_EQ(QStringLiteral("3000.00"), field(QStringLiteral("b12c96nfamount_owing")));
    ASSERT_EQ(QStringLiteral("400.00"), field(QStringLiteral("b12c96nfl1_a1_chq")));
    ASSERT_EQ(QStringLiteral("30/04/2014"), field(QStringLiteral("lmr_last_interest_end")));
    problemReports(&spoiling);
    for (const char* statement : {
             "create temporary table", "DELETE FROM `his_temp2`", "INSERT INTO `his_temp`",
             "codes c1, codes c2",                      // the late-counting balance
             "FROM (his_temp t1, his_temp2 t2) where",  // the balance
             "'0' as balance",                          // the first entry
             "as charge1",                              // last month
             "t1.id < t2.id",                           // where the older arrears start
             "FROM his_temp t1, codes c WHERE",         // the older arrears' charges
             "as nsfcharge",                            // the NSF total
             "as nsf from",                             // this month
             "Code = 5 AND",                            // the NSF charges
             "Code = 7 AND",                            // the reversal of the charge's day
             "Code IN (1, 6)",                          // the payment it took back
             "lastlmrdate",                             // the deposit
         }) {
        SCOPED_TRACE(statement);
        fields.clear();
        spoiling.spoiled = QString::fromLatin1(statement);
        EXPECT_FALSE(fill(QStringLiteral("L1"), spoiling));
        EXPECT_EQ(QStringLiteral("(none)"), field(QStringLiteral("b12c96nfl1_ttl_owned")));
        EXPECT_EQ(1, problemReports(&spoiling).size()) << "the refusal is reported";
    }
}

TEST_F(ArrearsFailureTest, ARefusedLedgerCopyNeverShowsTheLastTenantsArrears)
{
    // The copy holds this ledger from an earlier filling ...
    ASSERT_TRUE(fill(QStringLiteral("N4"), spoiling));
    ASSERT_EQ(QStringLiteral("3000.00"), field(QStringLiteral("b12c96nfamount_owing")));
    // ... and the next tenant owes nothing: a refused copy must not claim the 3000.00.
    sql(QStringLiteral("DELETE FROM tenanthistory"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
    fields.clear();
    spoiling.spoiled = QStringLiteral("INSERT INTO `his_temp2`");
    EXPECT_FALSE(fill(QStringLiteral("N4"), spoiling));
    EXPECT_EQ(QStringLiteral("(none)"), field(QStringLiteral("b12c96nfamount_owing")));
}

TEST_F(ArrearsFailureTest, AFormFillingStopsAtRefusedFigures)
{
    const COleDateTime today(2014, 6, 15, 9, 30, 0);
    pelmira::FormFieldInput input;
    input.session = &spoiling;
    input.tenancy = tenancy(kN4, today);
    input.formName = QStringLiteral("N4");
    input.today = today;
    IgnoredDirectFields direct;

    pelmira::FormFieldOutcome outcome = pelmira::fillFormFields(input, fields, direct);
    EXPECT_FALSE(outcome.arrearsFailed);
    EXPECT_EQ(QStringLiteral("3000.00"), field(QStringLiteral("b12c96nfamount_owing")));

    fields.clear();
    spoiling.spoiled = QStringLiteral("as charge1");
    outcome = pelmira::fillFormFields(input, fields, direct);
    EXPECT_TRUE(outcome.arrearsFailed);
    EXPECT_EQ(QStringLiteral("(none)"), field(QStringLiteral("b12c96nfamount_owing")));
    EXPECT_EQ(QStringLiteral("(none)"), field(QStringLiteral("landlord_first_name"))) << "the filling went on";

    // An N1 claims no arrears: the refusing statement never runs.
    fields.clear();
    input.tenancy = tenancy(kN1, today);
    input.formName = QStringLiteral("N1");
    outcome = pelmira::fillFormFields(input, fields, direct);
    EXPECT_FALSE(outcome.arrearsFailed);
    EXPECT_EQ(QStringLiteral("(none)"), field(QStringLiteral("b12c96nfamount_owing")));
    EXPECT_EQ(QStringLiteral("Harbour Homes"), field(QStringLiteral("landlord_first_name")));
}

}  // namespace legal_form_test
