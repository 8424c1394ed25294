// Applying the yearly increase to a tenant: the charges, the kept discount,
// parking spots and roommates scaled, the LMR deposit topped up and its
// interest credited, the letter and its print batch, the notes, the dates and
// the reset settings, read back from the database; a tenant that fails leaves
// nothing behind.

#include "core/db/dbperm.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Mirolda/increases/increase_apply.h"
#include "modules/Mirolda/tests/increase_test_support.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/test_modules.h"

#include <QDate>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The Apply view's list as the run sees it.
class ListedRows : public mirolda::IncreaseRows {
public:
    // The defaults leave a row ticked, so a test has to untick a row explicitly to have it
    // skipped. The member order matters too, because one test fills rows with `{info, unit,
    // true}`.
    struct Row {
        ALLINFO tenant;
        int unit = 0;
        bool ticked = true;
    };
    int count() const override { return int(rows.size()); }
    bool ticked(int row) const override { return rows[size_t(row)].ticked; }
    // The reference points into `rows`, so it is valid only until a row is added or removed.
    ALLINFO& tenant(int row) override { return rows[size_t(row)].tenant; }
    int unitId(int row) const override { return rows[size_t(row)].unit; }
    QString label(int row) const override { return QStringLiteral("Unit %1").arg(rows[size_t(row)].unit); }
    // The tenant's id is recorded rather than the row number, because row numbers shift once an
    // applied row is removed.
    void setCurrentTenant(int row) override { current.push_back(rows[size_t(row)].tenant.tenant_id); }
    void holdLetterFields() override {}
    void releaseLetterFields() override {}
    // Erasing moves the later rows down by one. After row 0 goes, the former row 1 is row 0, so a
    // run that simply counted upwards would pass over it.
    void removeRow(int row) override { rows.erase(rows.begin() + row); }

    std::vector<Row> rows;
    // Tenant ids in the order the run made them current. They outlast the removed rows, which lets
    // a test check who was visited after the list has shrunk.
    std::vector<int> current;
};

using mirolda::test::increaseLine;

// Each test starts from one tenant with a rent of 500.00 and a deposit of 500.00, held both as the
// record `info` and as stored values. The two must agree when a tenant is applied: a difference
// counts as another client's change and the tenant is refused. A test that alters the listed
// values, or applies twice, therefore calls `storeAsListed` again.
class IncreaseApplyTest : public mirolda::test::IncreaseSessionTest {
protected:
    void SetUp() override
    {
        // The base comes first because the session and the SQL helpers used below are its own.
        IncreaseSessionTest::SetUp();
        // Several tests use `MAX(ID)`, `MIN(ID)` or `COUNT(*)` without naming a tenant, which only
        // works if these tables hold nothing from before.
        for (const char* table : {"chargetenant", "chargelist", "notes", "tenanthistory", "parking", "batches"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        notes.emplace(QStringLiteral("Notes"), QStringLiteral("ht_test_notes"));
        ASSERT_TRUE(*notes);
        letters().clear();
        property = addProperty(QStringLiteral("Elm Court"));
        unit = addUnit(property, QStringLiteral("101"));
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
        // LMR type 4 and letter 7 differ from the 0 and 0 expected after an increase, so the reset
        // of these settings is visible.
        sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = 500, RentCharge = 500, LMRCredit = 500, "
                           "RentIncreaseType = 0, RentIncreaseAmount = 3, LMRIncreaseType = 4, LMRLetter = 7 "
                           "WHERE ID = %1")
                .arg(tenant));
        defaults.load(session, 0);
        info.tenant_id = tenant;
        info.building_id = property;
        // `moveIn` returns the tenant's ID, so the occupant's own ID has to be looked up.
        info.occupant_id = value(QStringLiteral("SELECT ID FROM people WHERE TenantID = %1").arg(tenant)).toInt();
        info.lmr_credit = QStringLiteral("500.00");
        info.lmr_increase_type = 4;
        info.lmr_increase_amount = QStringLiteral("6");
        info.last_lmr_date = COleDateTime(2026, 1, 1, 0, 0, 0);
        // The first three entries are rent, parking and extra charge, in the order `storeAsListed`
        // reads them; further charges go behind them. In a line, type 0 is a percentage and type 1
        // a fixed amount: rent 500.00 plus 3 % is 515.00, less the 10 % discount 463.50, and
        // parking 0.00 plus 5 is 5.00.
        info.charges = {increaseLine(0, "500.00", 0, "3", 0, "10"), increaseLine(1, "0.00", 1, "5"),
                        increaseLine(2, "0.00", 1, "0")};
        // This must follow the assignments above, since it writes the record's charges, deposit
        // and LMR date to the tenant named by `tenant_id`.
        storeAsListed(info);
    }
    void TearDown() override
    {
        notes.reset();
        IncreaseSessionTest::TearDown();
    }

