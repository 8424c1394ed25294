// The LMR update on the database: the tenants listed with their deposit, each
// action applied with and without a transfer to the balance (ledger rows,
// stored credit, balance, next LMR date, note, letter and its print batch read
// back), the hosted service keeping the credit from the postings, and a row
// that fails leaving nothing behind.

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/lmr/lmr_details_dlg.h"
#include "modules/Mirolda/lmr/lmr_increase_view.h"
#include "modules/Mirolda/lmr/lmr_update.h"
#include "modules/Mirolda/mirolda_ribbon.h"
#include "modules/Mirolda/mirolda_views.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/ribbon_bar.h"
#include "platform/settings_store.h"
#include "tests/support/cell_tip.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <set>

namespace {

// The view's list as a run walks it.
class LmrListed : public mirolda::LmrRows {
public:
    int count() const override { return int(rows.size()); }
    bool ticked(int row) const override { return unticked.count(rows[size_t(row)].info.tenant_id) == 0; }
    mirolda::LmrRow& at(int row) override { return rows[size_t(row)]; }
    QString label(int row) const override { return rows[size_t(row)].info.unit; }
    void setCurrentRow(int row) override { current.push_back(rows[size_t(row)].info.tenant_id); }
    void holdLetterFields() override {}
    void releaseLetterFields() override {}
    void removeRow(int row) override { rows.erase(rows.begin() + row); }

    std::vector<mirolda::LmrRow> rows;
    std::set<int> unticked;
    std::vector<int> current;
};

// The list as it was read; none when the read failed.
std::vector<mirolda::LmrRow> lmrRowsRead(std::optional<std::vector<mirolda::LmrRow>> read)
{
    EXPECT_TRUE(read.has_value()) << "the LMR list could not be read";
    return read.value_or(std::vector<mirolda::LmrRow>{});
}

class LmrUpdateTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        for (const char* table : {"chargetenant", "notes", "tenanthistory", "batches", "expenseentry",
                                  "extraexpenseentry", "payments", "tenant_payment", "companies"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        notes.emplace();
        ASSERT_TRUE(*notes);
        notes->calls().clear();
        notes->script().mergedFields.clear();
        // The letter template: its fields show what the letter announces.
        sql(QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Description, Note) VALUES (900, 0, 0, 'LMR "
                           "letter', COMPRESS('interest <<[LMR Interest]>> new <<[New LMR Credit]>>'))"));
        property = addProperty(QStringLiteral("Elm Court"));
        // The postings go through the real engine into the books of the property's company.
        company = booksInDefaultAccounts(property, QDate(2008, 1, 1));
        ASSERT_GT(company, 0);
        unit = addUnit(property, QStringLiteral("101"));
        tenant = tenantOf(unit, QStringLiteral("Hart"));
    }

    // The id of the company's account named `name`.
    QString account(const char* name)
    {
        return value(QStringLiteral("SELECT ID FROM chartofaccounts WHERE CompanyID = %1 AND Name = '%2'")
                         .arg(company)
                         .arg(QLatin1String(name)));
    }
    void clearPostings()
    {
        for (const char* table : {"tenanthistory", "expenseentry", "payments", "tenant_payment"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    void TearDown() override
    {
        notes.reset();
        MiroldaSessionTest::TearDown();
    }

    // A tenant of rent 1000.00 holding 1000.00 since its last LMR update on 15 March 2008, in province 1.
    int tenantOf(int unitId, const QString& lastName)
    {
        const int id = moveIn(unitId, lastName, QStringLiteral("Ida"), 1000);
        sql(QStringLiteral("UPDATE apts SET Province = 1 WHERE ID = %1").arg(unitId));
        sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = 1000, ParkingCharge = 0, ExtraCharge = 0, "
                           "LMRCredit = 1000, Balance = 0, LastLMRDate = '2008-03-15' WHERE ID = %1")
                .arg(id));
        return id;
    }

    // The property's tenants with interest to 14 March 2009, the template as their letter.
    LmrListed listed()
    {
        LmrListed list;
        list.rows =
            lmrRowsRead(mirolda::loadLmrRows(session, property, false, COleDateTime(2009, 3, 14, 0, 0, 0), 900));
        return list;
    }

    mirolda::LmrApplier applier(int action)
    {
        mirolda::LmrApplier apply(session, &host);
        apply.defaults.action = action;
        apply.defaults.letter_id = 900;
        apply.chequeDate = COleDateTime(2009, 3, 20, 0, 0, 0);
        return apply;
    }

    std::vector<QStringList> ledger(int id)
    {
        return rows(
            QStringLiteral("SELECT Notes, Code, Amount, DATE(`Date`) FROM tenanthistory WHERE TenantID = %1 ORDER "
                           "BY ID")
                .arg(id));
    }
    std::vector<QStringList> tenantFigures(int id)
    {
        return rows(QStringLiteral("SELECT LMRCredit, Balance, LastLMRDate FROM tenantinfo WHERE ID = %1").arg(id));
    }

    std::optional<ht::test::NotesStandIn> notes;
    int company = 0;
    int property = 0;
    int unit = 0;
    int tenant = 0;
};

TEST_F(LmrUpdateTest, TheListShowsEachTenantsDepositAndInterestFromItsLastUpdate)
{
    // A deposit movement since the last update earns interest from its own day.
    // Charged to the tenant (its balance and receivable) and carried into the deposit account.
    sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `Date`) VALUES (%1, 11, 50, "
                       "'2009-01-01')")
            .arg(tenant));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 50 WHERE ID = %1").arg(tenant));
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, `date`) SELECT 10, MAX(ID), "
                       "%1, 50, '2009-01-01' FROM tenanthistory UNION ALL SELECT 10, MAX(ID), %2, -50, '2009-01-01' "
                       "FROM tenanthistory")
            .arg(account("Rent Receivables"), account("Security Deposits")));
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name, InLMR) VALUES (7, 'Cable', 1), (8, 'Locker', 0)"));
    sql(QStringLiteral(
            "INSERT INTO chargetenant (TenantID, ChargeID, Name, Amount) VALUES (%1, 7, 'Cable', 40), (%1, 8, "
            "'Locker', 25)")
            .arg(tenant));
    const int second = addUnit(property, QStringLiteral("102"));
    const int lund = tenantOf(second, QStringLiteral("Lund"));
    sql(QStringLiteral("UPDATE tenantinfo SET LastLMRDate = NULL, StartDate = '2008-06-01' WHERE ID = %1").arg(lund));

    const LmrListed list = listed();
    ASSERT_EQ(2, list.count());
    const LMRINFO& hart = list.rows[0].info;
    EXPECT_EQ(tenant, hart.tenant_id);
    EXPECT_EQ(QStringLiteral("Hart"), hart.last_name);
    EXPECT_DOUBLE_EQ(1040.0, hart.total_rent);
    EXPECT_DOUBLE_EQ(1050.0, mirolda::storedLmrCredit(hart));
    EXPECT_DOUBLE_EQ(1000.0, hart.lmr_credit);
    ASSERT_EQ(1u, hart.payments.size());
    EXPECT_EQ(QStringLiteral("2008-03-15"), hart.interest_from.Format(QStringLiteral("%Y-%m-%d")));
    EXPECT_EQ(900, list.rows[0].letter_id);
    // Without a last update the interest runs from the tenancy's start.
    EXPECT_EQ(QStringLiteral("2008-06-01"), list.rows[1].info.interest_from.Format(QStringLiteral("%Y-%m-%d")));

    const mirolda::LmrOutcome outcome(list.rows[0], mirolda::LmrDefaults{mirolda::kLmrIncrease, 0, 0}, COleDateTime());
    // 14.71 on the 1000.00, and 72 days at 1.8 % on the 50.00.
    EXPECT_NEAR(14.71 + 0.18, outcome.figures.interest, 0.005);
}

