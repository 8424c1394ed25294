/*
 * Checks COMPANY against a real MySQL database, going through its list query, row reader, writers
 * and the choice of the current company. SetUp() seeds three companies with their rows, a test
 * calls COMPANY through the shared session, and plain SQL through db() then shows what reached the
 * tables. Tests of refused or failed writes compare snapshot() before and after, and count problem
 * reports to tell a quiet refusal from a failed statement. Triggers force failures in the middle
 * of a write; they live in the schema, so a test drops its trigger before it checks results.
 */
#include "core/accounting/company.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <QSet>
#include <functional>
#include <iterator>

using ht::test::SessionTest;

namespace {

// Makes the list query and the row reader callable from a test, so listed() can run them without
// going through CDBItem::GetItem().
class COMPANY_PROBE : public COMPANY {
public:
    using COMPANY::GetSelectString;
    using COMPANY::MakeFromRow;
};

// The tables whose rows belong to a company, and the properties.
const char* const kCompanyTestTables[] = {"companies", "chartofaccounts", "vendors",   "expenseentry",
                                          "payments",  "invoices",        "buildings", "options"};

class CompanyTest : public SessionTest {
protected:
    // Companies Beta (8101, follows the defaults), Alpha (8102) and Gamma
    // (8103). Beta owns two rows of each owned table, Alpha one (of ledger
    // lines two, as a journal's lines come in pairs); properties
    // 8201 (Beta, follows Beta's defaults), 8202 (Beta, its own accounts) and
    // 8203 (Alpha, follows Alpha's).
    void SetUp() override
    {
        SessionTest::SetUp();
        // Must be on before a test acts, since the tests later count the reports: none after a
        // refusal or a success, one after a failed statement.
        recordProblemReports();
        // The deletes come first because the rows below use fixed IDs. The companies table is
        // emptied completely, not just of the test's IDs, so that list tests can name the exact
        // result.
        QStringList statements{
            QStringLiteral("DELETE FROM companies"),
            QStringLiteral("DELETE FROM buildings WHERE ID IN (8201, 8202, 8203) OR companyid IN (8101, 8102)"),
            QStringLiteral("DELETE FROM options WHERE name LIKE 'company_default_%' OR name = 'AccountingCompany'"),
            QStringLiteral("DELETE FROM accperiods WHERE CompanyID IN (8101, 8102)"),
            QStringLiteral("INSERT INTO companies SET ID = 8101, Name = 'Beta', use_company_defaults = 1, "
                           "prop_custom5 = 55, prop_custom12 = 12, bankid = 7, rent_rec = 9, buildingid = 8201"),
            QStringLiteral("INSERT INTO companies SET ID = 8102, Name = 'Alpha', bankid = 70"),
            QStringLiteral("INSERT INTO companies SET ID = 8103, Name = 'Gamma'"),
            QStringLiteral(
                "INSERT INTO buildings SET ID = 8201, Name = 'B1', companyid = 8101, use_building_defaults = 1, "
                "bankid = 1, prop_custom5 = 1, prop_custom12 = 1, rentrecid = 1"),
            QStringLiteral(
                "INSERT INTO buildings SET ID = 8202, Name = 'B2', companyid = 8101, use_building_defaults = 0, "
                "bankid = 2, prop_custom5 = 2, prop_custom12 = 2, rentrecid = 2"),
            QStringLiteral(
                "INSERT INTO buildings SET ID = 8203, Name = 'B3', companyid = 8102, use_building_defaults = 1, "
                "bankid = 3, prop_custom5 = 3, prop_custom12 = 3, rentrecid = 3"),
        };
        // A second column keeps the rows apart on the tables' unique keys.
        const struct {
            // An owned table and the column that receives 1, 2 and 3 in its three rows.
            const char* table;
            const char* column;
        } owned[] = {{"chartofaccounts", "AccountNumber"},
                     {"vendors", "VendorID"},
                     {"expenseentry", "Amount"},
                     {"payments", "ItemNumber"},
                     {"invoices", "ItemNumber"}};
        // Each owned table is emptied as a whole. Afterwards Beta has the rows numbered 1 and 2
        // and Alpha the row numbered 3, which is where the counts expected from companyRows() come
        // from.
        for (const auto& o : owned) {
            const QString name = QString::fromLatin1(o.table);
            statements << QStringLiteral("DELETE FROM %1").arg(name);
            // Ledger lines need the generated IDs of chart accounts, so this table is only emptied
            // here and filled after the loop, once the chart rows are in the list.
            if (name == QLatin1String("expenseentry"))
                continue;
            statements << QStringLiteral("INSERT INTO %1 (CompanyID, %2) VALUES (8101, 1), (8101, 2), (8102, 3)")
                              .arg(name, QLatin1String(o.column));
        }
        // The ledger lines: a journal of each company on accounts of its chart, Beta's moving 2 from its
        // account 2 to its account 1, Alpha's 3 into and out of its one account.
        statements << QStringLiteral(
            "INSERT INTO expenseentry (CompanyID, ChartID, Amount, RecordType, RecordID, `date`) SELECT CompanyID, ID, "
            "IF(AccountNumber = '2', -2, 2), 4, 1, '2024-03-01' FROM chartofaccounts WHERE CompanyID = 8101 UNION ALL "
            "SELECT CompanyID, ID, amount, 4, 2, '2024-03-01' FROM chartofaccounts, (SELECT 3 AS amount UNION ALL "
            "SELECT -3) AS a WHERE CompanyID = 8102");
        // The order of the list counts: the last statement selects from chartofaccounts and would
        // insert no ledger lines if it ran before the chart rows existed. It gives Beta the
        // amounts 2 and -2 and Alpha 3 and -3, so each journal sums to zero.
        db().execAll(statements);
    }