    // Usable only between `SetUp` and `TearDown`, because it dereferences the optional. The calls
    // are returned by reference so that they can be cleared.
    std::vector<RecordedCall>& letters() { return notes->calls(); }

    // Makes a new applier on the fixture's session and defaults. It comes back by value, so a test
    // can set the copies or the server version without affecting another applier. The fixed date
    // is the one expected in `LastIncreaseDate`.
    mirolda::IncreaseApplier applier()
    {
        mirolda::IncreaseApplier made(session, &host, defaults);
        made.date = COleDateTime(2027, 5, 1, 0, 0, 0);
        return made;
    }
    // A cable charge of 40.00 raised by 5.00, stored for the tenant and in its list's record.
    void addCable()
    {
        sql(QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (7, 'Cable')"));
        sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES (%1, 7, 40)").arg(tenant));
        INCREASEINFO cable = increaseLine(7, "40.00", 1, "5");
        // The row inserted just above has the highest ID, and the record needs that ID to say
        // which stored charge it stands for.
        cable.charge_tenant_id = value(QStringLiteral("SELECT MAX(ID) FROM chargetenant")).toInt();
        info.charges.push_back(cable);
    }
    // The tenant's charges, deposit and last LMR date stored as the list shows them.
    void storeAsListed(const ALLINFO& listed)
    {
        // The record needs at least its three fixed charges. Amounts go into the statement
        // unquoted, so they have to be plain numbers such as `500.00`. The first five texts are
        // filled in by one call, which keeps a `%` inside one of them from being taken for a
        // placeholder.
        sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = %1, ParkingCharge = %2, ExtraCharge = %3, LMRCredit = "
                           "%4, LastLMRDate = '%5' WHERE ID = %6")
                .arg(listed.charges[0].amount, listed.charges[1].amount, listed.charges[2].amount, listed.lmr_credit,
                     listed.last_lmr_date.Format(QStringLiteral("%Y-%m-%d")))
                .arg(listed.tenant_id));
    }
    std::vector<QStringList> tenantRow(const QString& columns)
    {
        // The result holds one inner list for the one tenant, hence the double braces in the
        // expectations.
        return rows(QStringLiteral("SELECT %1 FROM tenantinfo WHERE ID = %2").arg(columns).arg(tenant));
    }
    std::vector<QStringList> changeNotes()
    {
        // TableID 14 selects the notes about changed charges and leaves out letters, which are
        // stored under 12. The text is stored compressed, and ordering by ID gives the notes in
        // the order they were written.
        return rows(QStringLiteral("SELECT RecordID, Description, UNCOMPRESS(Note) FROM notes WHERE TableID = 14 "
                                   "ORDER BY ID"));
    }

    // Optional so that it can be made after the base's `SetUp` and dropped before its `TearDown`.
    std::optional<ht::test::RecordingStandIn> notes;
    int property = 0;
    int unit = 0;
    int tenant = 0;
    mirolda::IncreaseDefaults defaults;
    // The tenant as the list loaded it. `applyTenant` may change the record it is given, so tests
    // that apply more than once work on copies.
    ALLINFO info;
};