TEST_F(LmrUpdateTest, FormerTenantsWithACreditJoinOnRequestAndEveryPropertyListsAll)
{
    // A former tenant of the unit still holding 300.00, moved out on 30 June 2008.
    const int former = moveIn(unit, QStringLiteral("Ames"), QStringLiteral("Al"), 800);
    sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 300, MoveOut = '2008-06-30', LastLMRDate = '2007-01-01' "
                       "WHERE ID = %1")
            .arg(former));
    sql(QStringLiteral("UPDATE apts SET TenantID = %1 WHERE ID = %2").arg(tenant).arg(unit));
    const int other = addProperty(QStringLiteral("Oak Row"));
    const int oak = tenantOf(addUnit(other, QStringLiteral("1")), QStringLiteral("Oakes"));
    const COleDateTime until(2009, 3, 14, 0, 0, 0);

    std::vector<mirolda::LmrRow> current = lmrRowsRead(mirolda::loadLmrRows(session, property, false, until, 0));
    ASSERT_EQ(1u, current.size());
    EXPECT_EQ(tenant, current[0].info.tenant_id);

    std::vector<mirolda::LmrRow> withFormer = lmrRowsRead(mirolda::loadLmrRows(session, property, true, until, 0));
    ASSERT_EQ(2u, withFormer.size());
    // Same unit: the older last update first; the former tenant's is its move-out.
    EXPECT_EQ(tenant, withFormer[0].info.tenant_id);
    const LMRINFO& ames = withFormer[1].info;
    EXPECT_EQ(former, ames.tenant_id);
    EXPECT_EQ(QStringLiteral("2008-06-30"), ames.last_lmr_date.Format(QStringLiteral("%Y-%m-%d")));
    EXPECT_DOUBLE_EQ(300.0, mirolda::storedLmrCredit(ames));

    std::vector<mirolda::LmrRow> every = lmrRowsRead(mirolda::loadLmrRows(session, -1, false, until, 0));
    std::set<int> listed;
    for (const mirolda::LmrRow& row : every)
        listed.insert(row.info.tenant_id);
    EXPECT_EQ((std::set<int>{tenant, oak}), listed);
}

