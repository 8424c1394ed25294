#include "core/accounting/accounting_period.h"
#include "core/db/dbperm.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <algorithm>

using ht::test::SessionTest;

namespace {

class PERIOD_PROBE : public ACCOUNTING_PERIOD {
public:
    using ACCOUNTING_PERIOD::GetSelectString;
    using ACCOUNTING_PERIOD::MakeFromRow;
};

// Its own row by ID alone: the selection by example would miss a row of an
// inactive year, which the round trip writes too.
class PERIOD_BY_ID : public ACCOUNTING_PERIOD {
    HT_RECORD(PERIOD_BY_ID, "accperiods")
protected:
    ht::SqlFragment GetRestrictionsString() override { return ht::sql("accperiods.ID = ?", ID); }
};

HT_IMPLEMENT_RECORD(PERIOD_BY_ID, ACCOUNTING_PERIOD)

class AccountingPeriodTest : public SessionTest {
protected:
    // Company 901 in its active year (periods 0 and 1, current period 1) and
    // its closed year (period 0); company 902 in its active year (period 0).
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM accperiods"));
        db().exec(QStringLiteral("DELETE FROM companies WHERE ID IN (901, 902)"));
        db().exec(
            QStringLiteral("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active, year_start) VALUES "
                           "(11, 901, '2025-01-01', '2025-01-31', 0, 1, '2025-01-01'), "
                           "(12, 901, '2025-02-01', '2025-02-28', 1, 1, '2025-01-01'), "
                           "(13, 901, '2024-01-01', '2024-01-31', 0, 0, '2024-01-01'), "
                           "(21, 902, '2025-04-01', '2025-04-30', 0, 1, '2025-04-01')"));
        db().exec(QStringLiteral("INSERT INTO companies (ID, Name, current_period) VALUES (901, 'North', 12), "
                                 "(902, 'South', 0)"));
    }