TEST_F(IncreaseApplyTest, TheNewChargesAreWrittenWithTheKeptDiscountAndNoted)
{
    // `InLMR` decides whether a charge counts towards the deposit: the cable does, the storage
    // does not. `Increase` decides the type left afterwards, 2 for the cable and 1 for the
    // storage. The doubled quote puts an apostrophe in the name, which has to come through into
    // the note unharmed.
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name, InLMR, Increase) VALUES (7, 'Tenant''s cable', 1, 1), "
                       "(9, 'Storage', 0, 0)"));
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Name, Amount, IncreaseType, IncreaseAmount) "
                       "VALUES (%1, 7, 'a', 40, 1, 5), (%1, 9, 'b', 20, 1, 0), (%1, 11, 'c', NULL, 2, 0)")
            .arg(tenant));
    // One INSERT writes the three rows, and the test takes their IDs to be consecutive: the cable
    // has the lowest, the storage the next, the row without an amount the third.
    const int cable = value(QStringLiteral("SELECT MIN(ID) FROM chargetenant")).toInt();
    INCREASEINFO cableLine = increaseLine(7, "40.00", 1, "5");
    cableLine.charge_tenant_id = cable;
    INCREASEINFO storageLine = increaseLine(9, "20.00", 1, "0");
    storageLine.charge_tenant_id = cable + 1;
    // Stands for the stored row with a NULL amount, whose charge 11 has no entry in `chargelist`.
    // Its `DecreaseType` is expected to stay 0 where the other two rows go to 2, which shows it
    // was not rewritten.
    INCREASEINFO placeholder = increaseLine(-1, "0.00", 2, "0.00");
    placeholder.charge_tenant_id = cable + 2;
    info.charges.push_back(cableLine);
    info.charges.push_back(storageLine);
    info.charges.push_back(placeholder);

    // Read before applying, because the expected row requires this date to be unchanged.
    const QString lmrDate = value(QStringLiteral("SELECT LastLMRDate FROM tenantinfo WHERE ID = %1").arg(tenant));
    mirolda::IncreaseApplier apply = applier();
    ASSERT_EQ(mirolda::RowApplied::Done, apply.applyTenant(info, unit));
    // `MaximumRent` takes the full 515.00 and `RentCharge` the discounted 463.50. The LMR amount
    // of 6 is kept in the settings while the LMR type and letter go back to 0.
    EXPECT_EQ((std::vector<QStringList>{{"515.00", "463.50", "5.00", "0.00", "2027-05-01", lmrDate, "2", "2", "2", "2",
                                         "1", "0.0000", "2", "0", "6.0000", "0", "1"}}),
              tenantRow(QStringLiteral("MaximumRent, RentCharge, ParkingCharge, ExtraCharge, LastIncreaseDate, "
                                       "LastLMRDate, RentIncreaseType, RentDecreaseType, ParkingIncreaseType, "
                                       "ParkingDecreaseType, OtherIncreaseType, OtherIncreaseAmount, "
                                       "OtherDecreaseType, LMRIncreaseType, LMRIncreaseAmount, LMRLetter, "
                                       "LMRAction")));
    // The cable follows the property from now on, the storage a fixed amount; a line without an amount stays.
    EXPECT_EQ((std::vector<QStringList>{{"45.00", "2", "2", "0.0000"},
                                        {"20.00", "1", "2", "0.0000"},
                                        {"0.00", "2", "0", "0.0000"}}),
              rows(QStringLiteral("SELECT Amount, IncreaseType, DecreaseType, IncreaseAmount FROM chargetenant "
                                  "ORDER BY ID")));
    // A changed amount is noted; one that stays is not. LMR action 4 writes no LMR date but its note.
    const QString tenantId = QString::number(tenant);
    // The rent note gives the full rent, not the discounted one. The new LMR of 565.00 is 515.00
    // rent + 5.00 parking + 45.00 cable; the storage's 20.00 is left out because its `InLMR` is 0.
    EXPECT_EQ((std::vector<QStringList>{
                  {tenantId, "Increased Rent charge", "<b>Old Amount:</b> $500.00<br /><b>New Amount:</b> $515.00"},
                  {tenantId, "Increased Parking charge", "<b>Old Amount:</b> $0.00<br /><b>New Amount:</b> $5.00"},
                  {tenantId, "Increased Tenant's cable charge",
                   "<b>Old Amount:</b> $40.00<br /><b>New Amount:</b> $45.00"},
                  {tenantId, "Increased LMR", "<b>Old Amount:</b> $500.00<br /><b>New Amount:</b> $565.00"}}),
              changeNotes());
    // No top-up and no interest for action 4.
    EXPECT_EQ(std::vector<QStringList>(), ledgerOf(tenant));
    EXPECT_EQ(QStringLiteral("0.00"),
              value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)));
}