TEST_F(LmrUpdateTest, EachActionPostsStoresTheCreditAndMovesTheDateOn)
{
    using Rows = std::vector<QStringList>;
    struct Case {
        int action;
        const char* transfer;
        Rows ledger;  // notes, code, signed amount, date
        const char* credit;
        const char* balance;
        bool noted;
    };
    const QString chequeCode = value(QStringLiteral("SELECT ID FROM codes WHERE system_id = 100"));
    const Rows interest{{"LMR Interest credit", "3", "-14.71", "2009-03-14"}};
    const Rows kept{{"LMR Adjustment", "11", "14.71", "2009-03-14"},
                    {"LMR Interest credit", "3", "-14.71", "2009-03-14"}};
    // Every move of the deposit is a row of code 10 or 11, so the postings alone give the stored credit.
    const Rows raised{{"LMR Adjustment", "11", "14.71", "2009-03-14"},
                      {"LMR Interest credit", "3", "-14.71", "2009-03-14"},
                      {"Transfer from LMR", "10", "-100.00", "2009-03-14"}};
    const Case cases[] = {
        // The interest kept in the deposit is credited and charged into it: the balance stays.
        {1, "", kept, "1014.71", "0.00", true},
        {1, "100", raised, "914.71", "-100.00", true},
        {2, "", interest, "1000.00", "-14.71", true},
        // The adjustment is the change before the transfer: the balance moves by the 100.00 once.
        {2, "100", raised, "914.71", "-100.00", true},
        {3,
         "",
         {{"LMR Interest credit", "3", "-14.71", "2009-03-14"},
          {"LMR Interest cheque", chequeCode, "14.71", "2009-03-20"}},
         "1000.00",
         "0.00",
         true},
        {3, "100", raised, "914.71", "-100.00", true},
        // All the interest goes to the balance: the deposit keeps its amount, less the transfer.
        {5, "", interest, "1000.00", "-14.71", false},
        {5,
         "100",
         {{"LMR Interest credit", "3", "-14.71", "2009-03-14"}, {"Transfer from LMR", "10", "-100.00", "2009-03-14"}},
         "900.00",
         "-114.71",
         false},
    };
    // Where the credit is also written directly, and on the hosted service where the postings alone keep it.
    for (const bool hosted : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("action %1, transfer '%2'%3")
                             .arg(c.action)
                             .arg(QLatin1String(c.transfer), hosted ? QStringLiteral(", hosted") : QString())
                             .toStdString());
            ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost2"),
                                           hosted ? session.GetHost() : QString());
            clearPostings();
            sql(QStringLiteral("DELETE FROM notes WHERE ID <> 900"));
            sql(QStringLiteral("DELETE FROM batches"));
            sql(QStringLiteral(
                    "UPDATE tenantinfo SET LMRCredit = 1000, Balance = 0, LastLMRDate = '2008-03-15' WHERE ID "
                    "= %1")
                    .arg(tenant));
            LmrListed list = listed();
            ASSERT_EQ(1, list.count());
            list.rows[0].info.transfer = QString::fromLatin1(c.transfer);
            mirolda::LmrApplier apply = applier(c.action);
            EXPECT_TRUE(apply.applyTicked(list));
            EXPECT_EQ(0, list.count());

            EXPECT_EQ(c.ledger, ledger(tenant));
            EXPECT_EQ((Rows{{c.credit, c.balance, "2009-03-15"}}), tenantFigures(tenant));
            const Rows note{
                {"<b>Old Amount</b>: $1000.00<br /><b>New Amount</b>: $" + QString::fromLatin1(c.credit) + "\\par}"}};
            EXPECT_EQ(c.noted ? note : Rows{},
                      rows(QStringLiteral("SELECT UNCOMPRESS(Note) FROM notes WHERE TableID = 14 AND RecordID = %1 AND "
                                          "Description = 'Changed LMR'")
                               .arg(tenant)));
            // The letter is stored for the tenant and filed as the run's print batch.
            const QString letter =
                value(QStringLiteral("SELECT ID FROM notes WHERE TableID = 12 AND RecordID = %1").arg(tenant));
            EXPECT_FALSE(letter.isEmpty());
            EXPECT_EQ((Rows{{"4", letter}}), rows(QStringLiteral("SELECT recordtype, recordid FROM batches")));
        }
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost2"), QString());
}

// Each posting's lines, by the accounts of a company made with the default
// accounts: the deposit moves between the tenant's receivable and the
// deposit held ("Security Deposits"), as on every road that moves it, and the
// interest is the landlord's cost, credited against the receivable.
TEST_F(LmrUpdateTest, ThePostingsBookTheDepositHeldAndTheInterestExpense)
{
    using Rows = std::vector<QStringList>;
    struct Case {
        const char* name;
        double rent;
        const char* transfer;
        Rows booked;  // notes, amount, then each line as "account:amount"
        const char* credit;
    };
    const Case cases[] = {
        {"raised, with a transfer",
         1000,
         "100",
         {{"LMR Adjustment", "14.71", "Rent Receivables:14.71 Security Deposits:-14.71"},
          {"LMR Interest credit", "-14.71", "Interest Expense::LMR Credit:14.71 Rent Receivables:-14.71"},
          {"Transfer from LMR", "-100.00", "Security Deposits:100.00 Rent Receivables:-100.00"}},
         "914.71"},
        // The rent fell: the deposit gives back what the rent no longer needs.
        {"lowered",
         900,
         "",
         {{"LMR Adjustment", "-100.00", "Security Deposits:100.00 Rent Receivables:-100.00"},
          {"LMR Interest credit", "-14.71", "Interest Expense::LMR Credit:14.71 Rent Receivables:-14.71"}},
         "900.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPostings();
        // The deposit was paid into the deposit held before the period, and the tenant owes nothing.
        sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = %1, LMRCredit = 0, Balance = 0, LastLMRDate = "
                           "'2008-03-15' WHERE ID = %2")
                .arg(c.rent)
                .arg(tenant));
        ASSERT_TRUE(depositPaid(tenant, 1000, QDate(2008, 3, 1)));
        ASSERT_NEAR(-1000.0, accountHolds(company, QStringLiteral("Security Deposits")), 0.005);
        ASSERT_EQ((Rows{{"1000.00", "0.00", "2008-03-15"}}), tenantFigures(tenant));

        LmrListed list = listed();
        list.rows[0].info.transfer = QString::fromLatin1(c.transfer);
        ASSERT_TRUE(applier(mirolda::kLmrCredit).applyTicked(list));
        Rows booked = bookedLines(tenant);
        ASSERT_EQ(c.booked.size() + 2, booked.size());
        EXPECT_EQ(c.booked, Rows(booked.begin() + 2, booked.end()));
        EXPECT_EQ(QString::fromLatin1(c.credit), tenantFigures(tenant)[0][0]);
        // The deposit held is what the tenant's credit says, and the interest is an expense.
        EXPECT_NEAR(-lmrCreditsOf(property), accountHolds(company, QStringLiteral("Security Deposits")), 0.005);
        EXPECT_NEAR(14.71, accountHolds(company, QStringLiteral("Interest Expense::LMR Credit")), 0.005);
        EXPECT_NEAR(0.0, accountHolds(company, QStringLiteral("Rental Income")), 0.005);
    }
}

