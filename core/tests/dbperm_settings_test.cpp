/*
 * Runs a session against a MySQL test server and checks what a connect loads into it: list
 * permissions, function rights and options. A test writes rows with the add helpers, calls
 * reconnect() because the loads belong to connecting, and then reads the session's public members.
 * Tests that need no rows read the session just as SetUp() left it. Two connections are in play,
 * the fixture's db() for preparing tables and the session's own for loading, so a table can vanish
 * between two loads.
 */
#include "core/db/dbperm.h"
#include "tests/support/session_test.h"

#include <QCoreApplication>
#include <set>

using ht::test::AdminConnection;
using ht::test::SessionTest;
using ht::test::TestServer;

namespace {

// Options that a session holds when the options table has no rows. NoOptionRowsGiveTheDefaults
// compares the whole key set with this list, so a default added to or removed from the session
// must be changed here too. AccountingCompany and version are left out because they are looked up
// rather than defaulted; that test appends them.
const QStringList kDefaultNames = {
    QStringLiteral("GlobalAccounting"),    QStringLiteral("LMR_Label"),
    QStringLiteral("eviction_grace_days"), QStringLiteral("n1_note"),
    QStringLiteral("n1_bottom_note"),      QStringLiteral("cheque_style_name"),
    QStringLiteral("hide_buildings"),      QStringLiteral("default_tenant_pay_type"),
    QStringLiteral("purchase_order"),      QStringLiteral("sales_invoice"),
    QStringLiteral("direct_lmr"),          QStringLiteral("invoice_template"),
    QStringLiteral("unit_order"),          QStringLiteral("cheque_signature"),
    QStringLiteral("aso_on_cheque"),       QStringLiteral("cheque_gray_box"),
    QStringLiteral("work_order_report"),   QStringLiteral("cheque_address"),
    QStringLiteral("cheque_amount_top"),   QStringLiteral("cheque_amount_left"),
    QStringLiteral("warn_on_zero_rent"),   QStringLiteral("bank_company_specific"),
};

// The suite's own ListPerms, Permissions and options tables, empty for each test.
class DbpermSettingsTest : public SessionTest {
protected:
    // The tables are dropped before they are created, so rows or missing tables from the test
    // before cannot leak in. Both steps precede SessionTest::SetUp(), since some tests read the
    // loaded session without a reconnect() and need it to have seen empty tables.
    void SetUp() override
    {
        for (const char* table : {"ListPerms", "Permissions", "options"})
            db().exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
        createSessionTables();
        SessionTest::SetUp();
        // Feeds problemReports(), which the tests with a dropped table count.
        recordProblemReports();
    }

    // Connects again from scratch, so that every load runs.
    void reconnect()
    {
        // ASSERT_EQ leaves only this helper, not the test that called it: after a failed connect
        // the test body still goes on, with the failure recorded.
        session.EndSession();
        ASSERT_EQ(0, connectAsAdmin(session));
    }

    // Rows must carry this name to count for the session, which logs in as the same user.
    static QString admin() { return TestServer::get().user; }

    // Puts the user name into the statement as it is, so a name with a quote must be passed with
    // the quote already doubled. Record 0 stands for all records of the table.
    void addListPerm(const QString& user, int table, int record)
    {
        db().exec(QStringLiteral("INSERT INTO ListPerms (UserName, TableID, RecordID) VALUES ('%1', %2, %3)")
                      .arg(user)
                      .arg(table)
                      .arg(record));
    }
    // Like addListPerm(), expects a user name that is already escaped.
    void addRight(const QString& user, int function)
    {
        db().exec(
            QStringLiteral("INSERT INTO Permissions (UserName, FunctionID) VALUES ('%1', %2)").arg(user).arg(function));
    }
    // Unlike the two helpers above, escapes its arguments itself, so callers pass plain text; a
    // name doubled beforehand would be stored with two quotes. Without a user the column gets an
    // empty string, not NULL.
    void addOption(const QString& name, const QString& value, const QString& user = QString())
    {
        auto quoted = [](QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); };
        // One arg() call with three strings replaces all places in a single pass, so a value that
        // contains %1 or %2 is stored unchanged.
        db().exec(QStringLiteral("INSERT INTO options (name, value, user) VALUES ('%1', '%2', '%3')")
                      .arg(quoted(name), quoted(value), quoted(user)));
    }

    // Turns the rights array into the set of indexes that hold 1, which is easier to compare. Any
    // value other than 0 or 1 fails the test at that index but does not stop the collection.
    std::set<int> grantedRights(const DBPERM& s)
    {
        std::set<int> out;
        for (size_t i = 0; i < s.rights.size(); ++i)
            if (s.rights[i] == 1)
                out.insert(int(i));
            else
                EXPECT_EQ(0, s.rights[i]) << i;
        return out;
    }
};