    QList<int> listed(PERIOD_PROBE& prototype)
    {
        QList<int> ids;
        CResultSet result = session.MakeResultSet(prototype.GetSelectString());
        while (CRow row = result.GetNextRow()) {
            PERIOD_PROBE period;
            EXPECT_TRUE(period.MakeFromRow(row));
            ids << period.ID;
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(AccountingPeriodTest, SelectsByExample)
{
    const struct {
        const char* name;
        int id;
        bool active;
        int company;
        int currentPeriod;
        int periodno;
        QList<int> expected;
    } cases[] = {
        {"default: the active periods of every company", 0, true, 0, 0, -1, {11, 12, 21}},
        {"not active: every year", 0, false, 0, 0, -1, {11, 12, 13, 21}},
        {"one company", 0, true, 901, 0, -1, {11, 12}},
        {"period 0", 0, true, 0, 0, 0, {11, 21}},
        {"period 0 of every year", 0, false, 901, 0, 0, {11, 13}},
        {"the current period", 0, true, 901, 1, -1, {12}},
        {"a company without a current period", 0, true, 902, 1, -1, {}},
        {"its own row", 13, false, 0, 0, -1, {13}},
        {"its own row, of an inactive year, as active", 13, true, 0, 0, -1, {}},
    };
    for (const auto& c : cases) {
        PERIOD_PROBE prototype;
        prototype.PutID(c.id);
        prototype.active = c.active;
        prototype.company.ID = c.company;
        prototype.company.current_period = c.currentPeriod;
        prototype.periodno = c.periodno;
        EXPECT_EQ(c.expected, listed(prototype)) << c.name;
    }
}

TEST_F(AccountingPeriodTest, ReadsDatesAsTheyAreStored)
{
    ACCOUNTING_PERIOD period;
    period.SetDB(&session);
    period.PutID(12);
    ASSERT_TRUE(CDBItem::GetItem(&period));
    EXPECT_EQ(901, period.company.ID);
    EXPECT_EQ(1, period.periodno);
    EXPECT_TRUE(period.active);
    EXPECT_EQ(COleDateTime(2025, 2, 1, 0, 0, 0), period.start);
    EXPECT_EQ(COleDateTime(2025, 2, 28, 0, 0, 0), period.end);
    EXPECT_EQ(COleDateTime(2025, 1, 1, 0, 0, 0), period.year_start);

    // A default record: active, no number, today.
    const COleDateTime before = COleDateTime::GetCurrentTime();
    ACCOUNTING_PERIOD fresh;
    EXPECT_TRUE(fresh.active);
    EXPECT_EQ(-1, fresh.periodno);
    EXPECT_EQ(0, fresh.company.ID);
    EXPECT_EQ(QStringLiteral("accperiods"), fresh.table);
    for (const COleDateTime& date : {fresh.start, fresh.end, fresh.year_start})
        EXPECT_TRUE(date >= before && date <= COleDateTime::GetCurrentTime());
}

// A stored zero date is no date at all: it reads as an invalid date of day 0,
// as any text that is no date does, never as an unset (null) one.
TEST_F(AccountingPeriodTest, AZeroDateReadsAsNoDateAtAll)
{
    db().exec(QStringLiteral("UPDATE accperiods SET Start = '0000-00-00', End = '0000-00-00', "
                             "year_start = '0000-00-00' WHERE ID = 12"));
    ACCOUNTING_PERIOD period;
    period.SetDB(&session);
    period.PutID(12);
    ASSERT_TRUE(CDBItem::GetItem(&period));
    for (const COleDateTime& date : {period.start, period.end, period.year_start}) {
        EXPECT_EQ(COleDateTime::invalid, date.GetStatus());
        EXPECT_EQ(0.0, date.m_dt);
    }
    EXPECT_EQ(1, period.periodno);
}

// Every column is read from the row: one the row does not hold reads as no
// value (0, false, an invalid date of day 0), not as what the record held.
TEST_F(AccountingPeriodTest, AColumnTheRowLacksReadsAsNoValue)
{
    PERIOD_PROBE period;
    period.SetDB(&session);
    period.PutID(12);
    ASSERT_TRUE(CDBItem::GetItem(&period));
    CResultSet result = session.MakeResultSet(ht::sql("SELECT ID, CompanyID FROM accperiods WHERE ID = 21"));
    CRow row = result.GetNextRow();
    ASSERT_TRUE(period.MakeFromRow(row));
    EXPECT_EQ(21, period.ID);
    EXPECT_EQ(902, period.company.ID);
    EXPECT_EQ(0, period.periodno);
    EXPECT_FALSE(period.active);
    for (const COleDateTime& date : {period.start, period.end, period.year_start}) {
        EXPECT_EQ(COleDateTime::invalid, date.GetStatus());
        EXPECT_EQ(0.0, date.m_dt);
    }
}

TEST_F(AccountingPeriodTest, KeepsTheRestrictionsItIsGiven)
{
    std::map<QString, QString> given{{QStringLiteral("companyid"), QStringLiteral("901")}};
    ACCOUNTING_PERIOD period(given);
    EXPECT_EQ(given, period.restrictions);
    // They narrow nothing: the select follows the fields alone.
    PERIOD_PROBE prototype;
    prototype.SetRestrictions(given);
    EXPECT_EQ((QList<int>{11, 12, 21}), listed(prototype));
}

TEST_F(AccountingPeriodTest, CopiesTheCurrentPeriodSwitch)
{
    ACCOUNTING_PERIOD from;
    from.company.ID = 901;
    from.company.current_period = 1;
    from.periodno = 3;
    ACCOUNTING_PERIOD to(from);
    EXPECT_EQ(1, to.company.current_period);
    EXPECT_EQ(901, to.company.ID);
    EXPECT_EQ(3, to.periodno);
}

TEST_F(AccountingPeriodTest, WritesItsColumns)
{
    PERIOD_BY_ID prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));

    // The company's ID is the period's CompanyID.
    PERIOD_BY_ID period;
    period.SetDB(&session);
    period.PutID(-1);
    period.company.ID = 902;
    ASSERT_TRUE(period.WriteData());
    EXPECT_EQ(QStringLiteral("902"),
              db().value(QStringLiteral("SELECT CompanyID FROM accperiods WHERE ID = ") + QString::number(period.ID)));
}

}  // namespace
