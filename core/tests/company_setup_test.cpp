#include "core/accounting/company.h"
#include "core/db/conflict_retry.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

using ht::test::SessionTest;

namespace {

// Makes the hook callable on its own, so a failing set-up can be run for a company row that is
// already there.
class COMPANY_SETUP_PROBE : public COMPANY {
public:
    using COMPANY::AfterSave;
};

// Stands for the new company's ID in the expected values.
constexpr int kSetupNewCompany = -99;

// The tables that a set-up or a year end may write.
const char* const kSetupTables[] = {"companies",      "chartofaccounts", "vendors",       "accperiods",
                                    "visible_fields", "options",         "generalledger", "expenseentry"};

// The common base of the set-up and year-end tests. It leaves the companies and accounts to the
// derived fixtures, which need different ones.
class SetupFixture : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        recordProblemReports();
        ASSERT_TRUE(m_onvarda);
        // Drops calls recorded so far, so that a test sees its own.
        calls()->clear();
    }

    std::vector<RecordedCall>* calls() { return &m_onvarda.calls(); }

    // Gives two strings for each table, its row count and its checksum. The checksum catches a
    // changed value where the count stays the same. Both look at rows alone, so an auto-increment
    // number used up by a rolled-back insert makes no difference.
    QStringList snapshot()
    {
        QStringList sums;
        for (const char* table : kSetupTables)
            sums << db().value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
                 << db().rows(QStringLiteral("CHECKSUM TABLE ") + QLatin1String(table)).front().value(1);
        return sums;
    }

    // Makes one string of each row, its columns joined by spaces, so that whole results compare as
    // lists, such as "1 custom1 1 1" for a visible field.
    QStringList column(const QString& sql)
    {
        QStringList values;
        for (const QStringList& row : db().rows(sql))
            values << row.join(QLatin1Char(' '));
        return values;
    }

    // A member, so it is in place before SetUp runs and goes after TearDown, once for each test.
    const ht::test::RecordingStandIn m_onvarda{QStringLiteral("Onvarda"), QStringLiteral("ht_test_onvarda_accounts")};
};

class CompanySetupTest : public SetupFixture {
protected:
    // Company 8301 "Source" with five accounts (its own 349 among them), two
    // vendors on them and four default accounts; a vendor of company 7777.
    void reset()
    {
        // Called for each case, because one test sets up several companies. Rent and parking
        // income share account 8403, so one copied account must serve two defaults, and incomeid
        // is left out to see that it stays empty. Vendor V3 uses the source's account 8402 but
        // belongs to company 7777, so it must not come along.
        db().execAll({
            QStringLiteral("DELETE FROM companies"),
            QStringLiteral("DELETE FROM chartofaccounts"),
            QStringLiteral("DELETE FROM vendors"),
            QStringLiteral("DELETE FROM accperiods"),
            QStringLiteral("DELETE FROM visible_fields"),
            QStringLiteral("DELETE FROM options WHERE name IN ('GlobalAccounting', 'QTVN')"),
            QStringLiteral("INSERT INTO companies SET ID = 8301, Name = 'Source', bankid = 8401, apid = 8402, "
                           "rent_income = 8403, parking_income = 8403, prop_custom2 = 8405"),
            QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID, Description) "
                           "VALUES (8401, '1000', 'Bank Account', 'Bank', 8301, 'd'), "
                           "(8402, '2000', 'Accounts Payable', 'Accounts Payable', 8301, 'd'), "
                           "(8403, '4100', 'Rental Income', 'Income', 8301, 'd'), "
                           "(8404, '349', 'Beginning Balance Equity', 'Equity', 8301, 'd'), "
                           "(8405, '2060', 'QST Collected', 'Other Current Liability', 8301, 'd')"),
            QStringLiteral("INSERT INTO vendors (VendorID, Name, AccountID, CompanyID) VALUES "
                           "('V1', 'Plumber', 8402, 8301), ('V2', 'Agent', 8403, 8301), ('V3', 'Other', 8402, 7777)"),
        });
        // The options live in the table and in the session's map. The -3 case sets both, so both
        // are cleared, or the next case would start with a shared chart.
        session.options.remove(QStringLiteral("GlobalAccounting"));
        session.options.remove(QStringLiteral("QTVN"));
        calls()->clear();
    }

    // Builds a company that is not saved yet. The copy requests travel as text in its
    // restrictions: a source above 0 is the ID of a company to copy, while -1, -2 and -3 choose a
    // way without one.
    COMPANY newCompany(int source, const char* vendors, const char* accounts, const COleDateTime& yearStart)
    {
        COMPANY c;
        c.SetDB(&session);
        c.PutID(-1);
        c.name = QStringLiteral("New");
        c.year_start = yearStart;
        c.restrictions[QStringLiteral("copy_company")] = QString::number(source);
        c.restrictions[QStringLiteral("copy_vendors")] = QString::fromLatin1(vendors);
        c.restrictions[QStringLiteral("copy_accounts")] = QString::fromLatin1(accounts);
        return c;
    }

    // An account's name and whose it is ("own", or the company's ID).
    QString owner(int company, const QString& accountId)
    {
        // Gives for example "Bank Account@own", or "Bank Account@0" for an account of the shared
        // chart. An empty ID becomes 0 and finds no account, which the expected lists write as
        // QString().
        return db().value(QStringLiteral("SELECT CONCAT(Name, '@', IF(CompanyID = %1, 'own', CompanyID)) FROM "
                                         "chartofaccounts WHERE ID = %2")
                              .arg(company)
                              .arg(accountId.toInt()));
    }
};