    QString value(const QString& sql) { return db().value(sql); }

    // Every table a company writer may touch, as its checksum.
    QStringList snapshot()
    {
        // Two strings per table, the row count and the checksum (second column of CHECKSUM TABLE).
        // The checksum covers the whole table, so a change to another company's row shows as well.
        // Tables outside the list, such as accperiods, are not watched.
        QStringList sums;
        for (const char* table : kCompanyTestTables)
            sums << db().value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
                 << db().rows(QStringLiteral("CHECKSUM TABLE ") + QLatin1String(table)).front().value(1);
        return sums;
    }

    // The rows of each owned table that belong to `company`, then its
    // properties, then whether its own row is there.
    std::vector<int> companyRows(int company)
    {
        // The counts keep the order of the table list, so a result such as {2, 2, 2, 2, 2, 2, 1}
        // reads as chart, vendors, ledger, payments, invoices, properties and the company itself.
        std::vector<int> counts;
        for (const char* table :
             {"chartofaccounts", "vendors", "expenseentry", "payments", "invoices", "buildings", "companies"}) {
            // A company's own row is found by its ID; the other tables point to it through
            // CompanyID.
            const QString column = qstrcmp(table, "companies") == 0 ? QStringLiteral("ID")
                                                                    : QStringLiteral("CompanyID");
            // The first arg() call fills the table and column together and the second fills %3
            // with the number, giving for instance "SELECT COUNT(*) FROM vendors WHERE CompanyID =
            // 8101".
            counts.push_back(db().value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                            .arg(QLatin1String(table), column)
                                            .arg(company))
                                 .toInt());
        }
        return counts;
    }

    // Runs the prototype's own select and returns the IDs in the order the rows arrive, so
    // comparing the list checks the sorting as well as the selection.
    QList<int> listed(COMPANY_PROBE& prototype)
    {
        QList<int> ids;
        CResultSet result = session.MakeResultSet(prototype.GetSelectString());
        while (CRow row = result.GetNextRow()) {
            // A new record for each row, so nothing read from an earlier row can carry over.
            COMPANY_PROBE company;
            EXPECT_TRUE(company.MakeFromRow(row));
            ids << company.ID;
        }
        return ids;
    }

    // Sets only the session and the ID and reads nothing. Fields such as current_period keep their
    // constructor values until the test calls GetItem().
    COMPANY company(int id)
    {
        COMPANY c;
        c.SetDB(&session);
        c.PutID(id);
        return c;
    }

    // Sets entry 5 of the session's list permissions, the one the company list obeys in these
    // tests. With `all` at 0 the list is limited to `ids`, and the text "-1" matches no seeded
    // company.
    void permitCompanies(int all, const char* ids)
    {
        session.listPerms[5].all = all;
        session.listPerms[5].ids = QString::fromLatin1(ids);
    }
};