// "Issue cheque, send letter": the interest beyond the deposit is paid out
// as a cheque to the tenant, drawn on the property's bank, not taken in as a
// payment.
TEST_F(LmrUpdateTest, AnInterestChequeIsPaidOutOfTheBankToTheTenant)
{
    const QString chequeCode = value(QStringLiteral("SELECT ID FROM codes WHERE system_id = 100"));
    ASSERT_FALSE(chequeCode.isEmpty());
    LmrListed list = listed();
    mirolda::LmrApplier apply = applier(mirolda::kLmrCheque);
    ASSERT_TRUE(apply.applyTicked(list));
    EXPECT_EQ((std::vector<QStringList>{{"LMR Interest credit", "3", "-14.71", "2009-03-14"},
                                        {"LMR Interest cheque", chequeCode, "14.71", "2009-03-20"}}),
              ledger(tenant));
    // Credited once and paid once: the balance is back where it was, the deposit kept.
    EXPECT_EQ((std::vector<QStringList>{{"1000.00", "0.00", "2009-03-15"}}), tenantFigures(tenant));
    EXPECT_EQ((std::vector<QStringList>{
                  {"LMR Interest credit", "-14.71", "Interest Expense::LMR Credit:14.71 Rent Receivables:-14.71"},
                  {"LMR Interest cheque", "14.71", "Rent Receivables:14.71 Accounts Payable:-14.71"}}),
              bookedLines(tenant));
    // The cheque: on the bank, made out to the tenant, with its bank and payable lines.
    EXPECT_EQ((std::vector<QStringList>{{"Bank Account", "2009-03-20", "Hart, Ida", "LMR Interest cheque"}}),
              rows(QStringLiteral("SELECT a.Name, DATE(p.`date`), p.name, p.memo FROM payments p JOIN "
                                  "chartofaccounts a ON a.ID = p.chartid JOIN tenant_payment tp ON tp.payment_id = "
                                  "p.id JOIN tenanthistory h ON h.ID = tp.tenanthistory_id WHERE h.TenantID = %1")
                       .arg(tenant)));
    EXPECT_EQ((std::vector<QStringList>{{"Accounts Payable", "14.71"}, {"Bank Account", "-14.71"}}),
              rows(QStringLiteral("SELECT a.Name, e.Amount FROM expenseentry e JOIN chartofaccounts a ON a.ID = "
                                  "e.ChartID WHERE e.RecordType = 1 ORDER BY a.Name")));
}

TEST_F(LmrUpdateTest, ALoweredDepositEndsAtTheNewLmr)
{
    // The rent fell to 900.00: the adjustment of code 10 lowers the credit through the ledger.
    sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = 900 WHERE ID = %1").arg(tenant));
    LmrListed list = listed();
    mirolda::LmrApplier apply = applier(mirolda::kLmrCredit);
    ASSERT_TRUE(apply.applyTicked(list));
    EXPECT_EQ((std::vector<QStringList>{{"LMR Adjustment", "10", "-100.00", "2009-03-14"},
                                        {"LMR Interest credit", "3", "-14.71", "2009-03-14"}}),
              ledger(tenant));
    EXPECT_EQ((std::vector<QStringList>{{"900.00", "-114.71", "2009-03-15"}}), tenantFigures(tenant));
}

// The fixture's connection, reporting another server version.
class VersionedSession : public DBPERM {
public:
    VersionedSession(const DBPERM& from, const char* reported) : m_reported(QString::fromLatin1(reported))
    {
        Copy(from);
        connection = from.connection;
    }
    QString GetServerVersion() override { return m_reported; }

private:
    QString m_reported;
};

TEST_F(LmrUpdateTest, EveryServerVersionStoresTheCreditTheLetterAnnounces)
{
    for (const char* version : {"5.5.62", "10.11.6", "10.11.19-MariaDB"}) {
        SCOPED_TRACE(version);
        clearPostings();
        sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 1000, Balance = 0, LastLMRDate = '2008-03-15' WHERE ID "
                           "= %1")
                .arg(tenant));
        VersionedSession server(session, version);
        ASSERT_EQ(QString::fromLatin1(version), server.GetServerVersion());
        LmrListed list;
        list.rows = lmrRowsRead(mirolda::loadLmrRows(server, property, false, COleDateTime(2009, 3, 14, 0, 0, 0), 900));
        mirolda::LmrApplier apply(server, &host);
        apply.defaults.action = mirolda::kLmrIncrease;
        ASSERT_TRUE(apply.applyTicked(list));
        // The interest stays in the deposit, and the next update starts after this one.
        EXPECT_EQ((std::vector<QStringList>{{"1014.71", "0.00", "2009-03-15"}}), tenantFigures(tenant));
    }
}