TEST_F(IncreaseApplyTest, TheRentClauseFollowsTheDecreaseType)
{
    // One discount setting and the rent charge it should give on the increased rent of 515.00.
    struct Case {
        short decreaseType;
        const char* decrease;
        const char* rentCharge;
    };
    // Type 0 takes a percentage, 515.00 less 10 % being 463.50, and type 1 an amount, 515.00 less
    // 15.50 being 499.50. An empty or non-numeric discount counts as none, and types 2 and 3 give
    // the full rent even with a 10 in the field.
    const Case cases[] = {
        {0, "10", "463.50"},  {0, "", "515.00"},   {1, "15.5", "499.50"},
        {1, "abc", "515.00"}, {2, "10", "515.00"}, {3, "10", "515.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decreaseType);
        SCOPED_TRACE(c.decrease);
        // A rent charge of 1 matches no expected result, so a charge that was not written cannot
        // pass. The stored `DiscountRent` of 0.98 must not enter the result either.
        sql(QStringLiteral("UPDATE tenantinfo SET RentCharge = 1, DiscountRent = 0.98 WHERE ID = %1").arg(tenant));
        ALLINFO one = info;
        one.charges[0] = increaseLine(0, "500.00", 0, "3", c.decreaseType, c.decrease);
        // The case before left the rent at 515.00. Without storing 500.00 again the tenant would
        // be refused as changed.
        storeAsListed(one);
        mirolda::IncreaseApplier apply = applier();
        ASSERT_EQ(mirolda::RowApplied::Done, apply.applyTenant(one, unit));
        EXPECT_EQ((std::vector<QStringList>{{"515.00", c.rentCharge}}),
                  tenantRow(QStringLiteral("MaximumRent, "
                                           "RentCharge")));
    }
}

TEST_F(IncreaseApplyTest, ParkingSpotsAndRoommatesFollowTheIncrease)
{
    // The tenant is set to have its parking spots follow the parking charge and its roommates'
    // shares follow the charges.
    sql(QStringLiteral("UPDATE tenantinfo SET AutoSetParking = 1, Roommates = 1 WHERE ID = %1").arg(tenant));
    sql(QStringLiteral("INSERT INTO parking (Name, BuildingID, TenantID, Price) VALUES ('P1', %1, %2, 20), "
                       "('P2', %1, %2, 30)")
            .arg(property)
            .arg(tenant));
    // 275 is half of the old total of 550.00, made up of 500.00 rent and 50.00 parking.
    sql(QStringLiteral("UPDATE people SET Charge = 275 WHERE TenantID = %1").arg(tenant));
    // Parking goes from 50.00 to 55.00, so each spot rises by a tenth: 20 to 22.00 and 30 to
    // 33.00.
    info.charges[1] = increaseLine(1, "50.00", 0, "10");
    storeAsListed(info);
    mirolda::IncreaseApplier apply = applier();
    ASSERT_EQ(mirolda::RowApplied::Done, apply.applyTenant(info, unit));
    EXPECT_EQ((std::vector<QStringList>{{"22.00"}, {"33.00"}}),
              rows(QStringLiteral("SELECT Price FROM parking ORDER BY ID")));
    // 550.00 → 570.00
    EXPECT_EQ(QStringLiteral("285.00"),
              value(QStringLiteral("SELECT Charge FROM people WHERE TenantID = %1").arg(tenant)));

    // Parking 0 and every charge 0: neither is touched.
    sql(QStringLiteral("UPDATE parking SET Price = 20"));
    ALLINFO nothing = info;
    // With an old total of zero there is no proportion to scale by, so prices and shares have to
    // stay as they are.
    nothing.charges = {increaseLine(0, "0.00", 1, "0"), increaseLine(1, "0.00", 1, "0"),
                       increaseLine(2, "0.00", 1, "0")};
    storeAsListed(nothing);
    ASSERT_EQ(mirolda::RowApplied::Done, apply.applyTenant(nothing, unit));
    EXPECT_EQ((std::vector<QStringList>{{"20.00"}, {"20.00"}}),
              rows(QStringLiteral("SELECT Price FROM parking ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("285.00"),
              value(QStringLiteral("SELECT Charge FROM people WHERE TenantID = %1").arg(tenant)));
}

TEST_F(IncreaseApplyTest, TheDepositIsToppedUpAndOldServersWriteTheCreditThemselves)
{
    struct Case {
        const char* version;
        const char* credit;
    };
    // Whether an old server's statement writes the credit or the schema's
    // triggers raise it by the top-up, it ends at the new LMR base.
    const Case cases[] = {{"4.1.22", "520.00"},
                          {"5.1.73", "520.00"},
                          {"10.5.9", "520.00"},
                          {"10.11.19-MariaDB", "520.00"}};
    const QString lmrDate = value(QStringLiteral("SELECT LastLMRDate FROM tenantinfo WHERE ID = %1").arg(tenant));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The last case's top-up goes with its lines; its row's triggers take the credit down again, so the
        // tenant is set back as listed after.
        sql(QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 10"));
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        // The ledger is emptied for each case, so the balance starts from zero and the 20.00
        // expected below is this case's top-up alone.
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0 WHERE ID = %1").arg(tenant));
        storeAsListed(info);
        ALLINFO one = info;
        // 12 is 4 + 8: the 4 part gives no interest and the 8 part charges the tenant for the
        // missing deposit.
        one.lmr_increase_type = 12;  // no interest, charged to update the deposit
        mirolda::IncreaseApplier apply = applier();
        // This changes only what the applier takes the server to be. The statements still run on
        // the one test database, so its triggers are at work in each case.
        apply.serverVersion = QString::fromLatin1(c.version);
        ASSERT_EQ(mirolda::RowApplied::Done, apply.applyTenant(one, unit));
        // The new rent and parking, 515.00 + 5.00, less the deposit: charged to the tenant as a transfer to
        // the deposit, dated the day it is applied.
        EXPECT_EQ(
            (std::vector<QStringList>{{"11", "20.00", QDate::currentDate().toString(Qt::ISODate)}}),
            rows(QStringLiteral("SELECT Code, Amount, `Date` FROM tenanthistory WHERE TenantID = %1").arg(tenant)));
        EXPECT_EQ(QStringLiteral("20.00"),
                  value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)));
        // The credit has to rise once, from 500.00 to 520.00. Were the applier's own statement and
        // the triggers both to add the top-up, it would end at 540.00.
        EXPECT_EQ(QString::fromLatin1(c.credit),
                  value(QStringLiteral("SELECT LMRCredit FROM tenantinfo WHERE ID = %1").arg(tenant)));
        // No interest: the interest period does not move.
        EXPECT_EQ(lmrDate, value(QStringLiteral("SELECT LastLMRDate FROM tenantinfo WHERE ID = %1").arg(tenant)));
    }
}

TEST_F(IncreaseApplyTest, TheLettersOfARunFormOnePrintBatch)
{
    // The letter's template: TableID 10 and no tenant. The letter merged from it is a new note
    // under TableID 12 with the tenant as its record.
    sql(QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Description) VALUES (7, 10, 0, 'Credit letter')"));
    sql(QStringLiteral("UPDATE buildings SET LMRIncreaseType = 1, LMRCreditLetter = 7, LMRCreditAction = 1, "
                       "LMRIncreaseAmount = 2.5 WHERE ID = %1")
            .arg(property));
    sql(QStringLiteral("UPDATE apts SET province = 8 WHERE ID = %1").arg(unit));
    defaults.load(session, 0);
    info.province = 8;
    info.last_lmr_date = COleDateTime(2025, 5, 1, 0, 0, 0);
    // With 0 the record defers to the property, whose LMR type 1 appears in the record as 2 once
    // applied, along with letter 7 and the amount 2.50.
    info.lmr_increase_type = 0;  // the property's: a credit with its letter
    info.email = QStringLiteral("ida@example.com");
    storeAsListed(info);

    mirolda::IncreaseApplier apply = applier();
    apply.copies = QStringLiteral("2");
    // A copy, because applying writes the property's settings into the record and the second run
    // below has to start from type 0 again.
    ALLINFO first = info;
    ASSERT_EQ(mirolda::RowApplied::Done, apply.applyTenant(first, unit));
    // The record holds the property's LMR settings while its letter is merged.
    EXPECT_EQ(2, first.lmr_increase_type);
    EXPECT_EQ(7, first.lmr_letter);
    EXPECT_EQ(QStringLiteral("2.50"), first.lmr_increase_amount);
    ASSERT_EQ(1u, letters().size());
    EXPECT_EQ(QStringLiteral("PrintNote"), letters()[0].function);
    EXPECT_EQ(7, letters()[0].mode);
    EXPECT_EQ(tenant, letters()[0].recordId);
    // The first text is the number of copies set on the applier, the second the TableID of the
    // merged letter.
    EXPECT_EQ((QStringList{"2", "12"}), letters()[0].texts);
    ASSERT_EQ(1u, apply.letters().size());
    const int letter = apply.letters()[0];
    EXPECT_EQ(QStringLiteral("Credit letter"),
              value(QStringLiteral("SELECT Description FROM notes WHERE ID = %1 AND TableID = 12 AND RecordID = %2")
                        .arg(letter)
                        .arg(tenant)));
    // The deposit's interest is credited: a credit (code 3) that takes the balance down by its amount.
    const std::vector<QStringList> interest = rows(
        QStringLiteral("SELECT Code, Notes, Amount FROM tenanthistory WHERE TenantID = %1 ORDER BY ID").arg(tenant));
    // The checks below index the first row, so the test has to stop here if there is none.
    ASSERT_FALSE(interest.empty());
    EXPECT_EQ((QStringList{"3", "LMR Interest credit"}), interest[0].mid(0, 2));
    EXPECT_LT(interest[0][2].toDouble(), 0.0);
    // Ledger and balance have to agree to the cent, whatever the interest comes to.
    EXPECT_EQ(value(QStringLiteral("SELECT ROUND(SUM(Amount), 2) FROM tenanthistory WHERE TenantID = %1").arg(tenant)),
              value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)));

    // "Just Save" opens the letter once instead of printing it.
    sql(QStringLiteral("UPDATE buildings SET LMRCreditAction = 0 WHERE ID = %1").arg(property));
    // The property's action was changed in the database, so the defaults are loaded again before
    // the same applier goes on.
    defaults.load(session, 0);
    // The first run raised the stored rent to 515.00; the record still lists 500.00.
    storeAsListed(info);
    ALLINFO second = info;
    ASSERT_EQ(mirolda::RowApplied::Done, apply.applyTenant(second, unit));
    ASSERT_EQ(2u, letters().size());
    // -1 takes the place of the number of copies, although the applier's `copies` is still 2.
    EXPECT_EQ(QStringLiteral("-1"), letters()[1].texts[0]);
    ASSERT_EQ(2u, apply.letters().size());

    // Copied first, since `fileLetters` empties the applier's list and the IDs are needed for the
    // check below.
    const std::vector<int> written = apply.letters();
    ASSERT_TRUE(apply.fileLetters());
    const QString batch = value(QStringLiteral("SELECT MAX(batch_id) FROM batches"));
    // Both letters carry the same batch number, one row each, even though they come from separate
    // `applyTenant` calls.
    EXPECT_EQ((std::vector<QStringList>{{batch, "4", QString::number(written[0])},
                                        {batch, "4", QString::number(written[1])}}),
              rows(QStringLiteral("SELECT batch_id, recordtype, recordid FROM batches ORDER BY recordid")));
    // An empty list afterwards keeps these letters out of the next batch.
    EXPECT_TRUE(apply.letters().empty());
}