// Three things narrow the list: the permission, the record's own ID and the "id" key. The cases
// fix their rank. An own ID of 8103 is found even with permission "-1", the key 8102 wins over an
// own ID of 8103, and the key 8102 under permission "8101" gives nothing, because the key does not
// lift the permission. In the first case "8103, 8101" comes back as 8101, 8103, since Beta sorts
// before Gamma.
TEST_F(CompanyTest, ListsThePermittedCompaniesByNameOrItsOwnRow)
{
    const struct {
        const char* name;
        int all;
        const char* ids;
        int id;
        const char* restriction;  // the "id" key; none when null
        QList<int> expected;
    } cases[] = {
        {"restricted to two companies", 0, "8103, 8101", 0, nullptr, {8101, 8103}},
        {"a permission row of record 0: every company", 1, "0, 8101", 0, nullptr, {8102, 8101, 8103}},
        {"no company rows: none", 0, "-1", 0, nullptr, {}},
        {"its own row, whatever the permission", 0, "-1", 8103, nullptr, {8103}},
        {"the key id", 1, "0", 0, "8102", {8102}},
        {"the key id before the record's own", 1, "0", 8103, "8102", {8102}},
        {"the key id within the permission", 0, "8101", 0, "8102", {}},
        {"a permission text that is no number lists none", 0, "8101) OR (1=1", 0, nullptr, {}},
    };
    // Session permissions outlive a round, so they are set anew for each case, while the prototype
    // is built fresh and starts without restrictions.
    for (const auto& c : cases) {
        permitCompanies(c.all, c.ids);
        COMPANY_PROBE prototype;
        prototype.SetDB(&session);
        prototype.PutID(c.id);
        if (c.restriction)
            prototype.restrictions[QStringLiteral("id")] = QString::fromLatin1(c.restriction);
        EXPECT_EQ(c.expected, listed(prototype)) << c.name;
    }
    // Holds for the text that is no number too: it must end in an empty list, not in a statement
    // the database rejects.
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(CompanyTest, ReadsARowWithTheStartOfItsActiveYear)
{
    // The periods are laid out so that a wrong pick shows. The expected start is 2024-02-01,
    // although Beta's March row is inserted first, its inactive period of 2023 starts earlier, and
    // Alpha's active one of 2020 earlier still. The doubled quote in O''Neil stores a single one.
    db().execAll({
        QStringLiteral("UPDATE companies SET LegalName = 'Beta O''Neil Ltd', address = '1 Main', city = 'Ottawa', "
                       "postal = 'K1A 0B1', province = 9, email = 'b@x.ca', fax = '555-1', phone = '555-2', "
                       "website = 'b.ca', country = 2, business_number = 'BN 1', current_period = 31 WHERE ID = 8101"),
        QStringLiteral("INSERT INTO accperiods (CompanyID, Start, End, PeriodNo, active) VALUES "
                       "(8101, '2024-03-01', '2024-03-31', 1, 1), (8101, '2024-02-01', '2024-02-29', 0, 1), "
                       "(8101, '2023-01-01', '2023-01-31', 0, 0), (8102, '2020-01-01', '2020-01-31', 0, 1)"),
    });
    COMPANY beta = company(8101);
    ASSERT_TRUE(CDBItem::GetItem(&beta));
    EXPECT_EQ((QStringList{QStringLiteral("Beta"), QStringLiteral("Beta O'Neil Ltd"), QStringLiteral("1 Main"),
                           QStringLiteral("Ottawa"), QStringLiteral("K1A 0B1"), QStringLiteral("b@x.ca"),
                           QStringLiteral("555-1"), QStringLiteral("555-2"), QStringLiteral("b.ca"),
                           QStringLiteral("BN 1")}),
              (QStringList{beta.name, beta.legalname, beta.address, beta.city, beta.postal, beta.email, beta.fax,
                           beta.phone, beta.website, beta.business_number}));
    EXPECT_EQ((std::vector<int>{9, 2, 31, 8201}),
              (std::vector<int>{beta.province, beta.country, beta.current_period, beta.buildingid}));
    EXPECT_EQ(COleDateTime(2024, 2, 1, 0, 0, 0), beta.year_start);
    // Reading the row does not fill the account map; that takes a separate LoadAccounts().
    EXPECT_TRUE(beta.accounts.empty());

    // Without active periods there is no year start.
    COMPANY gamma = company(8103);
    ASSERT_TRUE(CDBItem::GetItem(&gamma));
    EXPECT_EQ(QStringLiteral("Gamma"), gamma.name);
    // A record read from a company without active periods ends with an invalid date, not with the
    // current time that a fresh record starts from.
    EXPECT_EQ(COleDateTime::invalid, gamma.year_start.GetStatus());

    // Taken before the constructor runs, so the new record's start can be checked as lying between
    // two clock readings instead of against an exact time.
    const COleDateTime before = COleDateTime::GetCurrentTime();
    COMPANY fresh;
    EXPECT_EQ(QStringLiteral("Companies"), fresh.table);
    EXPECT_EQ(1, fresh.country);
    EXPECT_EQ(150, fresh.column_widths[0]);
    EXPECT_TRUE(fresh.year_start >= before && fresh.year_start <= COleDateTime::GetCurrentTime());
}

// Compares the whole row before and after WriteData() and expects the set of changed columns to
// match exactly, so a column written by mistake fails the test just as a forgotten one does.
TEST_F(CompanyTest, SavesExactlyItsOwnColumns)
{
    db().exec(
        QStringLiteral("UPDATE companies SET logo = X'00FF', LegalName = 'old', address = 'old', city = 'old', "
                       "postal = 'old', province = 1, email = 'old', fax = 'old', phone = 'old', website = 'old', "
                       "country = 1, business_number = 'old', current_period = 1 WHERE ID = 8101"));
    // Ordered by position so that the name at index i belongs to the value at index i of SELECT *.
    const QString columnsSql = QStringLiteral(
        "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
        "'companies' ORDER BY ORDINAL_POSITION");
    QStringList columns;
    for (const QStringList& row : db().rows(columnsSql))
        columns << row.front();
    // Read twice, before and after the save. The logo was given a value first, so a save that
    // cleared it would show as a change.
    const auto row = [&] { return db().rows(QStringLiteral("SELECT * FROM companies WHERE ID = 8101")).front(); };
    const QStringList before = row();

    COMPANY beta = company(8101);
    ASSERT_TRUE(CDBItem::GetItem(&beta));
    beta.name = QStringLiteral("Beta Renamed");
    // Each text differs from the 'old' stored above; a column written with its former value would
    // not show up as changed.
    for (QString* text : {&beta.legalname, &beta.address, &beta.city, &beta.postal, &beta.email, &beta.fax, &beta.phone,
                          &beta.website, &beta.business_number})
        *text = QStringLiteral("new");
    beta.province = 2;
    beta.country = 3;
    beta.current_period = 4;
    // Changed in memory but missing from the expected set: saving must leave the stored 8201
    // alone.
    beta.buildingid = 99;
    // With bankid as the only key, bankid goes from 7 to 99, while prop_custom5 goes from 55 to 0
    // and prop_custom12 from 12 to 0 for lack of a key. rent_rec has no key either and keeps its
    // 9.
    beta.accounts[QStringLiteral("bankid")] = 99;
    ASSERT_TRUE(beta.WriteData());

    const QStringList after = row();
    QSet<QString> changed;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (before.value(i) != after.value(i))
            changed.insert(columns.at(i).toLower());
    // Lower-case names, because the column names were folded to lower case when the differences
    // were collected.
    EXPECT_EQ((QSet<QString>{QStringLiteral("name"), QStringLiteral("legalname"), QStringLiteral("address"),
                             QStringLiteral("city"), QStringLiteral("postal"), QStringLiteral("province"),
                             QStringLiteral("email"), QStringLiteral("fax"), QStringLiteral("phone"),
                             QStringLiteral("website"), QStringLiteral("country"), QStringLiteral("business_number"),
                             QStringLiteral("current_period"),
                             // The default accounts of the map, written after the row (cam and
                             // prop_custom12 not in it: 0).
                             QStringLiteral("bankid"), QStringLiteral("prop_custom5"),
                             QStringLiteral("prop_custom12")}),
              changed);
}

TEST_F(CompanyTest, WritesItsColumns)
{
    COMPANY prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

// Records are handed around by value, as GetCurrent() returns one, so a field missed in copying
// would be lost without any error. The year start and the account map are checked beside ordinary
// fields for that reason.
TEST_F(CompanyTest, CopiesTheYearStartAndTheAccounts)
{
    COMPANY from;
    from.PutID(8101);
    from.city = QStringLiteral("Ottawa");
    from.year_start = COleDateTime(2024, 2, 1, 0, 0, 0);
    from.accounts = {{QStringLiteral("cam"), 5}, {QStringLiteral("bankid"), 7}};
    const COMPANY to(from);
    EXPECT_EQ(8101, to.ID);
    EXPECT_EQ(QStringLiteral("Ottawa"), to.city);
    EXPECT_EQ(from.year_start, to.year_start);
    EXPECT_EQ(from.accounts, to.accounts);
}

TEST_F(CompanyTest, DeleteRemovesExactlyTheCompanysRows)
{
    // Alpha's counts are taken before the delete, so the later comparison shows that a neighbour's
    // rows stay.
    const std::vector<int> alpha = companyRows(8102);
    // Stops the test if the seeding failed; otherwise the zeros expected after the delete would
    // prove nothing.
    ASSERT_EQ((std::vector<int>{2, 2, 2, 2, 2, 2, 1}), companyRows(8101));

    COMPANY beta = company(8101);
    EXPECT_TRUE(beta.Delete());

    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 0}), companyRows(8101));
    EXPECT_EQ(alpha, companyRows(8102));
    // Properties outlive their company: both rows are still there, detached with companyid 0.
    EXPECT_EQ(QStringLiteral("2"),
              value(QStringLiteral("SELECT COUNT(*) FROM buildings WHERE ID IN (8201, 8202) "
                                   "AND companyid = 0")));
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(CompanyTest, DeleteThatFailsMidwayLeavesEverything)
{
    // The ledger lines, accounts and vendors are gone by the time payments refuse.
    db().exec(QStringLiteral("CREATE TRIGGER company_keep_payments BEFORE DELETE ON payments FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'"));
    // Taken with the trigger already in place and before Delete(), so it must match exactly once
    // the rows deleted so far have been rolled back.
    const QStringList before = snapshot();
    COMPANY beta = company(8101);
    const bool deleted = beta.Delete();
    // Dropped before the checks. Left in the schema, it would also refuse the DELETE FROM payments
    // in the next SetUp().
    db().exec(QStringLiteral("DROP TRIGGER company_keep_payments"));

    EXPECT_FALSE(deleted);
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(1, problemReports().size());
}