TEST_F(LmrUpdateTest, TheHostedServiceKeepsTheCreditFromThePostingsAlone)
{
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost2"),
                                   session.GetHost());
    LmrListed list = listed();
    list.rows[0].info.transfer = QStringLiteral("100");
    mirolda::LmrApplier apply = applier(mirolda::kLmrCredit);
    ASSERT_TRUE(apply.applyTicked(list));
    // The adjustment of code 11 and the transfer of code 10 moved it to what the letter announces.
    EXPECT_EQ((std::vector<QStringList>{{"914.71", "-100.00", "2009-03-15"}}), tenantFigures(tenant));
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost2"), QString());
}

TEST_F(LmrUpdateTest, NoneOnlyDropsTheRowAndUntickedRowsStay)
{
    const int second = addUnit(property, QStringLiteral("102"));
    const int lund = tenantOf(second, QStringLiteral("Lund"));
    const int third = addUnit(property, QStringLiteral("103"));
    const int moss = tenantOf(third, QStringLiteral("Moss"));
    LmrListed list = listed();
    ASSERT_EQ(3, list.count());
    list.rows[0].info.action = mirolda::kLmrNone;
    list.unticked.insert(moss);
    mirolda::LmrApplier apply = applier(mirolda::kLmrIncrease);
    EXPECT_TRUE(apply.applyTicked(list));
    // Two ticked rows next to each other are both taken.
    EXPECT_EQ((std::vector<int>{tenant, lund}), list.current);
    ASSERT_EQ(1, list.count());
    EXPECT_EQ(moss, list.rows[0].info.tenant_id);
    const std::vector<QStringList> untouched{{"1000.00", "0.00", "2008-03-15"}};
    EXPECT_EQ(untouched, tenantFigures(tenant));
    EXPECT_EQ(untouched, tenantFigures(moss));
    EXPECT_EQ((std::vector<QStringList>{{"1014.71", "0.00", "2009-03-15"}}), tenantFigures(lund));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID = 12")));
}

TEST_F(LmrUpdateTest, ARowThatFailsLeavesTheDatabaseAsItWasAndStopsTheRun)
{
    const int second = addUnit(property, QStringLiteral("102"));
    const int lund = tenantOf(second, QStringLiteral("Lund"));
    recordProblemReports();
    const std::pair<const char*, const char*> failing[] = {{"tenanthistory", "INSERT"},
                                                           {"tenantinfo", "UPDATE"},
                                                           {"notes", "INSERT"},
                                                           {"batches", "INSERT"}};
    for (const auto& [table, event] : failing) {
        SCOPED_TRACE(table);
        prompts.clear();
        failOn(QString::fromLatin1(table), QString::fromLatin1(event));
        LmrListed list = listed();
        list.rows[0].info.transfer = QStringLiteral("100");
        mirolda::LmrApplier apply = applier(mirolda::kLmrCheque);
        const bool applied = apply.applyTicked(list);
        clearFailures();
        if (QLatin1String(table) == QLatin1String("batches")) {
            // The rows stand; only their letters stay out of a batch.
            EXPECT_TRUE(applied);
            EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM batches")));
            EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID = 12")));
            continue;
        }
        EXPECT_FALSE(applied);
        // The failed row stays, ticked, and the one after it was not tried.
        EXPECT_EQ(2, list.count());
        EXPECT_EQ((std::vector<int>{tenant}), list.current);
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("101"))) << prompts.texts()[0].toStdString();
        for (int id : {tenant, lund})
            EXPECT_EQ((std::vector<QStringList>{{"1000.00", "0.00", "2008-03-15"}}), tenantFigures(id));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
        EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM notes")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM batches")));
        EXPECT_TRUE(apply.letters().empty());
    }
}

TEST_F(LmrUpdateTest, ATenantAnotherClientChangedSinceTheListWasLoadedIsRefusedAndTheOthersGoOn)
{
    const int second = addUnit(property, QStringLiteral("102"));
    const int lund = tenantOf(second, QStringLiteral("Lund"));
    struct Case {
        const char* name;
        const char* statement;  // by the other client, on the first tenant
        std::vector<QStringList> figures;
        const char* ledgerRows;
    };
    const Case cases[] = {
        // Its ledger row raises the credit through the database.
        {"a transfer to the deposit posted",
         "INSERT INTO tenanthistory (TenantID, Code, Amount, Notes, `Date`) VALUES (%1, 11, 100, 'Top-up', "
         "'2009-03-10')",
         {{"1100.00", "0.00", "2008-03-15"}},
         "1"},
        // The same update applied there: the credit stayed, the interest period moved on.
        {"the update applied elsewhere",
         "UPDATE tenantinfo SET LastLMRDate = '2009-03-15' WHERE ID = %1",
         {{"1000.00", "0.00", "2009-03-15"}},
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPostings();
        sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 1000, Balance = 0, LastLMRDate = '2008-03-15'"));
        prompts.clear();
        LmrListed list = listed();
        ASSERT_EQ(2, list.count());
        ASSERT_TRUE(asAnotherClient(QString::fromLatin1(c.statement).arg(tenant)));
        mirolda::LmrApplier apply = applier(mirolda::kLmrCredit);
        EXPECT_TRUE(apply.applyTicked(list));
        // The first stays in the list, ticked, as the other client left it; the second is applied.
        ASSERT_EQ(1, list.count());
        EXPECT_EQ(tenant, list.rows[0].info.tenant_id);
        EXPECT_EQ(c.figures, tenantFigures(tenant));
        EXPECT_EQ(QString::fromLatin1(c.ledgerRows),
                  value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE TenantID = %1").arg(tenant)));
        EXPECT_EQ(QStringLiteral("0"),
                  value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE RecordID = %1 AND TableID IN (12, 14)")
                            .arg(tenant)));
        EXPECT_EQ((std::vector<QStringList>{{"1000.00", "-14.71", "2009-03-15"}}), tenantFigures(lund));
        // Told once the rows' transactions ended: the one left out.
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("101"))) << prompts.texts()[0].toStdString();
        EXPECT_FALSE(prompts.texts()[0].contains(QStringLiteral("102"))) << prompts.texts()[0].toStdString();
    }
}