TEST_F(CompanySetupTest, SetsUpANewCompanyFromEachCopySource)
{
    // Ordered by account number as text, which puts 349 between 2000 and 4000.
    const QStringList defaultChart{QStringLiteral("1000 Bank Account"), QStringLiteral("2000 Accounts Payable"),
                                   QStringLiteral("349 Beginning Balance Equity"), QStringLiteral("4000 Income"),
                                   QStringLiteral("4100 Rental Income")};
    // Account 349 is made in each case, so it stands alone where the chart is shared or nothing is
    // copied. With -2 the copy flags are "1" and still have no effect. The module is called with
    // the new company's ID for a chart of its own, with 0 for a new shared chart, and not at all
    // when a shared chart exists or a company is copied.
    const struct {
        const char* name;
        int source;
        const char* vendors;
        const char* accounts;
        bool sharedChart;      // GlobalAccounting "1" before, with a chart of company 0
        bool templateCompany;  // QTVN "1", without its table
        std::vector<int> chartsMade;
        QStringList ownAccounts;  // number, name, then "copy" for a copy of the source's
        QStringList defaults;     // bankid, apid, incomeid, rent_income, parking_income
        QStringList vendorAccounts;
    } cases[] = {
        {"-2: nothing copied or made",
         -2,
         "1",
         "1",
         false,
         true,
         {},
         {QStringLiteral("349 Beginning Balance Equity")},
         {QString(), QString(), QString(), QString(), QString()},
         {}},
        {"-1: the default chart",
         -1,
         "0",
         "0",
         false,
         false,
         {kSetupNewCompany},
         defaultChart,
         {QStringLiteral("Bank Account@own"), QStringLiteral("Accounts Payable@own"), QStringLiteral("Income@own"),
          QStringLiteral("Rental Income@own"), QStringLiteral("Rental Income@own")},
         {}},
        {"-1 with a shared chart in use",
         -1,
         "0",
         "0",
         true,
         false,
         {},
         {QStringLiteral("349 Beginning Balance Equity")},
         {QStringLiteral("Bank Account@0"), QStringLiteral("Accounts Payable@0"), QStringLiteral("Income@0"),
          QStringLiteral("Rental Income@0"), QStringLiteral("Rental Income@0")},
         {}},
        {"-3: a shared chart from now on",
         -3,
         "0",
         "0",
         false,
         false,
         {0},
         {QStringLiteral("349 Beginning Balance Equity")},
         {QStringLiteral("Bank Account@0"), QStringLiteral("Accounts Payable@0"), QStringLiteral("Income@0"),
          QStringLiteral("Rental Income@0"), QStringLiteral("Rental Income@0")},
         {}},
        {"a copied company",
         8301,
         "1",
         "1",
         false,
         false,
         {},
         {QStringLiteral("1000 Bank Account copy"), QStringLiteral("2000 Accounts Payable copy"),
          QStringLiteral("2060 QST Collected copy"), QStringLiteral("349 Beginning Balance Equity"),
          QStringLiteral("4100 Rental Income copy")},
         {QStringLiteral("Bank Account@own"), QStringLiteral("Accounts Payable@own"), QString(),
          QStringLiteral("Rental Income@own"), QStringLiteral("Rental Income@own")},
         {QStringLiteral("V1 Accounts Payable@own"), QStringLiteral("V2 Rental Income@own")}},
    };
    for (const auto& c : cases) {
        reset();
        if (c.sharedChart) {
            db().exec(QStringLiteral("INSERT INTO chartofaccounts (AccountNumber, Name, CompanyID, Description) VALUES "
                                     "('1000', 'Bank Account', 0, ''), ('2000', 'Accounts Payable', 0, ''), "
                                     "('4000', 'Income', 0, ''), ('4100', 'Rental Income', 0, '')"));
            // Set in the session alone, not in the table. That is why this case later expects "1"
            // from the session and no row in options.
            session.options[QStringLiteral("GlobalAccounting")] = QStringLiteral("1");
        }
        // The set-up must still succeed with this option on and the table for it absent.
        if (c.templateCompany)
            session.options[QStringLiteral("QTVN")] = QStringLiteral("1");
        // Left over on the connection from an earlier copy: not taken for this one.
        if (c.source > 0)
            session.PerformQuery(QStringLiteral("CREATE TEMPORARY TABLE accounttemp (account int) SELECT 1 AS account"),
                                 nullptr, 1);
        COMPANY company = newCompany(c.source, c.vendors, c.accounts, COleDateTime(2024, 1, 1, 0, 0, 0));
        // Fatal, since the checks below read by the ID that the save gives.
        ASSERT_TRUE(company.WriteData()) << c.name;
        const int id = company.ID;

        // The new ID is known only after the save, so it is replaced by -99 to compare with the
        // fixed lists. A call for the shared chart keeps its 0.
        std::vector<int> made;
        for (const RecordedCall& call : *calls()) {
            EXPECT_EQ(&session, call.session);
            made.push_back(call.recordId == id ? kSetupNewCompany : call.recordId);
        }
        EXPECT_EQ(c.chartsMade, made) << c.name;
        // ListID of a copied account holds the ID of the account it came from. A 0 becomes NULL
        // and drops out of the line; an ID that belongs to the source's account of the same
        // number, description still 'd', becomes "copy"; any other value is printed and fails the
        // comparison. So 8401 copied reads "1000 Bank Account copy".
        EXPECT_EQ(c.ownAccounts,
                  column(QStringLiteral("SELECT CONCAT_WS(' ', AccountNumber, Name, IF(ListID = 0, NULL, IF(ListID "
                                        "IN (SELECT ID FROM chartofaccounts WHERE CompanyID = 8301 AND AccountNumber "
                                        "= o.AccountNumber AND Description = 'd'), 'copy', ListID))) FROM "
                                        "chartofaccounts o WHERE CompanyID = %1 ORDER BY AccountNumber")
                             .arg(id)))
            << c.name;
        QStringList defaults;
        // The columns are read in the order of the expected defaults, and each ID is then turned
        // into a name and owner. An ID taken over unchanged from the source would show as "@8301"
        // instead of "@own".
        const std::vector<QStringList> row = db().rows(
            QStringLiteral("SELECT bankid, apid, incomeid, rent_income, parking_income FROM companies WHERE ID = %1")
                .arg(id));
        for (const QString& account : row.front())
            defaults << owner(id, account);
        EXPECT_EQ(c.defaults, defaults) << c.name;
        // A copy's QST charges post to its own account of the source's name.
        if (c.source > 0) {
            // prop_custom2 was 8405 at the source. The copy must hold the ID of its own QST
            // account, found here by name and owner.
            const QString qst = db().value(QStringLiteral("SELECT prop_custom2 FROM companies WHERE ID = %1").arg(id));
            EXPECT_EQ(QStringLiteral("QST Collected@own"), owner(id, qst)) << c.name;
        }
        // Vendors are checked together with their accounts: V1 was on 8402 and must now be on the
        // new company's Accounts Payable.
        QStringList vendors;
        for (const QStringList& v :
             db().rows(QStringLiteral("SELECT VendorID, AccountID FROM vendors WHERE CompanyID = %1 ORDER BY VendorID")
                           .arg(id)))
            vendors << v[0] + QLatin1Char(' ') + owner(id, v[1]);
        EXPECT_EQ(c.vendorAccounts, vendors) << c.name;

        // The five custom fields are expected whatever the copy source, even with -2.
        EXPECT_EQ((QStringList{QStringLiteral("1 custom1 1 1"), QStringLiteral("1 custom2 1 1"),
                               QStringLiteral("1 custom3 1 1"), QStringLiteral("1 custom4 1 1"),
                               QStringLiteral("1 custom5 1 1")}),
                  column(QStringLiteral("SELECT recordtype, field_name, visible, can_hide FROM visible_fields WHERE "
                                        "companyid = %1 ORDER BY field_name")
                             .arg(id)))
            << c.name;
        EXPECT_EQ(QStringLiteral("24"),
                  db().value(QStringLiteral("SELECT COUNT(*) FROM accperiods WHERE CompanyID = %1").arg(id)))
            << c.name;
        // A chart is shared either because it was before or because -3 asked for it. Only -3
        // writes the setting to the table, so the stored row and the session's value are checked
        // by different conditions.
        const bool shared = c.sharedChart || c.source == -3;
        EXPECT_EQ(c.source == -3 ? QStringList{QStringLiteral("1")} : QStringList{},
                  column(QStringLiteral("SELECT value FROM options WHERE name = 'GlobalAccounting'")))
            << c.name;
        EXPECT_EQ(shared ? QStringLiteral("1") : QString(), session.options.value(QStringLiteral("GlobalAccounting")))
            << c.name;
        // The source keeps what it had.
        EXPECT_EQ(QStringLiteral("5"),
                  db().value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts WHERE CompanyID = 8301")));
        EXPECT_EQ(QStringLiteral("8402,8403"),
                  db().value(QStringLiteral("SELECT GROUP_CONCAT(AccountID ORDER BY VendorID) FROM vendors "
                                            "WHERE CompanyID = 8301")));
    }
    // Checked once after the loop, as no case may report a problem.
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(CompanySetupTest, TwentyFourPeriodsFromTheYearStart)
{
    // The first year start shows a leap-year February, ending on the 29th. The second has a day
    // within the month and a time: the periods run from the 15th to the 14th, and the last, number
    // 23, starts 23 months after 2024-01-15, on 2025-12-15.
    const struct {
        COleDateTime yearStart;
        QStringList first;  // start, end, number of the first two periods
        QString last;
    } cases[] = {
        {COleDateTime(2024, 1, 1, 0, 0, 0),
         {QStringLiteral("2024-01-01 2024-01-31 0"), QStringLiteral("2024-02-01 2024-02-29 1")},
         QStringLiteral("2025-12-01 2025-12-31 23")},
        {COleDateTime(2024, 1, 15, 10, 30, 0),
         {QStringLiteral("2024-01-15 2024-02-14 0"), QStringLiteral("2024-02-15 2024-03-14 1")},
         QStringLiteral("2025-12-15 2026-01-14 23")},
    };
    for (const auto& c : cases) {
        reset();
        // Source -2 keeps charts and copies out of it; the periods depend on the year start alone.
        COMPANY company = newCompany(-2, "0", "0", c.yearStart);
        ASSERT_TRUE(company.WriteData());
        const QStringList periods = column(QStringLiteral("SELECT Start, End, PeriodNo FROM accperiods WHERE "
                                                          "CompanyID = %1 AND active = 1 ORDER BY PeriodNo")
                                               .arg(company.ID));
        // Fatal, because first() and last() below need a list that is not empty.
        ASSERT_EQ(24, periods.size());
        EXPECT_EQ(c.first, periods.mid(0, 2));
        EXPECT_EQ(c.last, periods.last());
        // Each starts the day after the one before, all carry the year start.
        EXPECT_EQ(QStringLiteral("0"),
                  db().value(QStringLiteral("SELECT COUNT(*) FROM accperiods a JOIN accperiods b ON b.CompanyID = "
                                            "a.CompanyID AND b.PeriodNo = a.PeriodNo + 1 WHERE a.CompanyID = %1 AND "
                                            "b.Start != DATE_ADD(a.End, INTERVAL 1 DAY)")
                                 .arg(company.ID)));
        // The start of the first period is the ten-character date at the front of its line.
        // DISTINCT leaves one date if all periods agree; a second one would add a comma and fail.
        EXPECT_EQ(periods.first().left(10),
                  db().value(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT year_start) FROM accperiods WHERE "
                                            "CompanyID = %1")
                                 .arg(company.ID)));
        // Read into a new object, so the value comes from the stored row and not from what the
        // test put in.
        COMPANY read;
        read.SetDB(&session);
        read.PutID(company.ID);
        ASSERT_TRUE(CDBItem::GetItem(&read));
        EXPECT_EQ(periods.first().left(10), read.year_start.Format(QStringLiteral("%Y-%m-%d")));
    }
}