// Each writer must return false and change neither the tables nor the session's options when it
// has no session, or an ID of 0 or -1.
TEST_F(CompanyTest, WritersWithoutSessionOrRowRunNothing)
{
    const std::function<bool(COMPANY&)> writers[] = {
        [](COMPANY& c) { return c.Delete(); },
        [](COMPANY& c) { return c.SetPeriod(3); },
        [](COMPANY& c) { return c.SetLogo(QByteArray("x")); },
        [](COMPANY& c) { return c.SetLogo(QByteArray()); },
        [](COMPANY& c) { return c.SetCurrentCompany(); },
        [](COMPANY& c) { return c.SetUseDefaults(true); },
        [](COMPANY& c) {
            return c.CopyDefaults({{QStringLiteral("bankid"), QStringLiteral("bank")}}, {});
        },
        [](COMPANY& c) { return c.SaveAccounts(); },
    };
    // Gives CopyDefaults() a default it could copy, so its false comes from the missing session or
    // row and not from a lack of data.
    db().exec(QStringLiteral("INSERT INTO options (name, value) VALUES ('company_default_bank', '5')"));
    const QStringList before = snapshot();
    const QHash<QString, QString> options = session.options;
    // 8102 is a real company and loses its session below; 0 and -1 keep the session but name no
    // company.
    for (int id : {8102, 0, -1}) {
        for (size_t i = 0; i < std::size(writers); ++i) {
            COMPANY c = company(id);
            // A valid account column, so SaveAccounts() cannot be refusing because of the map's
            // keys.
            c.accounts[QStringLiteral("bankid")] = 5;
            if (id == 8102)
                c.SetDB(nullptr);
            EXPECT_FALSE(writers[i](c)) << "writer " << i << ", ID " << id;
        }
    }
    COMPANY alpha = company(8102);
    // A negative period is refused even with a session and a row. Zero is the lowest one accepted,
    // as the next test shows.
    EXPECT_FALSE(alpha.SetPeriod(-1));
    EXPECT_EQ(before, snapshot());
    // SetCurrentCompany() also writes to the session's map, which the table snapshot cannot see.
    EXPECT_EQ(options, session.options);
}