TEST_F(LmrUpdateTest, AMissingModuleIsToldBeforeTheRowsTransactionAndNoLettersModuleLeavesOnlyTheLetterOut)
{
    struct Case {
        const char* module;
        const char* standIn;  // put back afterwards
        bool applied;
        QStringList told;
        std::vector<QStringList> figures;
    };
    const Case cases[] = {
        // The update stands without its letter.
        {"Notes",
         "ht_test_notes",
         true,
         {"Invalid handle to DLL. Cannot load PrintNote"},
         {{"1000.00", "-14.71", "2009-03-15"}}},
        // Nothing of the row can be written without the posting engine.
        {"Transactions",
         "",
         false,
         {"Invalid handle to DLL. Cannot load ExecuteTransaction",
          "The LMR update for 101 could not be applied, so nothing of it was written. The tenants after it were not "
          "updated either."},
         {{"1000.00", "0.00", "2008-03-15"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        clearPostings();
        sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 1000, Balance = 0, LastLMRDate = '2008-03-15'"));
        LmrListed list = listed();
        prompts.clear();
        std::vector<bool> heldAtPrompt;
        prompts.lookAtEach(
            [&](const ht::PromptRequest&) { heldAtPrompt.push_back(ht::TransactionScope::isOpen(session)); });
        ht::test::setModuleStandIn(QString::fromLatin1(c.module), QStringLiteral("ht_no_such_module"));
        mirolda::LmrApplier apply = applier(mirolda::kLmrCredit);
        const bool applied = apply.applyTicked(list);
        ht::test::setModuleStandIn(QString::fromLatin1(c.module), QString::fromLatin1(c.standIn));
        prompts.lookAtEach({});
        EXPECT_EQ(c.applied, applied);
        EXPECT_EQ(c.told, prompts.texts());
        EXPECT_EQ(std::vector<bool>(c.told.size(), false), heldAtPrompt);
        EXPECT_EQ(c.figures, tenantFigures(tenant));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID = 12")));
    }
}

// The view as the office works it: opened from its ribbon entry, a tenant
// changed in its details dialog, the ticked tenants applied.
class LmrIncreaseViewTest : public LmrUpdateTest {
protected:
    void TearDown() override
    {
        view.reset();
        LmrUpdateTest::TearDown();
    }

    // The view opened from "LMR Update" while the frame shows `property`, its interest up to 14 March 2009.
    CLmrIncreaseDlg* openFromRibbon()
    {
        ht::RibbonBar ribbon;
        CommandMap commands;
        mirolda::addMenuItems(&session, &ribbon, &commands, 300, 3, nullptr);
        const EXPORTMENU* lmr = nullptr;
        for (const auto& [id, entry] : commands)
            if (entry.label == QLatin1String("LMR Update"))
                lmr = &entry;
        EXPECT_NE(nullptr, lmr);
        if (!lmr)
            return nullptr;
        EXPECT_EQ(6, lmr->call_type);
        EXPECT_EQ(&mirolda::kLmrIncreaseView, lmr->view_class);
        EXPORTMENU opened = *lmr;
        opened.context_building_id = property;
        view.reset(dynamic_cast<CLmrIncreaseDlg*>(lmr->view_class->create(nullptr)));
        if (!view)
            return nullptr;
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &opened);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->resize(760, 460);
        view->show();
        view->untilEdit->setDate(QDate(2009, 3, 14));
        return view.get();
    }

    QStringList rowTexts(int row) const
    {
        QStringList texts;
        const QTreeWidgetItem* item = view->tenantList->topLevelItem(row);
        for (int column = 0; item && column < view->tenantList->columnCount(); ++column)
            texts << item->text(column);
        return texts;
    }

    NotesStandInScript* notesScript() { return &notes->script(); }

    // Double-clicks list row `row`; `work` does what the user does in the details dialog, which must close it.
    // False when no dialog came up.
    bool inDetailsOf(int row, const std::function<void(CLMRIncreaseDetails*)>& work)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* details = qobject_cast<CLMRIncreaseDetails*>(QApplication::activeModalWidget())) {
                shown = true;
                work(details);
            }
        });
        view->tenantList->setCurrentItem(view->tenantList->topLevelItem(row));
        view->OnDblclkTenantList();
        return shown;
    }

    std::unique_ptr<CLmrIncreaseDlg> view;
};