TEST_F(CompanySetupTest, ASetUpThatCannotFinishWritesNothing)
{
    // The six cases stop the set-up at different points. An invalid or absent date fails silently,
    // a module that cannot serve is told to the user, and a refusal by the server makes one
    // problem report. The dates are tried with a source to copy, so there would be rows to write.
    const struct {
        const char* name;
        int source;
        COleDateTime yearStart;
        const char* standIn;  // the module loaded for Onvarda
        const char* trigger;  // a table whose inserts the server refuses
        const char* prompt;   // what the user is told
        int reports;          // problem reports
    } cases[] = {
        {"an invalid year start", 8301, COleDateTime(2024, 2, 30, 0, 0, 0), "ht_test_onvarda_accounts", nullptr,
         nullptr, 0},
        {"no year start", 8301, ht::nullDate(), "ht_test_onvarda_accounts", nullptr, nullptr, 0},
        {"the setup module lacks the export", -1, COleDateTime(2024, 1, 1, 0, 0, 0), "ht_test_castova", nullptr,
         "Cannot load function CreateDefaultAccounts", 0},
        {"no setup module", -3, COleDateTime(2024, 1, 1, 0, 0, 0), "ht_no_such_module", nullptr,
         "Invalid handle to DLL. Cannot load CreateDefaultAccounts", 0},
        {"the periods are refused", 8301, COleDateTime(2024, 1, 1, 0, 0, 0), "ht_test_onvarda_accounts", "accperiods",
         nullptr, 1},
        {"the shared chart's setting is refused", -3, COleDateTime(2024, 1, 1, 0, 0, 0), "ht_test_onvarda_accounts",
         "options", nullptr, 1},
    };
    for (const auto& c : cases) {
        reset();
        // The hook is called directly, so the company's row must exist. It goes in before the
        // snapshot and is therefore part of both.
        db().exec(QStringLiteral("INSERT INTO companies SET ID = 8310, Name = 'New'"));
        ht::test::setModuleStandIn(QStringLiteral("Onvarda"), QString::fromLatin1(c.standIn));
        if (c.trigger)
            db().exec(QStringLiteral("CREATE TRIGGER setup_refuse BEFORE INSERT ON %1 FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                          .arg(QLatin1String(c.trigger)));
        prompts.clear();
        // Taken after all preparation, so any difference comes from the set-up.
        const QStringList before = snapshot();
        COMPANY_SETUP_PROBE company;
        company.SetDB(&session);
        company.PutID(8310);
        company.year_start = c.yearStart;
        company.accounts[QStringLiteral("bankid")] = 8401;
        company.restrictions[QStringLiteral("copy_company")] = QString::number(c.source);
        company.restrictions[QStringLiteral("copy_vendors")] = QStringLiteral("1");
        company.restrictions[QStringLiteral("copy_accounts")] = QStringLiteral("1");
        // Called without WriteData around it: the set-up itself has to take back what it wrote
        // before it failed.
        const bool done = company.AfterSave(true);
        const QStringList after = snapshot();
        // Dropped before the next case, whose preparation and set-up insert again.
        if (c.trigger)
            db().exec(QStringLiteral("DROP TRIGGER setup_refuse"));
        // Put back for the cases and tests that follow.
        ht::test::setModuleStandIn(QStringLiteral("Onvarda"), QStringLiteral("ht_test_onvarda_accounts"));

        EXPECT_FALSE(done) << c.name;
        EXPECT_EQ(before, after) << c.name;
        EXPECT_EQ(c.prompt ? QStringList{QString::fromLatin1(c.prompt)} : QStringList{}, prompts.texts()) << c.name;
        EXPECT_EQ(c.reports, problemReports().size()) << c.name;
        // With -3 the setting belongs to the session as well as the table. When its row is
        // refused, the session must not go on as if the chart were shared.
        EXPECT_TRUE(session.options.value(QStringLiteral("GlobalAccounting")).isEmpty()) << c.name;
    }
}

// Covers CloseYear for a company of all properties and for one tied to a single property.
class CompanyYearEndTest : public SetupFixture {
protected:
    // Company 8501 keeps books for every property, 8502 for property 1 only,
    // 8503 is another company. The accounts are the chart every company
    // shares; 9001 and 9002 close at year end. Each line of the year's
    // activity is a document of its own with its bank line (9003; the bank's
    // own line is against 9004).
    void SetUp() override
    {
        SetupFixture::SetUp();
        // The order of the statements counts. The UPDATE gives each line its own ID as document
        // number before the INSERT ... SELECT adds the opposite line, so both halves carry the
        // same RecordID and add up to zero. Repairs of property 2 are 5 and -5, a balance of zero;
        // the -999 lies in the next year. Ledger numbers 9 and 10 tell a numeric maximum from a
        // textual one, and 50 belongs to another company.
        db().execAll({
            QStringLiteral("DELETE FROM companies"),
            QStringLiteral("DELETE FROM accperiods"),
            QStringLiteral("DELETE FROM chartofaccounts"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("DELETE FROM generalledger"),
            QStringLiteral("INSERT INTO companies (ID, Name, buildingid, current_period) VALUES "
                           "(8501, 'Books', 0, 8601), (8502, 'Tied', 1, 8611), (8503, 'Other', 0, 0)"),
            QStringLiteral("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, year_start) VALUES "
                           "(8601, 8501, '2023-01-01', '2023-01-31', 0, '2023-01-01'), "
                           "(8602, 8501, '2023-02-01', '2023-02-28', 1, '2023-01-01'), "
                           "(8611, 8502, '2023-01-01', '2023-01-31', 0, '2023-01-01')"),
            QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, close_year_end, "
                           "Description) VALUES (9001, '4000', 'Rent', 0, 1, ''), "
                           "(9002, '5000', 'Repairs', 0, 1, ''), (9003, '1000', 'Bank', 0, 0, ''), "
                           "(9004, '3000', 'Retained Earnings', 0, 0, '')"),
            QStringLiteral("INSERT INTO expenseentry (ChartID, Amount, buildingid, unitid, period, companyid) VALUES "
                           "(9001, -100, 1, 10, '2023-03-01', 8501), (9001, -50, 1, 10, '2023-12-01', 8501), "
                           "(9001, -200, 2, 0, '2023-06-01', 8501), (9001, -30, 0, 0, '2023-06-01', 8501), "
                           "(9001, -999, 1, 10, '2024-01-01', 8501), (9002, 40, 1, 11, '2023-05-01', 8501), "
                           "(9002, 5, 2, 0, '2023-05-01', 8501), (9002, -5, 2, 0, '2023-05-01', 8501), "
                           "(9003, 500, 1, 10, '2023-05-01', 8501), (9001, -70, 1, 10, '2023-05-01', 8503), "
                           "(9001, -80, 1, 10, '2023-05-01', 8502), (9001, -60, 2, 0, '2023-05-01', 8502)"),
            QStringLiteral("UPDATE expenseentry SET RecordType = 7, RecordID = ID, `date` = period"),
            QStringLiteral("INSERT INTO expenseentry (ChartID, Amount, buildingid, unitid, period, companyid, "
                           "RecordType, RecordID, `date`) SELECT IF(ChartID = 9003, 9004, 9003), -Amount, buildingid, "
                           "unitid, period, companyid, RecordType, RecordID, `date` FROM expenseentry"),
            QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, companyid) VALUES ('9', '2023-02-01', "
                           "8501), ('10', '2023-03-01', 8501), ('50', '2023-03-01', 8503)"),
        });
    }

    // Sets just the session, the ID and the property, without reading the row. Property 0 stands
    // for all of them.
    COMPANY company(int id, int property)
    {
        COMPANY c;
        c.SetDB(&session);
        c.PutID(id);
        c.buildingid = property;
        return c;
    }

    // The activity has RecordType 7, so type 4 joined to its ledger entry leaves the lines that
    // the year end wrote. The company is taken from the entry, not from the line.
    QStringList closingLines(int company)
    {
        return column(QStringLiteral("SELECT e.ChartID, e.buildingid, e.unitid, e.Amount, e.Description, "
                                     "e.RecordType, e.Reconciled, e.RecordID2, e.`date`, e.period FROM expenseentry e "
                                     "JOIN generalledger g ON g.ID = e.RecordID AND e.RecordType = 4 WHERE "
                                     "g.companyid = %1 ORDER BY e.ChartID, e.buildingid, e.unitid")
                          .arg(company));
    }
};

TEST_F(CompanyYearEndTest, MovesTheBalancesAndStartsANewYear)
{
    COMPANY books = company(8501, 0);
    // 9004, Retained Earnings, is the account that takes the balances.
    ASSERT_TRUE(books.CloseYear(COleDateTime(2023, 12, 31, 0, 0, 0), 9004));

    // The entries from SetUp have no memo, so the condition leaves the new one. Its number is 11,
    // one above the company's highest; its period is the first of the closing month, while its
    // date is the closing day.
    EXPECT_EQ((QStringList{QStringLiteral("11 2023-12-31 Year End Reconciliation 2023-12-01 0")}),
              column(QStringLiteral("SELECT ItemNumber, `Date`, Memo, period, BuildingID FROM generalledger WHERE "
                                    "companyid = 8501 AND Memo != ''")));
    // The tail common to the lines: RecordType 4, Reconciled 2, RecordID2 -1, then date and
    // period. The period here is the closing day, unlike the entry's.
    const QString rest = QStringLiteral(" 4 2 -1 2023-12-31 2023-12-31");
    const QString of4000 = QStringLiteral("Closing reconciliation of 4000");
    // Each balance gives two lines, one that cancels it and one that carries it to 9004. Rent of
    // property 1, unit 10 is -100 and -50, so 150.00 goes to 9001 and -150.00 to 9004. The four
    // balances make eight lines; repairs of property 2 come to zero and make none.
    EXPECT_EQ((QStringList{
                  QStringLiteral("9001 0 0 30.00 Closing reconciliation") + rest,
                  QStringLiteral("9001 1 10 150.00 Closing reconciliation") + rest,
                  QStringLiteral("9001 2 0 200.00 Closing reconciliation") + rest,
                  QStringLiteral("9002 1 11 -40.00 Closing reconciliation") + rest,
                  QStringLiteral("9004 0 0 -30.00 ") + of4000 + rest,
                  QStringLiteral("9004 1 10 -150.00 ") + of4000 + rest,
                  QStringLiteral("9004 1 11 40.00 Closing reconciliation of 5000") + rest,
                  QStringLiteral("9004 2 0 -200.00 ") + of4000 + rest,
              }),
              closingLines(8501));
    // Every closed account now stands at zero for the year, property by property.
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM (SELECT SUM(Amount) s FROM expenseentry WHERE "
                                        "ChartID IN (9001, 9002) AND companyid = 8501 AND period <= '2023-12-31' "
                                        "GROUP BY ChartID, buildingid, unitid HAVING ABS(s) > 0.005) x")));

    // The old periods stay in the table but are switched off. 8611 is another company's and stays
    // active.
    EXPECT_EQ((QStringList{QStringLiteral("8601 0"), QStringLiteral("8602 0"), QStringLiteral("8611 1")}),
              column(QStringLiteral("SELECT ID, active FROM accperiods WHERE ID IN (8601, 8602, 8611)")));
    const QStringList fresh = column(QStringLiteral("SELECT Start, End, PeriodNo, year_start FROM accperiods WHERE "
                                                    "CompanyID = 8501 AND active = 1 ORDER BY PeriodNo"));
    ASSERT_EQ(24, fresh.size());
    // The new year starts the day after the closing date, and year_start moves with it.
    EXPECT_EQ(QStringLiteral("2024-01-01 2024-01-31 0 2024-01-01"), fresh.first());
    EXPECT_EQ(QStringLiteral("2025-12-01 2025-12-31 23 2024-01-01"), fresh.last());
    // The company must point at the first of the new periods, no longer at 8601. Its ID is not
    // known beforehand, so it is looked up by number.
    EXPECT_EQ(db().value(QStringLiteral("SELECT ID FROM accperiods WHERE CompanyID = 8501 AND active = 1 AND "
                                        "PeriodNo = 0")),
              db().value(QStringLiteral("SELECT current_period FROM companies WHERE ID = 8501")));
    // Another company's current period is left alone.
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT current_period FROM companies WHERE ID = 8503")));
    EXPECT_TRUE(problemReports().isEmpty());
}