// The deposit topped up and its interest credited, in the books of a company
// made with the default accounts: the top-up moves from the tenant's
// receivable into the deposit held, and the interest is the landlord's
// expense taken off the receivable.
TEST_F(IncreaseApplyTest, TheTopUpReachesTheDepositHeldAndTheInterestIsAnExpense)
{
    // The books are set up before the deposit is paid in, so that the payment is booked to the
    // deposit account as well.
    const int company = booksInDefaultAccounts(property, QDate(2025, 1, 1));
    ASSERT_GT(company, 0);
    sql(QStringLiteral("UPDATE apts SET province = 8 WHERE ID = %1").arg(unit));
    // The credit is cleared so that the 500.00 paid in below is the whole deposit, in the tenant's
    // record and in the accounts alike.
    sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 0 WHERE ID = %1").arg(tenant));
    ASSERT_TRUE(depositPaid(tenant, 500, QDate(2025, 4, 1)));
    info.province = 8;
    info.last_lmr_date = COleDateTime(2025, 5, 1, 0, 0, 0);
    info.lmr_increase_type = 2 | 8;  // the interest credited, the tenant charged to update the deposit
    storeAsListed(info);
    // Money held for tenants is a credit balance and therefore negative here.
    ASSERT_NEAR(-500.0, accountHolds(company, QStringLiteral("Security Deposits")), 0.005);

    mirolda::IncreaseApplier apply = applier();
    ALLINFO applied = info;
    ASSERT_EQ(mirolda::RowApplied::Done, apply.applyTenant(applied, unit));
    // Past the deposit paid in: the interest credit and the top-up, each on its accounts by its own amount.
    const std::vector<QStringList> booked = bookedLines(tenant);
    // Rows 0 and 1 belong to the deposit paid in, rows 2 and 3 to the increase.
    ASSERT_EQ(4u, booked.size());
    int interest = 0, topUp = 0;
    // The two new lines are told apart by their text and counted, so the test does not depend on
    // which was posted first.
    for (size_t row = 2; row < booked.size(); ++row) {
        const QStringList& line = booked[row];
        const double amount = line[1].toDouble();
        // The amount without its sign, in the two decimals the booked text uses; each expectation
        // then puts the minus on the account it belongs to.
        const QString a = QString::number(std::abs(amount), 'f', 2);
        if (line[0] == QLatin1String("LMR Interest credit")) {
            ++interest;
            EXPECT_LT(amount, 0.0);
            EXPECT_EQ("Interest Expense::LMR Credit:" + a + " Rent Receivables:-" + a, line[2]);
        } else {
            ++topUp;
            EXPECT_GT(amount, 0.0);
            EXPECT_EQ("Rent Receivables:" + a + " Security Deposits:-" + a, line[2]);
        }
    }
    EXPECT_EQ(1, interest);
    EXPECT_EQ(1, topUp);
    // The account has to hold what the property's tenants have as LMR credit, so a top-up recorded
    // in one place but not the other would show.
    EXPECT_NEAR(-lmrCreditsOf(property), accountHolds(company, QStringLiteral("Security Deposits")), 0.005);
    // Neither line may count as rent income.
    EXPECT_NEAR(0.0, accountHolds(company, QStringLiteral("Rental Income")), 0.005);
}