TEST_F(CompanyTest, SetsItsPeriodAndFollowsTheDefaults)
{
    COMPANY alpha = company(8102);
    EXPECT_TRUE(alpha.SetPeriod(12));
    EXPECT_TRUE(alpha.SetUseDefaults(true));
    EXPECT_EQ((QStringList{QStringLiteral("12"), QStringLiteral("1")}),
              db().rows(QStringLiteral("SELECT current_period, use_company_defaults FROM companies WHERE ID = 8102"))
                  .front());
    // Cleared, the company goes back to its own accounts.
    EXPECT_TRUE(alpha.SetUseDefaults(false));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT use_company_defaults FROM companies WHERE ID = 8102")));
    // SetPeriod() stored 12 in the row but does not touch the object, which was never loaded and
    // still holds 0. A caller who needs the new value has to read the record again.
    EXPECT_EQ(0, alpha.current_period) << "the record keeps its own";
    EXPECT_TRUE(alpha.SetPeriod(0));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT current_period FROM companies WHERE ID = 8102")));
}

// Passes bytes that text handling would damage: zero bytes, quotes, backslashes, sequences that
// are no UTF-8, and each of the 256 values once.
TEST_F(CompanyTest, StoresTheLogoBytesAsTheyAre)
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(char(b));
    // The lengths are given because a QByteArray built from a bare literal stops at its first zero
    // byte; the first case would end after 8 of its 16 bytes. The second holds a backslash
    // followed by the digit 0, which are two characters and not a zero byte.
    const QByteArray cases[] = {
        QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        QByteArray("it's \"quoted\" \\ and \\0", 22),
        QByteArray("\xc3\x28\xff\xfe\xed\xa0\x80", 7),  // no UTF-8
        QByteArray(1, '\0'),
        everyByte,
    };
    COMPANY beta = company(8101);
    for (const QByteArray& logo : cases) {
        ASSERT_TRUE(beta.SetLogo(logo));
        // Compared as hex so that no character conversion touches the bytes. MySQL's HEX() writes
        // capitals and toHex() small letters, hence toUpper(); a single zero byte reads "00" on
        // both sides.
        EXPECT_EQ(QString::fromLatin1(logo.toHex().toUpper()),
                  value(QStringLiteral("SELECT HEX(logo) FROM companies WHERE ID = 8101")));
    }
    // An empty array clears the logo to NULL instead of storing a value of length zero.
    EXPECT_TRUE(beta.SetLogo(QByteArray()));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT logo IS NULL FROM companies WHERE ID = 8101")));
    // Counts over the whole table, so a logo written to another company's row would show here.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM companies WHERE logo IS NOT NULL")));
}