TEST_F(LmrIncreaseViewTest, TheRibbonEntryListsThePropertysTenantsWithTheDefaultAction)
{
    CLmrIncreaseDlg* lmr = openFromRibbon();
    ASSERT_NE(nullptr, lmr);
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    EXPECT_EQ(property, lmr->propertyBox->GetData());
    EXPECT_EQ(QStringLiteral("Issue credit, send letter"), lmr->actionBox->currentText());
    EXPECT_EQ(QStringLiteral("None Selected"), lmr->letterEdit->text());
    const QString lastUpdate = QDate(2008, 3, 15).toString(ht::shortDatePattern(QLatin1Char('/')));
    // The first load already credits the interest beyond the rent, as the box shows.
    EXPECT_EQ((QStringList{"101", "Hart", "1000.00", "0.00", "1000.00", lastUpdate, "-14.71", "1000.00"}), rowTexts(0));
    EXPECT_EQ(QStringLiteral("1 Item(s)"), lmr->itemCount->text());
    ht::test::saveScreenshot(lmr, QStringLiteral("lmr_update_view"));

    // Every property: the unit shows its property.
    lmr->propertyBox->SetCurSelData(-1, 0);
    lmr->LoadTenants();
    EXPECT_EQ(QStringLiteral("101-Elm Court"), rowTexts(0).value(0));

    // Nothing ticked, nothing applied.
    emit lmr->selectNoneLink->notifyParent(0);
    lmr->applyButton->click();
    EXPECT_EQ(1, lmr->tenantList->topLevelItemCount());
    EXPECT_EQ((std::vector<QStringList>{{"1000.00", "0.00", "2008-03-15"}}), tenantFigures(tenant));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));

    // "&Close" closes the view's window.
    lmr->closeButton->click();
    QApplication::processEvents();
    EXPECT_FALSE(lmr->isVisible());
}

TEST_F(LmrIncreaseViewTest, AListThatCouldNotBeReadWholeListsNoTenantAndIsTold)
{
    CLmrIncreaseDlg* lmr = openFromRibbon();
    ASSERT_NE(nullptr, lmr);
    ASSERT_EQ(1, lmr->tenantList->topLevelItemCount());
    // Without the tenant's LMR charges or deposit movements its figures would be wrong.
    for (const char* table : {"chargelist", "tenanthistory"}) {
        SCOPED_TRACE(table);
        prompts.clear();
        sql(QStringLiteral("RENAME TABLE %1 TO lmr_read_away").arg(QLatin1String(table)));
        lmr->movedOutBox->click();
        sql(QStringLiteral("RENAME TABLE lmr_read_away TO %1").arg(QLatin1String(table)));
        EXPECT_EQ(
            QStringList{"The LMR of the tenants could not be read, so no tenant is listed. Load the list again to "
                        "update them."},
            prompts.texts());
        EXPECT_EQ(0, lmr->tenantList->topLevelItemCount());
        EXPECT_TRUE(lmr->rows.empty());
        lmr->applyButton->click();
        EXPECT_EQ((std::vector<QStringList>{{"1000.00", "0.00", "2008-03-15"}}), tenantFigures(tenant));
    }
}

TEST_F(LmrIncreaseViewTest, AHostPropertyAlreadyShownKeepsTheListAsTheUserLeftIt)
{
    const int other = addProperty(QStringLiteral("Oak Row"));
    tenantOf(addUnit(other, QStringLiteral("1")), QStringLiteral("Oakes"));
    CLmrIncreaseDlg* lmr = openFromRibbon();
    ASSERT_NE(nullptr, lmr);
    // The user picks Oak Row in the box and unticks its tenant; the frame then moves to Oak Row too.
    lmr->propertyBox->SetCurSelData(other, 0);
    lmr->LoadTenants();
    ASSERT_EQ(1, lmr->tenantList->topLevelItemCount());
    lmr->tenantList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPORTMENU moved;
    moved.context_building_id = other;
    lmr->OnUpdate(ht::ViewInterface::PropertyHint, &session, &moved);
    EXPECT_FALSE(lmr->isTicked(0));
    // Another property is shown as the frame asks.
    moved.context_building_id = property;
    lmr->OnUpdate(ht::ViewInterface::PropertyHint, &session, &moved);
    EXPECT_EQ(property, lmr->propertyBox->GetData());
    EXPECT_EQ(QStringLiteral("Hart"), lmr->tenantList->topLevelItem(0)->text(CLmrIncreaseDlg::kLastNameColumn));
}

TEST_F(LmrIncreaseViewTest, ANameTooLongForItsColumnShowsWholeInATip)
{
    CLmrIncreaseDlg* lmr = openFromRibbon();
    ASSERT_NE(nullptr, lmr);
    lmr->tenantList->setColumnWidth(1, 12);
    EXPECT_EQ(QStringLiteral("Hart"), cellTip(lmr->tenantList, 0, 1));
}