// Record 0 sets the flag and also stays in the id text, so table 0 gives all = 1 together with "0,
// 5, 9". A table without rows for this user gets the text "-1", not an empty one.
TEST_F(DbpermSettingsTest, ListPermissionsByTable)
{
    addListPerm(admin(), 0, 0);
    addListPerm(admin(), 0, 5);
    addListPerm(admin(), 0, 9);
    addListPerm(admin(), 4, 12);
    addListPerm(admin(), 6, 1);                         // building groups: not a list of the session
    addListPerm(QStringLiteral("someone_else"), 1, 3);  // another user's
    reconnect();

    EXPECT_EQ(1, session.listPerms[0].all);
    EXPECT_EQ(QStringLiteral("0, 5, 9"), session.listPerms[0].ids);
    EXPECT_EQ(0, session.listPerms[4].all);
    EXPECT_EQ(QStringLiteral("12"), session.listPerms[4].ids);
    // Table 1 does have a row, but for someone else, so "-1" there also shows that rows are
    // filtered by user.
    for (int table : {1, 2, 3, 5}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(0, session.listPerms[table].all);
        EXPECT_EQ(QStringLiteral("-1"), session.listPerms[table].ids);
    }

    // Reloaded on demand.
    db().exec(QStringLiteral("DELETE FROM ListPerms"));
    addListPerm(admin(), 1, 7);
    // Table 0 had both the flag and three ids, and now has no rows. It must fall back to 0 and
    // "-1", so the reload has to reset every entry and not just those it finds rows for.
    session.RecreateListperms();
    EXPECT_EQ(QStringLiteral("-1"), session.listPerms[0].ids);
    EXPECT_EQ(0, session.listPerms[0].all);
    EXPECT_EQ(QStringLiteral("7"), session.listPerms[1].ids);
    EXPECT_EQ(0, session.listPerms[1].all);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Uses the session from SetUp(), which connected while ListPerms was empty.
TEST_F(DbpermSettingsTest, NoListPermissionRowsAllowNothing)
{
    for (const LISTACCESS& entry : session.listPerms) {
        EXPECT_EQ(0, entry.all);
        EXPECT_EQ(QStringLiteral("-1"), entry.ids);
    }
}

// Tells a failed query from an empty one: no rows give "-1", while a failure leaves the id text
// empty. Access is withdrawn in both cases.
TEST_F(DbpermSettingsTest, ListPermissionsWithoutTableStayEmpty)
{
    // Sets the flag first, so that the zeros checked after the drop prove a reset and not just a
    // value that was never set.
    addListPerm(admin(), 0, 0);
    session.RecreateListperms();
    EXPECT_EQ(1, session.listPerms[0].all);
    session.PerformQuery(QStringLiteral("DROP TABLE ListPerms"), nullptr, 1);
    session.RecreateListperms();
    for (const LISTACCESS& entry : session.listPerms) {
        EXPECT_EQ(0, entry.all);
        EXPECT_TRUE(entry.ids.isEmpty());
    }
    // The failing statement was reported like any other.
    const QStringList reported = problemReports();
    // Has to stop the test on a mismatch, because the next line indexes the list.
    ASSERT_EQ(1, reported.size());
    EXPECT_TRUE(reported[0].startsWith(QStringLiteral("SELECT RecordID, TableID FROM ListPerms WHERE UserName = '")));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbpermSettingsTest, RightsFromPermissions)
{
    struct Case {
        std::vector<int> rows;
        std::set<int> granted;
    };
    // What rows 38 and 72 together must grant: those two, 71, and 40 to 68, which makes 32 rights.
    // 39, 69 and 70 lie in the gaps and are granted only by rows of their own, as a later case
    // shows.
    std::set<int> managed = {38, 71, 72};
    for (int i = 40; i <= 68; ++i)
        managed.insert(i);
    // The order matters, since all cases share one session: the small set after the large one
    // would fail if rights from the previous load were kept. 599 is accepted and 600 ignored,
    // which pins the upper end of the array.
    const Case cases[] = {
        {{}, {}},
        {{38, 72}, managed},
        {{0, 5, 599}, {0, 5, 599}},
        {{39, 69, 70}, {39, 69, 70}},
        {{600, -1, 12}, {12}},  // outside the rights array: ignored
    };
    for (const Case& c : cases) {
        db().exec(QStringLiteral("DELETE FROM Permissions"));
        for (int f : c.rows)
            addRight(admin(), f);
        // Right 1 is in none of the expected sets, so it would show up if another user's rows were
        // read.
        addRight(QStringLiteral("someone_else"), 1);
        reconnect();
        ASSERT_EQ(size_t(DBPERM::kRightsCount), session.rights.size());
        EXPECT_EQ(c.granted, grantedRights(session));
    }
}

// A failed load leaves the rights as they were, even across EndSession() and a new connect. This
// differs from list permissions, which a failed load empties, and from a successful load, which
// replaces the old rights.
TEST_F(DbpermSettingsTest, RightsKeepTheirValuesWithoutTable)
{
    addRight(admin(), 7);
    reconnect();
    db().exec(QStringLiteral("DROP TABLE Permissions"));
    reconnect();
    EXPECT_EQ(std::set<int>{7}, grantedRights(session));
    EXPECT_EQ(1, problemReports().size());
}

TEST_F(DbpermSettingsTest, NoOptionRowsGiveTheDefaults)
{
    // A fresh session holds exactly the defaults, the company and the version looked up.
    QStringList keys = session.options.keys();
    keys.sort();
    QStringList expected = kDefaultNames;
    expected << QStringLiteral("AccountingCompany") << QStringLiteral("version");
    expected.sort();
    // Both lists are sorted because only the set of names counts, not the order in which the
    // session keeps them.
    EXPECT_EQ(expected, keys);
    EXPECT_EQ(QStringLiteral("-1"), session.options.value(QStringLiteral("AccountingCompany")));
    EXPECT_EQ(QStringLiteral("0"), session.options.value(QStringLiteral("GlobalAccounting")));
    EXPECT_EQ(QStringLiteral("LMR"), session.options.value(QStringLiteral("LMR_Label")));
    EXPECT_EQ(QStringLiteral("14"), session.options.value(QStringLiteral("eviction_grace_days")));
    EXPECT_EQ(QStringLiteral("preprinted cheque"), session.options.value(QStringLiteral("cheque_style_name")));
    // Sort terms for unit names: those starting with a letter go last, those ending in b or B go
    // first within each group, then come the leading number and the plain text. So 12B, 2, 10, A1
    // is the resulting order; comparing text alone would put 10 before 2.
    EXPECT_EQ(QStringLiteral("Apts.Name REGEXP '^[a-zA-Z]', Apts.Name REGEXP '[bB]$' DESC, (Apts.Name+0), "
                             "Apts.Name ASC"),
              session.options.value(QStringLiteral("unit_order")));
    EXPECT_EQ(QStringLiteral("3.4"), session.options.value(QStringLiteral("cheque_amount_top")));
    EXPECT_EQ(QStringLiteral("16.9"), session.options.value(QStringLiteral("cheque_amount_left")));
    EXPECT_TRUE(session.options.value(QStringLiteral("n1_note")).isEmpty());
    EXPECT_TRUE(session.GetHTVersion().isEmpty());
}

// Rows can also add names that have no default, here version3 and IntegratedAccounting, but not
// arbitrary ones: an unknown name is left out of the options.
TEST_F(DbpermSettingsTest, OptionRowsReplaceTheDefaults)
{
    addOption(QStringLiteral("hide_buildings"), QStringLiteral("2"));
    addOption(QStringLiteral("version3"), QStringLiteral("3.00.35"));
    addOption(QStringLiteral("IntegratedAccounting"), QStringLiteral("1"));
    addOption(QStringLiteral("n1_note"), QStringLiteral("Élise's note"));
    addOption(QStringLiteral("not_a_loaded_setting"), QStringLiteral("x"));
    addOption(QStringLiteral("AccountingCompany"), QStringLiteral("4"), QStringLiteral("someone_else"));
    reconnect();

    EXPECT_EQ(QStringLiteral("2"), session.options.value(QStringLiteral("hide_buildings")));
    EXPECT_EQ(QStringLiteral("3.00.35"), session.options.value(QStringLiteral("version3")));
    // The version3 row also supplies version, which is what GetHTVersion() reports.
    EXPECT_EQ(QStringLiteral("3.00.35"), session.options.value(QStringLiteral("version")));
    EXPECT_EQ(QStringLiteral("3.00.35"), session.GetHTVersion());
    EXPECT_EQ(QStringLiteral("1"), session.options.value(QStringLiteral("IntegratedAccounting")));
    EXPECT_EQ(QStringLiteral("Élise's note"), session.options.value(QStringLiteral("n1_note")));
    EXPECT_FALSE(session.options.contains(QStringLiteral("not_a_loaded_setting")));
    // Another user's company is not this user's.
    EXPECT_EQ(QStringLiteral("-1"), session.options.value(QStringLiteral("AccountingCompany")));

    // A default comes back when its row goes, at the next connect.
    db().exec(QStringLiteral("DELETE FROM options WHERE name = 'hide_buildings'"));
    // The value "2" is still in the session at this point, so the options must return to their
    // defaults before the rows are applied.
    reconnect();
    EXPECT_EQ(QStringLiteral("0"), session.options.value(QStringLiteral("hide_buildings")));
}

// A result some caller left uncollected is not taken for the settings.
TEST_F(DbpermSettingsTest, SettingsAreReadFromTheirOwnResult)
{
    addOption(QStringLiteral("hide_buildings"), QStringLiteral("2"));
    addOption(QStringLiteral("AccountingCompany"), QStringLiteral("3"), admin());
    // Has the same column names and setting names as a real load but other values, so 7 or 8 in
    // the options would betray that the wrong result was read.
    const QString stale = QStringLiteral("SELECT 'hide_buildings' AS name, '7' AS value UNION SELECT "
                                         "'AccountingCompany', '8'");
    session.PerformQuery(stale, nullptr, 1);
    ASSERT_EQ(1u, session.pendingResults.size());
    reconnect();
    EXPECT_EQ(QStringLiteral("2"), session.options.value(QStringLiteral("hide_buildings")));
    EXPECT_EQ(QStringLiteral("3"), session.options.value(QStringLiteral("AccountingCompany")));
    // The loads must neither consume the waiting result nor leave one of their own behind.
    ASSERT_EQ(1u, session.pendingResults.size());
    EXPECT_EQ(stale, session.pendingResults.front().text);
}

// The two rows differ only in user and value; a load that let the last row win would give 9.
TEST_F(DbpermSettingsTest, CompanyOfThisUser)
{
    addOption(QStringLiteral("AccountingCompany"), QStringLiteral("3"), admin());
    addOption(QStringLiteral("AccountingCompany"), QStringLiteral("9"), QStringLiteral("someone_else"));
    reconnect();
    EXPECT_EQ(QStringLiteral("3"), session.options.value(QStringLiteral("AccountingCompany")));
}

TEST_F(DbpermSettingsTest, UseLastQuerySettingFromTheDatabase)
{
    addOption(QStringLiteral("use_last_query"), QStringLiteral("0"));
    reconnect();
    EXPECT_EQ(QStringLiteral("0"), session.options.value(QStringLiteral("use_last_query")));
    // The server variable counts how often the statement really runs. With the setting at 0, the
    // same text sent twice must run twice and leave 2; if the second call reused the first result,
    // the count would stay at 1.
    session.PerformQuickQuery(QStringLiteral("SET @n = 0"));
    session.MakeResultSet(QStringLiteral("SELECT @n := @n + 1"));
    session.MakeResultSet(QStringLiteral("SELECT @n := @n + 1"));
    EXPECT_EQ(QStringLiteral("2"), session.MakeResultSet(QStringLiteral("SELECT @n")).GetNextRow()(0).str());
}

// A user name with a quote reaches the statements escaped: the loads work
// for it as for anyone.
TEST_F(DbpermSettingsTest, UserNameWithQuoteIsEscaped)
{
    // Accounts belong to the whole server and not to one database, so the process id keeps
    // simultaneous runs apart.
    const QString name = QStringLiteral("ht_o'brien_%1").arg(QCoreApplication::applicationPid());
    const QString quoted = QString(name).replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString password = QStringLiteral("pw-%1").arg(QCoreApplication::applicationPid());
    AdminConnection admin;
    // MySQL identifies an account by user and host together, so both local forms are created and
    // the login works whichever one the server matches.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(quoted, QLatin1String(host)));
        admin.exec(
            QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3'").arg(quoted, QLatin1String(host), password));
        admin.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%3'").arg(databaseName(), quoted, QLatin1String(host)));
    }
    // The first three calls take the doubled name, while addOption() takes the plain one because
    // it escapes for itself. All four rows end up with the same stored user.
    addRight(quoted, 38);
    addListPerm(quoted, 0, 0);
    addListPerm(quoted, 1, 4);
    addOption(QStringLiteral("AccountingCompany"), QStringLiteral("6"), name);

    auto ownConnection = newConnection();
    DBPERM s;
    s.connection = ownConnection.get();
    const int result = s.Connect(TestServer::get().host, name, password, databaseName());
    // The rights are copied and the accounts dropped before the first assertion, because a failing
    // ASSERT_EQ returns at once and would leave the accounts on the server.
    const std::set<int> granted = grantedRights(s);
    s.EndSession();
    for (const char* host : {"localhost", "127.0.0.1"})
        admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(quoted, QLatin1String(host)));

    ASSERT_EQ(0, result);
    EXPECT_EQ(name, s.GetUser());
    // Row 38 alone is enough to bring 40 and 71 with it.
    EXPECT_TRUE(granted.count(38) && granted.count(40) && granted.count(71));
    EXPECT_EQ(1, s.listPerms[0].all);
    EXPECT_EQ(QStringLiteral("4"), s.listPerms[1].ids);
    EXPECT_EQ(QStringLiteral("6"), s.options.value(QStringLiteral("AccountingCompany")));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