// Starts with two rows for the database user and one for somebody else. The user's two must become
// one holding 8103, and the other row must stay. The user is the part of SYSTEM_USER() before the
// @, so the queries show it as 'mine' and the expected rows do not depend on the login.
TEST_F(CompanyTest, SetCurrentCompanyLeavesOneRowForTheUser)
{
    db().exec(QStringLiteral("INSERT INTO options (name, value, user) VALUES "
                             "('AccountingCompany', '8101', SUBSTRING_INDEX(SYSTEM_USER(),'@',1)), "
                             "('AccountingCompany', '8102', SUBSTRING_INDEX(SYSTEM_USER(),'@',1)), "
                             "('AccountingCompany', '8101', 'someone else')"));
    COMPANY gamma = company(8103);
    EXPECT_TRUE(gamma.SetCurrentCompany());
    EXPECT_EQ((std::vector<QStringList>{{QStringLiteral("8101"), QStringLiteral("someone else")},
                                        {QStringLiteral("8103"), QStringLiteral("mine")}}),
              db().rows(QStringLiteral("SELECT value, IF(user = SUBSTRING_INDEX(SYSTEM_USER(),'@',1), 'mine', user) "
                                       "FROM options WHERE name = 'AccountingCompany' ORDER BY value")));
    EXPECT_EQ(QStringLiteral("8103"), session.options.value(QStringLiteral("AccountingCompany")));

    // GetCurrent() already sees the new choice, without the options being loaded into the session
    // again.
    const COMPANY current = COMPANY::GetCurrent(&session);
    EXPECT_EQ(8103, current.ID);
    EXPECT_EQ(QStringLiteral("Gamma"), current.name);
}

// Inside a caller's transaction that fails later, the session keeps its choice.
TEST_F(CompanyTest, SetCurrentCompanyInAFailedTransactionKeepsTheSessionsChoice)
{
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("8101");
    COMPANY gamma = company(8103);
    {
        // The inner block closes the failed scope before the checks below, which must see the
        // state after the rollback.
        ht::TransactionScope scope(session);
        // The call itself succeeds, as its own statements do. Its effect on the session must still
        // depend on the outer transaction, or session and table would disagree after the rollback.
        EXPECT_TRUE(gamma.SetCurrentCompany());
        scope.fail();
    }
    EXPECT_EQ(QStringLiteral("8101"), session.options.value(QStringLiteral("AccountingCompany")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM options WHERE name = "
                                                        "'AccountingCompany' AND value = '8103'")));
}

TEST_F(CompanyTest, SetCurrentCompanyThatFailsKeepsTheOldChoice)
{
    // Table and session start with the same choice, so the checks at the end can show that neither
    // moved.
    db().exec(QStringLiteral("INSERT INTO options (name, value, user) VALUES "
                             "('AccountingCompany', '8101', SUBSTRING_INDEX(SYSTEM_USER(),'@',1))"));
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("8101");
    // The delete runs; the insert is refused.
    db().exec(QStringLiteral("CREATE TRIGGER company_refuse_choice BEFORE INSERT ON options FOR EACH ROW "
                             "IF NEW.name = 'AccountingCompany' THEN SIGNAL SQLSTATE '45000'; END IF"));
    COMPANY gamma = company(8103);
    const bool set = gamma.SetCurrentCompany();
    // Dropped before the checks, since it would refuse this option in other tests that insert it.
    db().exec(QStringLiteral("DROP TRIGGER company_refuse_choice"));

    EXPECT_FALSE(set);
    // GROUP_CONCAT joins the values of all matching rows, so "8101" proves both that the old row
    // is back and that it is alone; an extra new row would give a longer text.
    EXPECT_EQ(QStringLiteral("8101"),
              value(QStringLiteral("SELECT GROUP_CONCAT(value) FROM options WHERE name = "
                                   "'AccountingCompany'")));
    EXPECT_EQ(QStringLiteral("8101"), session.options.value(QStringLiteral("AccountingCompany")));
    EXPECT_EQ(1, problemReports().size());
}

// A company already chosen is returned even when the user may list none, as the first case shows.
// Without a choice the first permitted company by name is taken: "8103, 8101" yields 8101, because
// Beta sorts before Gamma.
TEST_F(CompanyTest, CurrentCompanyOrTheFirstTheUserMayList)
{
    const struct {
        const char* name;
        const char* setting;
        const char* permitted;
        int expectedId;
        const char* expectedName;
    } cases[] = {
        {"chosen", "8102", "-1", 8102, "Alpha"},
        {"never chose: the first by name he may list", "-1", "8103, 8101", 8101, "Beta"},
        {"no setting at all", "", "8103", 8103, "Gamma"},
        {"never chose, may list none: empty", "-1", "-1", 0, ""},
    };
    for (const auto& c : cases) {
        // Only the session's map is set and no options row is written, so GetCurrent() has to take
        // the choice from the session.
        session.options[QStringLiteral("AccountingCompany")] = QString::fromLatin1(c.setting);
        permitCompanies(0, c.permitted);
        const COMPANY current = COMPANY::GetCurrent(&session);
        EXPECT_EQ(c.expectedId, current.ID) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.expectedName), current.name) << c.name;
        // The session is attached in the empty result too, so a caller can tell "no company" from
        // "no session" by the null checked below.
        EXPECT_EQ(&session, current.db) << c.name;
    }
    const COMPANY none = COMPANY::GetCurrent(nullptr);
    EXPECT_EQ(0, none.ID);
    EXPECT_EQ(nullptr, none.db);
}