TEST_F(IncreaseApplyTest, ARunAppliesTheTickedRowsAndGoesOnPastATenantThatFails)
{
    const int second = addUnit(property, QStringLiteral("102"));
    const int third = addUnit(property, QStringLiteral("103"));
    const int fourth = addUnit(property, QStringLiteral("104"));
    ListedRows list;
    // The first unit already has its tenant from `SetUp`; the others get one moved in at the same
    // rent, so one record fits them all apart from the tenant ID.
    for (int u : {unit, second, third, fourth}) {
        ListedRows::Row row;
        row.unit = u;
        row.tenant = info;
        row.tenant.tenant_id = u == unit ? tenant : moveIn(u, QStringLiteral("T%1").arg(u), QStringLiteral("A"), 500);
        storeAsListed(row.tenant);
        list.rows.push_back(row);
    }
    list.rows[1].ticked = false;
    // The third tenant's extra charge cannot be written.
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES (%1, 7, 40)")
            .arg(list.rows[2].tenant.tenant_id));
    INCREASEINFO cable = increaseLine(7, "40.00", 1, "5");
    cable.charge_tenant_id = value(QStringLiteral("SELECT MAX(ID) FROM chargetenant")).toInt();
    list.rows[2].tenant.charges.push_back(cable);
    // Among the ticked rows only the third tenant lists an extra charge, so this failure hits that
    // tenant alone.
    failOn(QStringLiteral("chargetenant"), QStringLiteral("UPDATE"));
    recordProblemReports();
    prompts.clear();

    mirolda::IncreaseApplier apply = applier();
    // Read before the run, because its row is gone from the list afterwards.
    const int fourthTenant = list.rows[3].tenant.tenant_id;
    // False tells the caller that at least one tenant failed, though the others were applied.
    EXPECT_FALSE(apply.applyTicked(list));
    // The first and the last are applied and gone; the unticked one and the failed one stay, ticked as they were.
    ASSERT_EQ(2, list.count());
    EXPECT_EQ(second, list.unitId(0));
    EXPECT_EQ(third, list.unitId(1));
    EXPECT_TRUE(list.ticked(1));
    // The unticked tenant was never made current, and the run went on to the fourth after the
    // third failed. The third now sits in row 1.
    EXPECT_EQ((std::vector<int>{tenant, list.rows[1].tenant.tenant_id, fourthTenant}), list.current);
    ASSERT_EQ(1u, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("The increase for Unit %1 could not be applied, so nothing of it was written.").arg(third),
              prompts.texts()[0]);
    // `LastIncreaseDate` shows who was increased: it stays empty for the skipped tenant and for
    // the one rolled back.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(tenant)}, {QString::number(fourthTenant)}}),
              rows(QStringLiteral("SELECT ID FROM tenantinfo WHERE LastIncreaseDate IS NOT NULL ORDER BY ID")));

    // Two ticked rows next to each other are both applied.
    clearFailures();
    // Rows 0 and 1 are now both ticked. Removing the first moves the second into its place, where
    // a run that had already advanced would miss it. The failed tenant also goes through now, as
    // nothing of its first attempt was stored.
    list.rows[0].ticked = true;
    prompts.clear();
    EXPECT_TRUE(apply.applyTicked(list));
    EXPECT_EQ(0, list.count());
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("4"),
              value(QStringLiteral("SELECT COUNT(*) FROM tenantinfo WHERE LastIncreaseDate IS NOT "
                                   "NULL")));
}