// Company 8502 has -80 on property 1 and -60 on property 2. Just the 80.00 is closed, which shows
// that the property limits the lines as well as the company does.
TEST_F(CompanyYearEndTest, ACompanyOfOnePropertyClosesItsLinesOnlyAndKeepsItsPeriods)
{
    COMPANY tied = company(8502, 1);
    ASSERT_TRUE(tied.CloseYear(COleDateTime(2023, 12, 31, 0, 0, 0), 9004));
    EXPECT_EQ((QStringList{QStringLiteral("9001 1 10 80.00 Closing reconciliation 4 2 -1 2023-12-31 2023-12-31"),
                           QStringLiteral("9004 1 10 -80.00 Closing reconciliation of 4000 4 2 -1 2023-12-31 "
                                          "2023-12-31")}),
              closingLines(8502));
    // The first entry of this company gets number 1, although others have higher ones, and carries
    // the property.
    EXPECT_EQ(QStringLiteral("1 1"),
              db().value(QStringLiteral("SELECT CONCAT(ItemNumber, ' ', BuildingID) FROM "
                                        "generalledger WHERE companyid = 8502")));
    // No second year is added and the old period stays active, unlike the closing for all
    // properties.
    EXPECT_EQ((QStringList{QStringLiteral("8611 1")}),
              column(QStringLiteral("SELECT ID, active FROM accperiods WHERE CompanyID = 8502")));
    EXPECT_EQ(QStringLiteral("8611"),
              db().value(QStringLiteral("SELECT current_period FROM companies WHERE ID = 8502")));
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole year end runs again and stands once; refused every
// time, nothing stands and it is not reported as a problem.
TEST_F(CompanyYearEndTest, ARefusedCommitRunsTheWholeYearEndAgain)
{
    using ht::test::ConflictInjection;
    // The case that never commits comes first: it leaves the data as it was, so the next one can
    // close the same year.
    const struct {
        const char* what;
        int refused;
        bool closed;
    } cases[] = {
        {"every commit refused", ConflictInjection::kEvery, false},
        {"the first commit refused", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = snapshot();
        COMPANY books = company(8501, 0);
        bool closed = false;
        {
            // Lives in a block of its own, so it is gone before the snapshot and the checks below.
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            closed = books.CloseYear(COleDateTime(2023, 12, 31, 0, 0, 0), 9004);
            // Each attempt ends in one commit. With the first refused there are two; with all
            // refused there are as many as the retry allows.
            EXPECT_EQ(c.closed ? 2 : ht::kConflictAttempts, conflicts.commits());
        }
        EXPECT_EQ(c.closed, closed);
        EXPECT_EQ(0, problemReports().size());
        if (!c.closed) {
            EXPECT_EQ(before, snapshot());
        }
    }
    // One entry, its lines once, one new year.
    EXPECT_EQ((QStringList{QStringLiteral("11")}),
              column(QStringLiteral("SELECT ItemNumber FROM generalledger WHERE companyid = 8501 AND Memo = 'Year End "
                                    "Reconciliation'")));
    // The same eight lines as a year end that commits at once; lines kept from the lost attempt
    // would make sixteen.
    EXPECT_EQ(8, closingLines(8501).size());
    EXPECT_EQ(QStringLiteral("24"), db().value(QStringLiteral("SELECT COUNT(*) FROM accperiods WHERE CompanyID = 8501 "
                                                              "AND active = 1")));
}

TEST_F(CompanyYearEndTest, AYearEndThatCannotFinishWritesNothing)
{
    // A date that does not exist or is not given fails without a problem report; a refusal by the
    // server is reported once.
    const struct {
        const char* name;
        COleDateTime date;
        const char* trigger;  // a table whose inserts the server refuses
        int reports;
    } cases[] = {
        {"an invalid closing date", COleDateTime(2023, 12, 32, 0, 0, 0), nullptr, 0},
        {"no closing date", ht::nullDate(), nullptr, 0},
        {"the new periods are refused", COleDateTime(2023, 12, 31, 0, 0, 0), "accperiods", 1},
    };
    // The data is not put back between cases. Each has to leave it untouched, or the next would
    // start from a half-closed year.
    for (const auto& c : cases) {
        // Refuses the inserts of the new year's periods, so closing lines written before them
        // would have to go again.
        if (c.trigger)
            db().exec(QStringLiteral("CREATE TRIGGER year_end_refuse BEFORE INSERT ON %1 FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                          .arg(QLatin1String(c.trigger)));
        const QStringList before = snapshot();
        COMPANY books = company(8501, 0);
        const bool closed = books.CloseYear(c.date, 9004);
        const QStringList after = snapshot();
        if (c.trigger)
            db().exec(QStringLiteral("DROP TRIGGER year_end_refuse"));
        EXPECT_FALSE(closed) << c.name;
        EXPECT_EQ(before, after) << c.name;
        EXPECT_EQ(c.reports, problemReports().size()) << c.name;
    }
    // The helper sets a session, so it is taken away again. CloseYear must then return false, even
    // with a valid date.
    COMPANY noSession = company(8501, 0);
    noSession.SetDB(nullptr);
    EXPECT_FALSE(noSession.CloseYear(COleDateTime(2023, 12, 31, 0, 0, 0), 9004));
}

}  // namespace