// In the map the column prop_custom5 goes by the key "cam". Loading and saving both translate the
// name, so callers never find prop_custom5 among the keys.
TEST_F(CompanyTest, LoadsAndSavesTheDefaultAccountsWithTheCamAccount)
{
    COMPANY beta = company(8101);
    ASSERT_TRUE(beta.LoadAccounts());
    // Checked before the lookups below, because operator[] on a std::map inserts a missing key and
    // would change the size. The number has to follow when account columns are added or removed.
    EXPECT_EQ(59u, beta.accounts.size());
    // Uses count() for the same reason: a lookup with operator[] would create the very key that
    // must be absent.
    EXPECT_EQ(0u, beta.accounts.count(QStringLiteral("prop_custom5")));
    EXPECT_EQ(55, beta.accounts[QStringLiteral("cam")]);
    EXPECT_EQ(7, beta.accounts[QStringLiteral("bankid")]);
    EXPECT_EQ(8201, beta.accounts[QStringLiteral("buildingid")]);
    EXPECT_EQ(1, beta.accounts[QStringLiteral("use_company_defaults")]);

    beta.accounts[QStringLiteral("cam")] = 66;
    beta.accounts[QStringLiteral("rent_rec")] = 301;
    // A missing prop_custom12 is saved as 0, not left at the stored 12.
    beta.accounts.erase(QStringLiteral("prop_custom12"));
    ASSERT_TRUE(beta.SaveAccounts());
    EXPECT_EQ(0u, beta.accounts.count(QStringLiteral("prop_custom5")));
    EXPECT_EQ(66, beta.accounts[QStringLiteral("cam")]);
    // Saving puts the missing key back with 0. at() throws when there is no key, whereas
    // operator[] would insert a 0 itself and hide the difference.
    EXPECT_EQ(0, beta.accounts.at(QStringLiteral("prop_custom12")));

    // Shared by both queries; the last column is added separately because it is rent_rec in
    // companies and rentrecid in buildings. Property 8201 goes from 1, 1, 1, 1 to 66, 0, 7, 301.
    // 8202 is Beta's but does not follow the defaults, and 8203 follows those of Alpha.
    const QString columns = QStringLiteral("prop_custom5, prop_custom12, bankid, ");
    EXPECT_EQ((QStringList{QStringLiteral("66"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("301")}),
              db().rows(QStringLiteral("SELECT ") + columns + QStringLiteral("rent_rec FROM companies WHERE ID = 8101"))
                  .front());
    // Properties: Beta's that follow its defaults take them; the others keep theirs.
    EXPECT_EQ((std::vector<QStringList>{
                  {QStringLiteral("8201"), QStringLiteral("66"), QStringLiteral("0"), QStringLiteral("7"),
                   QStringLiteral("301")},
                  {QStringLiteral("8202"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"),
                   QStringLiteral("2")},
                  {QStringLiteral("8203"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3"),
                   QStringLiteral("3")},
              }),
              db().rows(QStringLiteral("SELECT ID, ") + columns
                        + QStringLiteral("rentrecid FROM buildings WHERE ID IN (8201, 8202, 8203) ORDER BY ID")));
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(CompanyTest, SaveAccountsRefusesWhatIsNoAccountColumn)
{
    // Some of these are real columns that are no accounts, such as Name and logo. "BankID" shows
    // that keys are matched by exact case, although MySQL itself ignores case in column names.
    const char* const keys[] = {"Name", "bankid = 0, Name", "logo", "prop_custom29", "BankID", "b.bankid", ""};
    const QStringList before = snapshot();
    for (const char* key : keys) {
        COMPANY beta = company(8101);
        // A valid key stands beside the bad one: a single bad key refuses the whole map, and the
        // snapshot shows that cam was not written either.
        beta.accounts = {{QStringLiteral("cam"), 1}, {QString::fromLatin1(key), 1}};
        const std::map<QString, int> map = beta.accounts;
        EXPECT_FALSE(beta.SaveAccounts()) << key;
        // The map must also come back as it was, with "cam" still under that name.
        EXPECT_EQ(map, beta.accounts) << key;
    }
    EXPECT_EQ(before, snapshot());
    // A refused key is answered with false before any statement can fail, so there is nothing to
    // report.
    EXPECT_TRUE(problemReports().isEmpty());
}

// The maps lead from a column to the end of an option name: bankid with "bank" reads
// company_default_bank, which is 41. The first map is for properties and the second for companies.
// The quote in "it's" checks that option names are escaped.
TEST_F(CompanyTest, CopyDefaultsIntoTheCompaniesAndPropertiesThatFollowThem)
{
    db().exec(QStringLiteral("INSERT INTO options (name, value) VALUES ('company_default_bank', '41'), "
                             "('company_default_it''s', '42')"));
    // Called on Gamma, which does not follow the defaults and so keeps its 0. Beta does follow
    // them and gets 41 and 42. Property 8201 takes them through Beta, but 8203 keeps its 3: it
    // follows Alpha, and Alpha does not follow the defaults.
    COMPANY gamma = company(8103);
    EXPECT_TRUE(gamma.CopyDefaults(
        {{QStringLiteral("bankid"), QStringLiteral("bank")}, {QStringLiteral("prop_custom5"), QStringLiteral("it's")}},
        {{QStringLiteral("bankid"), QStringLiteral("bank")}, {QStringLiteral("apid"), QStringLiteral("it's")}}));

    EXPECT_EQ((std::vector<QStringList>{{QStringLiteral("8101"), QStringLiteral("41"), QStringLiteral("42")},
                                        {QStringLiteral("8102"), QStringLiteral("70"), QStringLiteral("0")},
                                        {QStringLiteral("8103"), QStringLiteral("0"), QStringLiteral("0")}}),
              db().rows(QStringLiteral("SELECT ID, bankid, apid FROM companies ORDER BY ID")));
    EXPECT_EQ((std::vector<QStringList>{{QStringLiteral("8201"), QStringLiteral("41"), QStringLiteral("42")},
                                        {QStringLiteral("8202"), QStringLiteral("2"), QStringLiteral("2")},
                                        {QStringLiteral("8203"), QStringLiteral("3"), QStringLiteral("3")}}),
              db().rows(QStringLiteral(
                  "SELECT ID, bankid, prop_custom5 FROM buildings WHERE ID IN (8201, 8202, 8203) ORDER BY ID")));
    EXPECT_TRUE(problemReports().isEmpty());
}

// A column has to be valid for its own table: apid passes for companies but not for properties,
// and rentrecid exists only on the property side. The other map of each case is good, so the
// snapshot also shows that the valid half was not written alone.
TEST_F(CompanyTest, CopyDefaultsRefusesWhatIsNoAccountColumn)
{
    db().exec(QStringLiteral("INSERT INTO options (name, value) VALUES ('company_default_bank', '41')"));
    const std::map<QString, QString> good{{QStringLiteral("bankid"), QStringLiteral("bank")}};
    const struct {
        const char* name;
        std::map<QString, QString> properties;
        std::map<QString, QString> companies;
    } cases[] = {
        {"a company column that is none", good, {{QStringLiteral("Name"), QStringLiteral("bank")}}},
        {"a company's column named for properties", {{QStringLiteral("apid"), QStringLiteral("bank")}}, good},
        {"a property's column named for companies", good, {{QStringLiteral("rentrecid"), QStringLiteral("bank")}}},
        {"an assignment smuggled in", good, {{QStringLiteral("bankid = 1, name"), QStringLiteral("bank")}}},
        {"a qualified name", {{QStringLiteral("c.bankid"), QStringLiteral("bank")}}, good},
    };
    const QStringList before = snapshot();
    for (const auto& c : cases) {
        COMPANY gamma = company(8103);
        EXPECT_FALSE(gamma.CopyDefaults(c.properties, c.companies)) << c.name;
    }
    EXPECT_EQ(before, snapshot());
    EXPECT_TRUE(problemReports().isEmpty());
}

// Makes the updates of one table fail and expects false, unchanged tables and a single report,
// whether the writer touches one table or two.
TEST_F(CompanyTest, WritersReportAFailedStatementAndLeaveNothingHalfDone)
{
    db().exec(QStringLiteral("INSERT INTO options (name, value) VALUES ('company_default_bank', '41')"));
    const struct {
        const char* name;
        const char* refusedTable;  // every update of it fails
        std::function<bool(COMPANY&)> write;
    } cases[] = {
        {"set period", "companies", [](COMPANY& c) { return c.SetPeriod(4); }},
        {"set logo", "companies", [](COMPANY& c) { return c.SetLogo(QByteArray("logo")); }},
        {"use defaults", "companies", [](COMPANY& c) { return c.SetUseDefaults(true); }},
        // The company's row is written before its properties refuse.
        {"save accounts", "buildings",
         [](COMPANY& c) {
             // Without the rollback this 99 would remain in the company's row after its properties
             // were refused.
             c.accounts[QStringLiteral("bankid")] = 99;
             return c.SaveAccounts();
         }},
        {"copy defaults", "buildings",
         [](COMPANY& c) {
             return c.CopyDefaults({{QStringLiteral("bankid"), QStringLiteral("bank")}},
                                   {{QStringLiteral("bankid"), QStringLiteral("bank")}});
         }},
    };
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.refusedTable);
        // A BEFORE UPDATE trigger fires for a matched row even if the new values equal the old
        // ones, so SetUseDefaults(true) is refused although Beta's flag is already 1.
        db().exec(QStringLiteral("CREATE TRIGGER company_refuse_update BEFORE UPDATE ON %1 FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                      .arg(table));
        const QStringList before = snapshot();
        COMPANY beta = company(8101);
        const bool written = c.write(beta);
        const QStringList after = snapshot();
        // Must go before the next round creates a trigger of the same name. It comes after the
        // second snapshot and before the checks, so a failed check cannot leave it behind.
        db().exec(QStringLiteral("DROP TRIGGER company_refuse_update"));

        EXPECT_FALSE(written) << c.name;
        EXPECT_EQ(before, after) << c.name;
        // One report for each case, not a running total over the five.
        EXPECT_EQ(1, problemReports().size()) << c.name;
    }
}

}  // namespace
