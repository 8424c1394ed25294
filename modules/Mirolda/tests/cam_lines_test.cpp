// A commercial tenant's CAM lines as the rent page keeps them in
// cam_information: the periods offered for every charge, the tenant's stored
// lines put in their place, and the used lines written back as a whole in
// the one transaction of the tenant's save.

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "modules/Mirolda/leases/cam_lines.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"

#include <gtest/gtest.h>

namespace {

COleDateTime storeDay(const QDate& day)
{
    COleDateTime date;
    date.SetDate(day.year(), day.month(), day.day());
    return date;
}

// A date without valid status prints as "-", the same mark storedRows() uses for a NULL column, so
// a missing start or end looks alike in both kinds of expectation.
QString storeDayText(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? date.Format(QStringLiteral("%Y-%m-%d")) : QStringLiteral("-");
}

// "name start..end" with " used" and " *" (current) as they apply.
QStringList storeDescribed(const CamLines& lines)
{
    // The texts keep the order of the lines, so a comparison with them also checks the order in
    // which the lines were loaded.
    QStringList texts;
    for (const CAM_INFORMATION& line : lines)
        texts << line.name + QLatin1Char(' ') + storeDayText(line.start) + QStringLiteral("..")
                     + storeDayText(line.end) + (line.used ? QStringLiteral(" used") : QString())
                     + (line.current ? QStringLiteral(" *") : QString());
    return texts;
}

// Each test starts with two tenants of one property, two charges (ids 1 and 2) and no stored
// lines. Lines go in through writeCamLines or plain SQL and are looked at in two ways: loaded()
// shows what the loader makes of them, storedRows() what the table itself holds.
class CamLinesStoreTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        // The session and the helpers used below come from the base fixture, so its SetUp has to
        // run first.
        MiroldaSessionTest::SetUp();
        for (const char* table : {"cam_information", "cam_charges", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        const int property = addProperty(QStringLiteral("Harbour Plaza"));
        tenant = moveIn(addUnit(property, QStringLiteral("A1"), 1), QStringLiteral("Lantern Books"), QString());
        other = moveIn(addUnit(property, QStringLiteral("B2"), 1), QStringLiteral("Quay Coffee"), QString());
        // One name has an apostrophe (doubled only for the SQL literal) and one a letter outside
        // ASCII, so the expected texts also check that both come back from the database unchanged.
        sql(QStringLiteral("INSERT INTO cam_charges (id, name) VALUES (1, 'Snow O''Hara'), (2, 'Éclairage')"));
    }

    CAM_INFORMATION used(int charge, const char* name, double amount, QDate start, QDate end) const
    {
        CAM_INFORMATION line;
        line.name = QString::fromUtf8(name);
        line.recordid = charge;
        line.used = true;
        line.amount = amount;
        line.calc_type = 2;
        // The figures fit together: 1200 of 4800 is 25 percent, and a quarter of a yearly amount
        // spread over twelve months is a 48th of it. An amount of 500 gives 24000, and 24000 *
        // 0.25 / 12 is 500 again.
        line.calc_amount = amount * 48;
        line.prop_area = 4800;
        line.unit_area = 1200;
        line.area_percent = 25;
        // Passing QDate() makes a line without a start or end; it reaches the table as NULL.
        line.start = start.isValid() ? storeDay(start) : ht::nullDate();
        line.end = end.isValid() ? storeDay(end) : ht::nullDate();
        return line;
    }

    // A failed read is recorded as a test failure and then gives an empty list, so the test goes
    // on instead of throwing on an empty optional. A test that expects the read to fail has to
    // call loadCamLines itself.
    CamLines loaded()
    {
        std::optional<CamLines> lines = mirolda::loadCamLines(session, tenant, today);
        EXPECT_TRUE(lines.has_value());
        return lines.value_or(CamLines{});
    }

    // Reads the table past the loader, so rows of every recordtype show, including those that
    // loadCamLines leaves out. The fixed order makes the joined text comparable.
    QString storedRows(int who)
    {
        QStringList texts;
        for (const QStringList& row :
             rows(QStringLiteral("SELECT recordtype, recordid, amount, calc_amount, area_percent, IFNULL(start, '-'), "
                                 "IFNULL(end, '-') FROM cam_information WHERE tenantid = %1 ORDER BY recordtype, "
                                 "recordid, start")
                      .arg(who)))
            texts << row.join(QLatin1Char(' '));
        return texts.join(QStringLiteral(" | "));
    }

    // Taken once per test object, so the stored dates and the day handed to the loader agree even
    // when midnight passes during a test.
    const QDate today = QDate::currentDate();
    int tenant = 0;
    int other = 0;
};

TEST_F(CamLinesStoreTest, WithNothingStoredEveryChargeIsOfferedOnceForTheLongPeriod)
{
    // Nothing says "used" because the tenant has no line yet; the star comes from today lying
    // within the long period.
    EXPECT_EQ(storeDescribed(loaded()),
              (QStringList{"Snow O'Hara 2000-01-01..2030-01-01 *", "Éclairage 2000-01-01..2030-01-01 *"}));
}

TEST_F(CamLinesStoreTest, EveryStoredPeriodIsOfferedAndTheTenantsLinesTakeTheirPlace)
{
    // The dates are relative to today so that this period is current on whatever day the test
    // runs.
    const QDate start = today.addMonths(-1);
    const QDate end = today.addMonths(11);
    ASSERT_TRUE(mirolda::writeCamLines(session, {used(1, "Snow O'Hara", 500, start, end)}, tenant));
    // Another tenant's period, and a line of the tenant's without a start: its period is offered from 2000-01-01,
    // which the line itself does not match.
    ASSERT_TRUE(mirolda::writeCamLines(session, {used(2, "Éclairage", 80, QDate(2023, 1, 1), QDate(2023, 12, 31))},
                                       other));
    // Only some columns are filled, unlike the lines from used(), and the start is NULL while the
    // end is 2031-01-01.
    sql(QStringLiteral("INSERT INTO cam_information (recordtype, recordid, tenantid, amount, start, end) VALUES "
                       "(0, 2, %1, 12.5, NULL, '2031-01-01')")
            .arg(tenant));
    const CamLines lines = loaded();
    const QString period = start.toString(Qt::ISODate) + QStringLiteral("..") + end.toString(Qt::ISODate);
    // Three periods times two charges give six offered lines, in order of start. The tenant's snow
    // line takes the offered one's place at index 4. The other tenant lends only the dates of
    // 2023, not its amount or its use. The line without a start matches no offered period, so it
    // follows as a seventh.
    EXPECT_EQ(storeDescribed(lines),
              (QStringList{"Snow O'Hara 2000-01-01..2031-01-01 *", "Éclairage 2000-01-01..2031-01-01 *",
                           "Snow O'Hara 2023-01-01..2023-12-31", "Éclairage 2023-01-01..2023-12-31",
                           "Snow O'Hara " + period + " used *", "Éclairage " + period + " *",
                           "Éclairage -..2031-01-01 used"}));
    EXPECT_EQ(lines[4].amount, 500.0);
    EXPECT_EQ(lines[4].area_percent, 25.0);
    EXPECT_EQ(lines[4].calc_amount, 24000.0);
    // Index 5 is merely offered: it has the calc_type of a fresh line, not the 2 that used()
    // stores.
    EXPECT_EQ(lines[5].calc_type, 1);
    EXPECT_EQ(lines[6].amount, 12.5);
}

TEST_F(CamLinesStoreTest, TwoLinesOfOneChargeAndStartAreBothLoadedAndSavedAgain)
{
    const QDate start(2024, 2, 1);
    const QDate end(2025, 1, 31);
    // Snow clearing billed in two lines for the same period: by area and a fixed part.
    ASSERT_TRUE(mirolda::writeCamLines(
        session, {used(1, "Snow O'Hara", 500, start, end), used(1, "Snow O'Hara", 40, start, end)}, tenant));
    const QString stored = QStringLiteral("SELECT recordid, amount, start, end FROM cam_information WHERE tenantid = "
                                          "%1 ORDER BY amount")
                               .arg(tenant);
    // Ordered by amount, so this snapshot has 40 before 500, whatever order the rows were written
    // in.
    const std::vector<QStringList> before = rows(stored);
    ASSERT_EQ(2u, before.size());
    const CamLines lines = loaded();
    // From here on the name means this vector and hides the fixture's loaded(), so the lines have
    // to be read before it.
    std::vector<double> loaded;
    for (const CAM_INFORMATION& line : lines)
        if (line.used)
            loaded.push_back(line.amount);
    // The loaded lines come in the order they were written, 500 first, not in the order of the
    // snapshot.
    EXPECT_EQ((std::vector<double>{500.0, 40.0}), loaded);
    // The first snow line takes the offered line's place; the second has no place left and is
    // added after the offered ones instead of replacing the first.
    EXPECT_EQ(storeDescribed(lines),
              (QStringList{"Snow O'Hara 2024-02-01..2025-01-31 used", "Éclairage 2024-02-01..2025-01-31",
                           "Snow O'Hara 2024-02-01..2025-01-31 used"}));
    // Saving what was loaded keeps both.
    ASSERT_TRUE(mirolda::writeCamLines(session, lines, tenant));
    // The list just saved also held the unused Éclairage line. Equal rows show that it was not
    // written and that the two snow lines were not merged into one.
    EXPECT_EQ(rows(stored), before);
}

TEST_F(CamLinesStoreTest, AReadThatFailsGivesNoLinesAtAll)
{
    ASSERT_TRUE(
        mirolda::writeCamLines(session, {used(1, "Snow O'Hara", 500, QDate(2024, 2, 1), QDate(2025, 1, 31))}, tenant));
    // Without cam_charges neither read runs; without chartofaccounts only the tenant's own lines fail.
    for (const char* table : {"cam_charges", "chartofaccounts"}) {
        SCOPED_TRACE(table);
        sql(QStringLiteral("RENAME TABLE %1 TO cam_read_away").arg(QLatin1String(table)));
        // Called directly because loaded() would itself record the expected failure.
        const std::optional<CamLines> lines = mirolda::loadCamLines(session, tenant, today);
        // The table gets its name back before anything is checked, so the next pass and later
        // tests find it whatever the result.
        sql(QStringLiteral("RENAME TABLE cam_read_away TO %1").arg(QLatin1String(table)));
        // No value is not the same as an empty list: an empty list saved back would delete the
        // tenant's stored lines.
        EXPECT_FALSE(lines.has_value());
    }
}

TEST_F(CamLinesStoreTest, ALineEndingYesterdayIsNotCurrentOneEndingTodayIs)
{
    ASSERT_TRUE(mirolda::writeCamLines(session,
                                       {used(1, "Snow O'Hara", 500, today.addYears(-1), today),
                                        used(2, "Éclairage", 80, today.addYears(-1), today.addDays(-1))},
                                       tenant));
    const CamLines lines = loaded();
    // The two stored periods are each offered for both charges; two of the four lines are the
    // tenant's.
    ASSERT_EQ(lines.size(), 4u);
    for (const CAM_INFORMATION& line : lines) {
        if (line.used) {
            // Charge 1 ends today and still counts, since the end day belongs to the period;
            // charge 2 ended the day before.
            EXPECT_EQ(line.current, line.recordid == 1) << line.name.toStdString();
        }
    }
    // The 80 of the line that ended yesterday is left out of the sum.
    EXPECT_DOUBLE_EQ(mirolda::camChargeOn(lines, today), 500.0);
}

TEST_F(CamLinesStoreTest, SavingReplacesTheTenantsUsedLinesOnly)
{
    // A row of recordtype 1 is not one of the lines that writeCamLines replaces, so it has to
    // outlast both saves below.
    sql(QStringLiteral("INSERT INTO cam_information (recordtype, recordid, tenantid, amount) VALUES (1, 1, %1, 9)")
            .arg(tenant));
    // A complete line apart from its flag, so that only the flag can keep it out of the table.
    CAM_INFORMATION dropped = used(2, "Éclairage", 80, QDate(2024, 2, 1), QDate(2025, 1, 31));
    dropped.used = false;
    ASSERT_TRUE(mirolda::writeCamLines(session,
                                       {used(1, "Snow O'Hara", 500.004, QDate(2024, 2, 1), QDate(2025, 1, 31)),
                                        dropped, used(2, "Éclairage", 80, QDate(), QDate(2025, 1, 31))},
                                       tenant));
    ASSERT_TRUE(mirolda::writeCamLines(session, {used(1, "Snow O'Hara", 500, QDate(2024, 2, 1), QDate(2025, 1, 31))},
                                       other));
    // The columns keep two decimals: 500.004 is stored as 500.00, and its calc_amount of 500.004 *
    // 48 = 24000.192 as 24000.19. The dropped line is missing, and the line without a start has
    // "-".
    EXPECT_EQ(storedRows(tenant), QStringLiteral("0 1 500.00 24000.19 25.0000 2024-02-01 2025-01-31 | "
                                                 "0 2 80.00 3840.00 25.0000 - 2025-01-31 | "
                                                 "1 1 9.00 0.00 0.0000 - -"));
    // None used: the tenant's lines go, the lease grid's row and the other tenant's stay.
    ASSERT_TRUE(mirolda::writeCamLines(session, {dropped}, tenant));
    EXPECT_EQ(storedRows(tenant), QStringLiteral("1 1 9.00 0.00 0.0000 - -"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM cam_information WHERE tenantid = %1").arg(other)),
              QStringLiteral("1"));
}

TEST_F(CamLinesStoreTest, AFailedStatementLeavesTheStoredLinesAsTheyWere)
{
    ASSERT_TRUE(mirolda::writeCamLines(session, {used(1, "Snow O'Hara", 500, QDate(2024, 2, 1), QDate(2025, 1, 31))},
                                       tenant));
    const QString before = storedRows(tenant);
    // Another charge than the stored one, so a lost old line or a new one left behind would both
    // show in storedRows().
    const CamLines replacement = {used(2, "Éclairage", 80, QDate(2024, 2, 1), QDate(2025, 1, 31))};
    for (const char* event : {"DELETE", "INSERT"}) {
        // The failure stays in force until clearFailures(), so it hits both attempts below. With
        // INSERT failing, the old lines must also survive the delete that belongs to the same
        // save.
        failOn(QStringLiteral("cam_information"), QString::fromLatin1(event));
        // On its own, and inside the tenant's save, whose whole transaction the failure fails.
        EXPECT_FALSE(mirolda::writeCamLines(session, replacement, tenant)) << event;
        EXPECT_EQ(storedRows(tenant), before) << event;
        {
            // The block ends the scope before the rows are read again, so the last check sees what
            // remains after the whole transaction.
            ht::TransactionScope save(session);
            EXPECT_FALSE(mirolda::writeCamLines(session, replacement, tenant)) << event;
            // The failure inside has already spoiled the outer transaction, so commit() reports
            // false even though the caller does nothing else wrong.
            EXPECT_FALSE(save.commit()) << event;
        }
        clearFailures();
        EXPECT_EQ(storedRows(tenant), before) << event;
    }
}

}  // namespace