TEST_F(LmrIncreaseViewTest, ATenantChangedInItsDetailsIsAppliedWithItsOwnActionAndLetter)
{
    CLmrIncreaseDlg* lmr = openFromRibbon();
    ASSERT_NE(nullptr, lmr);
    notesScript()->chosenTemplate = 900;
    ASSERT_TRUE(inDetailsOf(0, [&](CLMRIncreaseDetails* details) {
        EXPECT_EQ(QStringLiteral("101-Elm Court"), details->unitProperty->text());
        EXPECT_EQ(QStringLiteral("$1000.00"), details->currentLmr->text());
        EXPECT_EQ(QStringLiteral("$14.71"), details->interestAmount->text());
        EXPECT_EQ(QStringLiteral("$1000.00"), details->newLmr->text());
        details->actionBox->setCurrentIndex(mirolda::kLmrIncrease);
        details->transferEdit->setText(QStringLiteral("100"));
        EXPECT_EQ(QStringLiteral("$914.71"), details->newLmr->text());
        EXPECT_EQ(QStringLiteral("$0.00"), details->chequeAmount->text());
        // The transfer credits the balance: it ends where the ledger will.
        EXPECT_EQ(QStringLiteral("$-100.00"), details->newBalance->text());
        details->changeButton->click();
        EXPECT_EQ(QStringLiteral("LMR letter"), details->letterEdit->text());
        ht::test::saveScreenshot(details, QStringLiteral("lmr_details_dialog"));
        details->okButton->click();
    }));
    EXPECT_EQ(QStringLiteral("914.71"), rowTexts(0).value(CLmrIncreaseDlg::kNewLmrColumn));
    EXPECT_EQ(QStringLiteral("-100.00"), rowTexts(0).value(CLmrIncreaseDlg::kNewBalanceColumn));
    // The row keeps what the dialog set.
    EXPECT_EQ(mirolda::kLmrIncrease, lmr->rows[0].info.action);
    EXPECT_EQ(900, lmr->rows[0].letter_id);

    prompts.clear();
    lmr->applyButton->click();
    EXPECT_EQ(0, lmr->tenantList->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("0 Item(s)"), lmr->itemCount->text());
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ((std::vector<QStringList>{{"LMR Adjustment", "11", "14.71", "2009-03-14"},
                                        {"LMR Interest credit", "3", "-14.71", "2009-03-14"},
                                        {"Transfer from LMR", "10", "-100.00", "2009-03-14"}}),
              ledger(tenant));
    EXPECT_EQ((std::vector<QStringList>{{"914.71", "-100.00", "2009-03-15"}}), tenantFigures(tenant));
    // The letter announces the deposit the tenant now holds.
    EXPECT_EQ(
        QStringLiteral("interest 14.71 new 914.71"),
        value(QStringLiteral("SELECT UNCOMPRESS(Note) FROM notes WHERE TableID = 12 AND RecordID = %1").arg(tenant)));
    ASSERT_EQ(1u, notesScript()->mergedFields.size());
    const QMap<QString, QString>& fields = notesScript()->mergedFields[0];
    EXPECT_EQ(QStringLiteral("Hart"), fields.value(QStringLiteral("Last Name")));
    EXPECT_EQ(QStringLiteral("1000.00"), fields.value(QStringLiteral("LMR Credit")));
    EXPECT_EQ(QStringLiteral("1000.00"), fields.value(QStringLiteral("Current Total Amount")));
    EXPECT_EQ(QDate(2008, 3, 15).toString(ht::shortDatePattern(QLatin1Char('/'))),
              fields.value(QStringLiteral("LMR Credit From")));
    EXPECT_EQ(QDate(2009, 3, 14).toString(ht::shortDatePattern(QLatin1Char('/'))),
              fields.value(QStringLiteral("LMR Credit To")));
    EXPECT_EQ(QStringLiteral("Elm Court"), fields.value(QStringLiteral("Building Name")));
    // The letter, printed once the update stands, tells the balance the update started from.
    EXPECT_EQ(QStringLiteral("0.00"), fields.value(QStringLiteral("Balance")));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM batches WHERE recordtype = 4")));
}

TEST_F(LmrIncreaseViewTest, DefaultsInTheDetailsFollowTheViewAndCancelKeepsTheRow)
{
    CLmrIncreaseDlg* lmr = openFromRibbon();
    ASSERT_NE(nullptr, lmr);
    lmr->actionBox->setCurrentIndex(mirolda::kLmrCheque - 1);
    notesScript()->chosenTemplate = 900;
    ASSERT_TRUE(inDetailsOf(0, [&](CLMRIncreaseDetails* details) {
        EXPECT_EQ(QStringLiteral("Defaults"), details->actionBox->currentText());
        // "Defaults" is the view's cheque: the interest beyond the rent is paid out.
        EXPECT_EQ(QStringLiteral("$14.71"), details->chequeAmount->text());
        details->changeButton->click();
        details->transferEdit->setText(QStringLiteral("100"));
        details->cancelButton->click();
    }));
    EXPECT_EQ(0, lmr->rows[0].letter_id);
    EXPECT_TRUE(lmr->rows[0].info.transfer.isEmpty());
    EXPECT_EQ(QStringLiteral("1000.00"), rowTexts(0).value(CLmrIncreaseDlg::kNewLmrColumn));
}

TEST_F(LmrIncreaseViewTest, ANewInterestEndMovesEveryRowButOneSetInItsDetails)
{
    const int second = addUnit(property, QStringLiteral("102"));
    tenantOf(second, QStringLiteral("Lund"));
    CLmrIncreaseDlg* lmr = openFromRibbon();
    ASSERT_NE(nullptr, lmr);
    ASSERT_EQ(2u, lmr->rows.size());
    ASSERT_TRUE(inDetailsOf(1, [](CLMRIncreaseDetails* details) {
        details->toDate->setDate(QDate(2008, 12, 31));
        details->okButton->click();
    }));
    lmr->untilEdit->setDate(QDate(2010, 3, 14));
    EXPECT_EQ(QStringLiteral("2010-03-14"), lmr->rows[0].info.interest_to.Format(QStringLiteral("%Y-%m-%d")));
    EXPECT_EQ(QStringLiteral("2008-12-31"), lmr->rows[1].info.interest_to.Format(QStringLiteral("%Y-%m-%d")));
}

}  // namespace