TEST_F(IncreaseApplyTest, AFailedStatementLeavesTheTenantAsItWas)
{
    // The cable makes the applier update `chargetenant`, and type 12 below makes it post to
    // `tenanthistory`, so each failure in the list has a statement to hit.
    addCable();
    info.lmr_increase_type = 12;
    const QString columns = QStringLiteral("MaximumRent, RentCharge, LMRCredit, LastIncreaseDate, RentIncreaseType, "
                                           "LMRIncreaseType");
    const std::vector<QStringList> before = tenantRow(columns);
    recordProblemReports();
    // The failures fall on different tables, so the rollback has to cover the notes, the ledger,
    // the tenant and the extra charges alike.
    const std::pair<const char*, const char*> failing[] = {{"notes", "INSERT"},
                                                           {"tenanthistory", "INSERT"},
                                                           {"tenantinfo", "UPDATE"},
                                                           {"chargetenant", "UPDATE"}};
    for (const auto& [table, event] : failing) {
        SCOPED_TRACE(table);
        failOn(QString::fromLatin1(table), QString::fromLatin1(event));
        ALLINFO one = info;
        mirolda::IncreaseApplier apply = applier();
        // An old version, so that the credit written by the applier's own statement is covered by
        // the rollback as well.
        apply.serverVersion = QStringLiteral("4.1.22");
        EXPECT_EQ(mirolda::RowApplied::Failed, apply.applyTenant(one, unit));
        // Lifted before the next round, so that each one tests a single failing statement.
        clearFailures();
        EXPECT_EQ(before, tenantRow(columns));
        EXPECT_EQ(QStringLiteral("40.00"), value(QStringLiteral("SELECT Amount FROM chargetenant")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM notes")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
        // The record is put back as it was.
        EXPECT_EQ(12, one.lmr_increase_type);
        // The note of a rolled back letter no longer exists, so its ID must not reach a print
        // batch.
        EXPECT_TRUE(apply.letters().empty());
    }
}

// Without the posting module the deposit's top-up cannot be charged: nothing
// of the tenant is written, not its increase nor a note or date of an LMR
// update that never happened.
TEST_F(IncreaseApplyTest, ATenantWhoseTopUpCannotBePostedIsNotIncreased)
{
    info.lmr_increase_type = 12;  // charged to update the deposit
    const QString columns = QStringLiteral("MaximumRent, LMRCredit, LastLMRDate, LastIncreaseDate");
    const std::vector<QStringList> before = tenantRow(columns);
    // No module goes by this name, so loading the posting module fails.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
    ALLINFO one = info;
    mirolda::IncreaseApplier apply = applier();
    const mirolda::RowApplied applied = apply.applyTenant(one, unit);
    // Put back straight after the call and before the checks, since `TearDown` here does not undo
    // it and later tests need the posting module.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
    EXPECT_EQ(mirolda::RowApplied::Failed, applied);
    EXPECT_EQ(before, tenantRow(columns));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM notes")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
}

TEST_F(IncreaseApplyTest, ATenantAnotherClientChangedSinceTheListWasLoadedIsRefusedAndTheOthersGoOn)
{
    addCable();
    const int second = addUnit(property, QStringLiteral("102"));
    ALLINFO next = info;
    // The cable line names a stored charge of the first tenant, so the second tenant's record must
    // not carry it.
    next.charges.pop_back();
    next.tenant_id = moveIn(second, QStringLiteral("Lund"), QStringLiteral("Al"), 500);
    const QString columns = QStringLiteral("MaximumRent, ParkingCharge, LMRCredit, LastLMRDate, LastIncreaseDate");
    // One change made by another client, and what the first tenant's row should hold afterwards.
    // An empty last column means no increase date was written.
    struct Case {
        const char* name;
        const char* statement;  // by the other client, on the first tenant
        std::vector<QStringList> stored;
    };
    // The ledger row of 60 with code 11 raises the stored deposit from 500.00 to 560.00. The extra
    // charge is changed in `chargetenant`, so the tenant's own row still equals the list and the
    // difference has to be found there.
    const Case cases[] = {
        {"the rent",
         "UPDATE tenantinfo SET MaximumRent = 525 WHERE ID = %1",
         {{"525.00", "0.00", "500.00", "2026-01-01", ""}}},
        {"the deposit",
         "INSERT INTO tenanthistory (TenantID, Code, Amount, `Date`) VALUES (%1, 11, 60, '2027-04-01')",
         {{"500.00", "0.00", "560.00", "2026-01-01", ""}}},
        {"where its interest starts",
         "UPDATE tenantinfo SET LastLMRDate = '2027-04-01' WHERE ID = %1",
         {{"500.00", "0.00", "500.00", "2027-04-01", ""}}},
        {"an extra charge",
         "UPDATE chargetenant SET Amount = 42 WHERE TenantID = %1",
         {{"500.00", "0.00", "500.00", "2026-01-01", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"notes", "tenanthistory"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        sql(QStringLiteral("UPDATE chargetenant SET Amount = 40"));
        sql(QStringLiteral("UPDATE tenantinfo SET LastIncreaseDate = NULL"));
        // This follows the clearing of the ledger, because deleting a deposit line lowers the
        // stored credit again.
        storeAsListed(info);
        storeAsListed(next);
        ListedRows list;
        list.rows = {{info, unit, true}, {next, second, true}};
        // The change comes after the list was filled, so the list is out of date when the run
        // starts.
        ASSERT_TRUE(asAnotherClient(QString::fromLatin1(c.statement).arg(tenant)));
        prompts.clear();

        mirolda::IncreaseApplier apply = applier();
        // A refused tenant is not a failure: the run still returns true, unlike the one with a
        // failing statement.
        EXPECT_TRUE(apply.applyTicked(list));
        // The first keeps what the other client stored and stays ticked; the second is increased.
        ASSERT_EQ(1, list.count());
        EXPECT_EQ(unit, list.unitId(0));
        EXPECT_TRUE(list.ticked(0));
        EXPECT_EQ(c.stored, tenantRow(columns));
        EXPECT_EQ(QStringLiteral("0"),
                  value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE RecordID = %1").arg(tenant)));
        // The second tenant goes from 500.00 to 515.00, so the refusal did not stop the run.
        EXPECT_EQ(QStringLiteral("515.00|2027-05-01"),
                  rows(QStringLiteral("SELECT MaximumRent, LastIncreaseDate FROM tenantinfo WHERE ID = %1")
                           .arg(next.tenant_id))
                      .at(0)
                      .join(QLatin1Char('|')));
        // Told once the rows' transactions ended.
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("Unit %1").arg(unit)))
            << prompts.texts()[0].toStdString();
    }
}

}  // namespace
