// Saving and removing users with their database accounts on the test server:
// hostile names and passwords, the statements a save sends, logins that may
// not grant, and failures inside the transaction.

#include "core/db/function_rights.h"
#include "modules/Permissions/account/native_password.h"
#include "modules/Permissions/account/user_account.h"
#include "modules/Permissions/account/user_deletion.h"
#include "modules/Permissions/rights/editor_reach.h"
#include "modules/Permissions/rights/user_rights.h"
#include "modules/Permissions/rights/user_save.h"
#include "modules/Permissions/tests/permissions_fixture.h"
#include "platform/settings_store.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace ht::permissions;
using permissions::test::LoginSession;
using permissions::test::PermissionsTest;

// A session that keeps every statement it sends.
class RecordingSession : public DBPERM {
public:
    // In the order sent. The list also takes in what ran before the tested call, so a test clears
    // it right before that call.
    QStringList statements;

protected:
    // The text is noted before the base class runs it, so a statement the server refuses is in the
    // list as well. The result is passed on unchanged, and the session behaves like a plain
    // DBPERM.
    int RunQuery(const QString& text, int tolerated) override
    {
        statements << text;
        return DBPERM::RunQuery(text, tolerated);
    }
};

// Works below the editor: a UserRights record is filled by hand and given to saveUser or
// deleteUser. The outcome is then read back from the server's accounts and from the users,
// permissions and listperms tables.
class UserAccountTest : public PermissionsTest {
protected:
    // Starts from what loadUserRights gives for ID 0, a user with no row yet, so a save of the
    // result inserts one. The record is read through the suite's own session, even when another
    // login saves it later.
    UserRights newUser(const QString& name, const QList<int>& rights = {})
    {
        UserRights user = loadUserRights(session, 0, EditorReach::of(session));
        user.userName = name;
        user.lastName = QStringLiteral("Lee");
        user.firstName = QStringLiteral("Ann");
        // The index is the function number itself: {3, 13} sets rights[3] and rights[13]. Right 85
        // need not be named here, as a save writes it along with the others.
        for (int right : rights)
            user.rights[size_t(right)] = 1;
        return user;
    }

    // Gives the password as its own repetition, so PasswordsDiffer cannot come out of this helper.
    // For a user already stored, QString() leaves the account's password as it is.
    SaveOutcome save(DBPERM& by, const UserRights& user, const QString& password)
    {
        return saveUser(by, user, password, password);
    }

    // One line for each grant of the any-host account. The password clause is cut out, so the hash
    // in it cannot take part in a search for a privilege's name.
    QString grantsOf(const QString& name)
    {
        QString escaped = name;
        // Backslashes are doubled before quotes are escaped. The other way round, O'Neil would
        // first become O\'Neil and then O\\'Neil, where the doubled backslash is a character and
        // the quote ends the literal.
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        QStringList grants;
        for (const QStringList& row : db().rows(QStringLiteral("SHOW GRANTS FOR '%1'@'%'").arg(escaped)))
            grants << row.value(0).remove(QRegularExpression(QStringLiteral(" IDENTIFIED BY PASSWORD '[^']*'")));
        return grants.join(QLatin1Char('\n'));
    }
};

// A save sends the hash this program computes and not the password, so a hash that differs from
// the server's would make an account its owner cannot log in to.
TEST_F(UserAccountTest, PasswordsAreHashedAsTheServerHashesThem)
{
    // Plain letters, then the two characters an SQL literal must escape, then text outside ASCII.
    // The last is 9 characters but 11 bytes in UTF-8, so both sides must hash the same encoding to
    // agree.
    for (const char* text : {"secret", "it's\\odd", "Gr\xc3\xbc\xc3\x9f Gott"}) {
        const QString password = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        QString literal = password;
        // Escaped for the query's literal alone; the functions under test get the password as
        // typed. For it's\odd the server reads back the same nine characters.
        literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        EXPECT_EQ(value(QStringLiteral("SELECT PASSWORD('%1')").arg(literal)), nativePasswordHash(password));
        // The outer SHA1 runs over the inner one's 20 raw bytes, hence UNHEX, and not over its 40
        // hex digits. The comparison minds letter case, so the digest has to be in lower case as
        // SHA1() returns it.
        EXPECT_EQ(value(QStringLiteral("SELECT SHA1(UNHEX(SHA1('%1')))").arg(literal)),
                  servicePasswordDigest(password));
    }
}

// The users are first made side by side, then deleted one after the other, so a statement that
// reaches beyond its own name shows up in the counts of the rest.
TEST_F(UserAccountTest, HostileNamesAndPasswordsMakeAccountsThatLogIn)
{
    struct Case {
        const char* name;
        const char* password;
    };
    // The quote ends a literal, the backslash escapes what follows it, % is a wildcard in LIKE and
    // in account hosts, and @ parts user from host. Two passwords carry quotes, one ends in a
    // backslash and one mixes @, quote and backslash.
    const Case cases[] = {
        {"O'Neil", "it's-a-secret"},
        {"back\\slash", "back\\slash\\"},
        {"fifty%off", "x' OR '1'='1"},
        {"ann@home", "p@ss'\\w0rd"},
    };
    for (const Case& c : cases) {
        const QString name = accountName(QString::fromUtf8(c.name));
        const QString password = QString::fromUtf8(c.password);
        SCOPED_TRACE(name.toStdString());
        const SaveOutcome outcome = save(session, newUser(name, {3, 13}), password);
        ASSERT_TRUE(outcome.saved()) << outcome.message.toStdString();
        EXPECT_EQ(QStringList{"%"}, serverHosts(name));
        EXPECT_TRUE(logsIn(name, password));
        // The same password with one letter more must fail; without this check an account that
        // lets in whoever asks would pass too.
        EXPECT_FALSE(logsIn(name, password + QStringLiteral("x")));
        EXPECT_EQ(1, count(QStringLiteral("users"), name));
        // Three rows for two rights asked for: 3, 13 and the 85 that the save adds.
        EXPECT_EQ(3, count(QStringLiteral("permissions"), name));
        // The row just inserted has the highest ID, so this ties the returned userId to this user
        // and not to one of the earlier rounds.
        EXPECT_EQ(QString::number(outcome.userId), value(QStringLiteral("SELECT MAX(ID) FROM users")));
    }
    // Each one's rows only: a name that reads as a condition matches nothing else.
    QString refusal;
    // No user has this name. Put into a statement unescaped, it would read UserName = '...x' OR
    // '1'='1', which is true for each row. The deletion still reports success though it finds
    // nothing, and the four users made above must remain.
    const QString hostile = accountName(QStringLiteral("x' OR '1'='1"));
    EXPECT_TRUE(deleteUser(session, hostile, &refusal)) << refusal.toStdString();
    EXPECT_EQ(QStringLiteral("4"), value(QStringLiteral("SELECT COUNT(*) FROM users")));
    for (const Case& c : cases) {
        const QString name = accountName(QString::fromUtf8(c.name));
        EXPECT_TRUE(deleteUser(session, name, &refusal)) << refusal.toStdString();
        EXPECT_TRUE(serverHosts(name).isEmpty());
        EXPECT_EQ(0, count(QStringLiteral("users"), name));
        EXPECT_EQ(0, count(QStringLiteral("permissions"), name));
        // There was a row to delete here as well: a user saved without record rights still gets
        // (5, 0) in this table.
        EXPECT_EQ(0, count(QStringLiteral("listperms"), name));
    }
}

// A right to a code or report deleted since is not offered as a nameless
// allowed row, nor kept aside to be written back.
TEST_F(UserAccountTest, ARightToACodeOrReportNoLongerStoredIsDropped)
{
    const QString name = accountName(QStringLiteral("stale"));
    ASSERT_TRUE(save(session, newUser(name), QStringLiteral("Stale-Secret-1")).saved());
    const int code = value(QStringLiteral("SELECT MIN(ID) FROM Codes")).toInt();
    ASSERT_GT(code, 0) << "the template holds the shipped codes";
    // An ID no code has: with 9 as the highest it is 109. IFNULL covers an empty table, where MAX
    // gives NULL, and yields 100.
    const int missing = value(QStringLiteral("SELECT IFNULL(MAX(ID), 0) + 100 FROM Codes")).toInt();
    const int missingReport = value(QStringLiteral("SELECT IFNULL(MAX(ID), 0) + 100 FROM Reports")).toInt();
    // Written straight into the table, as a save starts from codes and reports that exist. TableID
    // 2 marks a code and 4 a report, and the user gets one stored code, one missing code and one
    // missing report.
    db().exec(QStringLiteral("INSERT INTO ListPerms (UserName, TableID, RecordID) VALUES ('%1', 2, %2), ('%1', 2, %3), "
                             "('%1', 4, %4)")
                  .arg(name)
                  .arg(code)
                  .arg(missing)
                  .arg(missingReport));
    const UserRights user = loadUserRights(session, value(QStringLiteral("SELECT MAX(ID) FROM users")).toInt(),
                                           EditorReach::of(session));
    // The stored code has to stay in the list; otherwise a load that dropped all codes would pass
    // the two checks after it.
    EXPECT_EQ(1u, user.codes.allowed.count(code));
    EXPECT_EQ(0u, user.codes.allowed.count(missing));
    EXPECT_EQ(0u, user.reports.allowed.count(missingReport));
    // Rows of kinds the editor does not write outlive a save, as (3, 44) does in the rename test
    // below. A right to something deleted must not take that way, or it would come back with the
    // next save.
    EXPECT_TRUE(user.keptRows.empty());
}

TEST_F(UserAccountTest, NoClearPasswordReachesTheLog)
{
    // Set before the first save, since the log is read once at the end and has to hold the
    // statements of both saves.
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("DebugMode"), 1);
    const QString name = accountName(QStringLiteral("logged"));
    const QString password = QStringLiteral("Plain-Secret-77");
    ASSERT_TRUE(save(session, newUser(name), password).saved());
    // Loaded again so that the second save works on the stored user. It then changes the password
    // of an existing account, which goes another way than the CREATE USER of the first save.
    UserRights user = loadUserRights(session, value(QStringLiteral("SELECT MAX(ID) FROM users")).toInt(),
                                     EditorReach::of(session));
    ASSERT_TRUE(save(session, user, QStringLiteral("Other-Secret-88")).saved());
    QFile log(settings.appDataFolder() + QStringLiteral("/ht.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Shows that statements were logged at all. With an empty log the two checks for the passwords
    // would pass without proving anything.
    EXPECT_TRUE(text.contains("CREATE USER"));
    EXPECT_FALSE(text.contains("Plain-Secret-77"));
    EXPECT_FALSE(text.contains("Other-Secret-88"));
    // The second password was really set, so its statement did go out and its absence from the log
    // means something.
    EXPECT_TRUE(logsIn(name, QStringLiteral("Other-Secret-88")));
}

// Compares the exact text and order of the writes, once for a clerk and once for a user who holds
// right 15, Edit Permissions. A change to the order of saveUser's steps shows up here first.
TEST_F(UserAccountTest, TheStatementsOfASaveWithAndWithoutEditPermissions)
{
    for (const bool editPermissions : {false, true}) {
        SCOPED_TRACE(editPermissions);
        RecordingSession recorder;
        auto recorderConnection = newConnection();
        // The session holds a plain pointer, while recorderConnection owns the connection and must
        // outlive its use.
        recorder.connection = recorderConnection.get();
        ASSERT_EQ(0, connectAsAdmin(recorder));
        grantEverything(recorder);
        recorder.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        const QString name = accountName(editPermissions ? QStringLiteral("admin2") : QStringLiteral("clerk"));
        UserRights user = newUser(name, editPermissions ? QList<int>{3, 13, 15} : QList<int>{3, 13});
        user.allUnitsEverywhere = true;
        // The keys are the code IDs and the values their names; what is written are the IDs, as
        // (2, 7) and (2, 9).
        user.codes.allowed = {{7, QStringLiteral("Rent")}, {9, QStringLiteral("Laundry")}};
        user.reports.all = true;
        // Drops what was sent before the save, so that the list below starts with the save's own
        // statements.
        recorder.statements.clear();
        ASSERT_TRUE(save(recorder, user, QStringLiteral("Clerk-pass-1")).saved());
        QStringList written;
        // Leaves out the reads and the statements that begin with ALTER USER IF. What remains is
        // compared in full, so one write more or less fails the test.
        for (const QString& statement : recorder.statements)
            if (!statement.startsWith(QStringLiteral("SELECT"))
                && !statement.startsWith(QStringLiteral("ALTER USER IF")))
                written << statement;
        const QString who = QStringLiteral("'%1'@'%'").arg(name);
        const QString database = QStringLiteral("`%1`").arg(databaseName());
        const QString hash = nativePasswordHash(QStringLiteral("Clerk-pass-1"));
        // The account comes before START TRANSACTION because the server commits implicitly on
        // CREATE USER and GRANT; inside the transaction they would end it. The price is that a
        // later ROLLBACK does not undo them, which the failed-transaction test covers.
        QStringList expected{QStringLiteral("CREATE USER %1 IDENTIFIED BY PASSWORD '%2'").arg(who, hash)};
        // Who edits permissions has to pass privileges on, so both grants carry WITH GRANT OPTION.
        // CREATE USER is a global privilege and cannot be given for one database, hence the second
        // statement on *.*. Other users get just the data privileges named here.
        if (editPermissions)
            expected << QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO %2 WITH GRANT OPTION").arg(database, who)
                     << QStringLiteral("GRANT CREATE USER ON *.* TO %1 WITH GRANT OPTION").arg(who);
        else
            expected << QStringLiteral("GRANT INSERT, DELETE, SELECT, UPDATE, CREATE TEMPORARY TABLES ON %1.* TO %2")
                            .arg(database, who);
        const QString n = QStringLiteral("'%1'").arg(name);
        // Right 85 and the row (5, 0) lead their lists though the test did not ask for them. In
        // the rest, record 0 stands for the whole kind: (0, 0) is all units everywhere and (4, 0)
        // all reports, while (2, 7) and (2, 9) are single codes.
        expected << QStringLiteral("START TRANSACTION")
                 << QStringLiteral("INSERT INTO Users (UserName, LastName, FirstName) VALUES (%1, 'Lee', 'Ann')").arg(n)
                 << (editPermissions
                         ? QStringLiteral("INSERT INTO Permissions (UserName, FunctionID) VALUES (%1, 85), (%1, 3), "
                                          "(%1, 13), (%1, 15)")
                         : QStringLiteral("INSERT INTO Permissions (UserName, FunctionID) VALUES (%1, 85), (%1, 3), "
                                          "(%1, 13)"))
                        .arg(n)
                 << QStringLiteral("INSERT INTO ListPerms (UserName, TableID, RecordID) VALUES (%1, 5, 0), (%1, 0, 0), "
                                   "(%1, 2, 7), (%1, 2, 9), (%1, 4, 0)")
                        .arg(n)
                 << QStringLiteral("COMMIT");
        EXPECT_EQ(expected, written);
        EXPECT_TRUE(logsIn(name, QStringLiteral("Clerk-pass-1")));
        // The session ends while its connection still exists. The pointer is then cleared because
        // recorderConnection, declared after recorder, is destroyed before it and would leave
        // recorder with a dangling pointer.
        recorder.EndSession();
        recorder.connection = nullptr;
    }
}

TEST_F(UserAccountTest, ANewUserNeedsAPasswordAndAnEmptyOneKeepsTheAccounts)
{
    const QString name = accountName(QStringLiteral("quiet"));
    // Refused before something is written: neither an account nor a row may remain, or the save of
    // the same name further down would find it taken.
    const SaveOutcome refused = save(session, newUser(name), QString());
    EXPECT_EQ(SaveOutcome::NoPassword, refused.problem);
    EXPECT_EQ(QStringLiteral("A new user needs a password. Please type one in."), refused.message);
    EXPECT_TRUE(serverHosts(name).isEmpty());
    EXPECT_EQ(0, count(QStringLiteral("users"), name));

    ASSERT_TRUE(save(session, newUser(name, {3}), QStringLiteral("First-pass-1")).saved());
    // No WHERE is needed, as the refused save left no row and this user is the single one in the
    // table.
    const int id = value(QStringLiteral("SELECT ID FROM users")).toInt();
    UserRights user = loadUserRights(session, id, EditorReach::of(session));
    EXPECT_EQ(1, user.rights[3]);
    user.rights[13] = 1;
    // The right added just before makes this a real change: the rows are rewritten while the
    // account keeps its password.
    ASSERT_TRUE(save(session, user, QString()).saved());
    EXPECT_TRUE(logsIn(name, QStringLiteral("First-pass-1")));
    // 3 and 13, and the 85 a save adds; after the first save there were two rows.
    EXPECT_EQ(3, count(QStringLiteral("permissions"), name));
}

TEST_F(UserAccountTest, NamesAreTrimmedAndMayNotRepeat)
{
    const QString name = accountName(QStringLiteral("trim"));
    // Two blanks before the name and one behind it; the row and the account are then looked up
    // under the bare name.
    ASSERT_TRUE(
        save(session, newUser(QStringLiteral("  ") + name + QStringLiteral(" ")), QStringLiteral("Pw-1")).saved());
    EXPECT_EQ(1, count(QStringLiteral("users"), name));
    EXPECT_TRUE(logsIn(name, QStringLiteral("Pw-1")));
    // The blank at the end must go before the search for duplicates. Compared untrimmed, this name
    // could pass as a new one and then meet the existing account.
    const SaveOutcome twice = save(session, newUser(name + QStringLiteral(" ")), QStringLiteral("Pw-2"));
    EXPECT_EQ(SaveOutcome::NameTaken, twice.problem);
    EXPECT_EQ(QStringLiteral("That username already exists. Please use another one."), twice.message);
    // Three blanks trim to nothing, which counts as no name at all.
    EXPECT_EQ(SaveOutcome::NoName, save(session, newUser(QStringLiteral("   ")), QStringLiteral("Pw-3")).problem);
    // Calls saveUser itself, because save() cannot give two different passwords. The name with 2
    // behind it is unused, so NameTaken cannot come first.
    EXPECT_EQ(SaveOutcome::PasswordsDiffer,
              saveUser(session, newUser(name + QStringLiteral("2")), QStringLiteral("a"), QStringLiteral("b")).problem);
    // Its own name again is no duplicate.
    UserRights same = loadUserRights(session, value(QStringLiteral("SELECT ID FROM users")).toInt(),
                                     EditorReach::of(session));
    EXPECT_TRUE(save(session, same, QString()).saved());
}

TEST_F(UserAccountTest, ARenameRenamesTheAccountsAndTheRows)
{
    const QString before = accountName(QStringLiteral("before"));
    const QString after = accountName(QStringLiteral("after"));
    ASSERT_TRUE(save(session, newUser(before, {3}), QStringLiteral("Keep-pass-1")).saved());
    // A record right of a kind the editor does not write follows the rename.
    sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ('%1', 3, 44)").arg(before));
    // Loading also picks up the (3, 44) row added by hand; a record loaded before that insert
    // would not know of it.
    UserRights user = loadUserRights(session, value(QStringLiteral("SELECT ID FROM users")).toInt(),
                                     EditorReach::of(session));
    user.userName = after;
    // No password is given, so the login with Keep-pass-1 below proves that the old one went over
    // to the new name.
    ASSERT_TRUE(save(session, user, QString()).saved());
    EXPECT_TRUE(serverHosts(before).isEmpty());
    EXPECT_EQ(QStringList{"%"}, serverHosts(after));
    EXPECT_TRUE(logsIn(after, QStringLiteral("Keep-pass-1")));
    EXPECT_EQ(0, count(QStringLiteral("users"), before));
    EXPECT_EQ(0, count(QStringLiteral("permissions"), before));
    EXPECT_EQ(0, count(QStringLiteral("listperms"), before));
    // Two rights, 85 and 3, and two record rows, (5, 0) and (3, 44), now under the new name.
    EXPECT_EQ(2, count(QStringLiteral("permissions"), after));
    EXPECT_EQ(2, count(QStringLiteral("listperms"), after));
}

TEST_F(UserAccountTest, ALoginThatMayNotGrantIsRefusedAndWritesNothing)
{
    const QString clerk = accountName(QStringLiteral("clerk"));
    // Right 15 is given first so that there is something to take back: the account starts out with
    // the grant option and CREATE USER.
    ASSERT_TRUE(save(session, newUser(clerk, {15}), QStringLiteral("Clerk-pass-1")).saved());
    // Edit Permissions taken away again: the clerk's account loses the grant option.
    UserRights user = loadUserRights(session, value(QStringLiteral("SELECT ID FROM users")).toInt(),
                                     EditorReach::of(session));
    user.rights[15] = 0;
    ASSERT_TRUE(save(session, user, QString()).saved());
    // Clearing the right has to reach the server and not just the permissions table; the grants
    // left over would let the clerk go on making accounts with another client.
    EXPECT_FALSE(grantsOf(clerk).contains(QStringLiteral("GRANT OPTION"))) << grantsOf(clerk).toStdString();
    EXPECT_FALSE(grantsOf(clerk).contains(QStringLiteral("CREATE USER"))) << grantsOf(clerk).toStdString();

    LoginSession login(clerk, QStringLiteral("Clerk-pass-1"), databaseName());
    ASSERT_TRUE(login.connected());
    // Even told it may edit permissions, the server refuses the clerk.
    grantEverything(login.session());
    const QString boss = accountName(QStringLiteral("boss"));
    // Refused is the server's no to the account statements, while NotWritten in the test further
    // down stands for a failure in the rows.
    const SaveOutcome outcome = save(login.session(), newUser(boss, {15}), QStringLiteral("Boss-pass-1"));
    EXPECT_EQ(SaveOutcome::Refused, outcome.problem);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("denied"), Qt::CaseInsensitive))
        << outcome.message.toStdString();
    // The account statements come before the rows in a save, so a refusal there must leave
    // neither.
    EXPECT_TRUE(serverHosts(boss).isEmpty());
    EXPECT_EQ(0, count(QStringLiteral("users"), boss));
    EXPECT_EQ(0, count(QStringLiteral("permissions"), boss));
}

// The grant option put to use: the first editor's account passes on to the second what it was
// given itself, with no administrator in between.
TEST_F(UserAccountTest, AnEditorWithEditPermissionsMakesAnotherOne)
{
    const QString first = accountName(QStringLiteral("first"));
    ASSERT_TRUE(save(session, newUser(first, {15, 3}), QStringLiteral("First-pass-1")).saved());
    LoginSession login(first, QStringLiteral("First-pass-1"), databaseName());
    ASSERT_TRUE(login.connected());
    login.session().options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    // Right 15 comes from the stored rows here, as this test does not call grantEverything on the
    // login.
    ASSERT_EQ(1, login.session().rights.at(15));
    const QString second = accountName(QStringLiteral("second"));
    const SaveOutcome outcome = save(login.session(), newUser(second, {15, 3}), QStringLiteral("Second-pass-1"));
    ASSERT_TRUE(outcome.saved()) << outcome.message.toStdString();
    EXPECT_TRUE(logsIn(second, QStringLiteral("Second-pass-1")));
    // He hands out 13 too, which he lacks himself.
    UserRights third = newUser(accountName(QStringLiteral("third")), {3, 13});
    ASSERT_TRUE(save(login.session(), third, QStringLiteral("Third-pass-1")).saved());
    // 3, 13 and 85: the right the editor lacks was written like the one he holds.
    EXPECT_EQ(3, count(QStringLiteral("permissions"), third.userName));
    QString refusal;
    // Dropping an account is covered by the CREATE USER privilege that the first editor's account
    // holds.
    EXPECT_TRUE(deleteUser(login.session(), second, &refusal)) << refusal.toStdString();
    EXPECT_TRUE(serverHosts(second).isEmpty());
}

TEST_F(UserAccountTest, ADropTheServerRefusesIsToldAndTheAccountStaysLockedUntilTheNextDeletion)
{
    const QString clerk = accountName(QStringLiteral("leaving"));
    addUser(clerk, QStringLiteral("Leaving-pass-1"), {3});
    // The password works before the deletion, so the failed login later can be put down to the
    // deletion.
    ASSERT_TRUE(logsIn(clerk, QStringLiteral("Leaving-pass-1")));
    const QString manager = accountName(QStringLiteral("manager"));
    addUser(manager, QStringLiteral("Manager-pass-1"), {15});
    // Done before the manager connects, since the server reads an account's global privileges at
    // login.
    mayLockButNotDropAccounts(manager);
    LoginSession login(manager, QStringLiteral("Manager-pass-1"), databaseName());
    ASSERT_TRUE(login.connected());

    // Has two uses: the reason when a deletion fails, and a notice when it succeeds but leaves the
    // account behind. A caller must therefore look at it even after a true result.
    QString refusal;
    // The rows are gone, so the deletion stands; the drop the server refused is told.
    EXPECT_TRUE(deleteUser(login.session(), clerk, &refusal));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The user is deleted and can no longer log in, but the database "
                                                  "account could not be dropped")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("denied"), Qt::CaseInsensitive)) << refusal.toStdString();
    EXPECT_EQ(0, count(QStringLiteral("users"), clerk));
    EXPECT_EQ(0, count(QStringLiteral("permissions"), clerk));
    // The account is still there, locked: no one logs in with it.
    EXPECT_EQ(QStringList{"%"}, serverHosts(clerk));
    // The lock is what keeps the login out here: the account and its password are still on the
    // server.
    EXPECT_TRUE(accountLocked(clerk));
    EXPECT_FALSE(logsIn(clerk, QStringLiteral("Leaving-pass-1")));

    // The next deletion, by a login that may drop accounts, drops it first.
    const QString next = accountName(QStringLiteral("next"));
    // A user with no tie to the clerk, made to be deleted. That the clerk's account goes with it
    // shows that a deletion also clears what earlier ones left over.
    addUser(next, QStringLiteral("Next-pass-1"));
    EXPECT_TRUE(deleteUser(session, next, &refusal));
    EXPECT_TRUE(serverHosts(clerk).isEmpty());
}

// Covers the two halves a save has to keep in step: the rows, which the transaction undoes, and
// the account, which it cannot undo and which saveUser must put back by itself.
TEST_F(UserAccountTest, AFailedTransactionDropsTheNewAccountAndARetrySaves)
{
    const QString name = accountName(QStringLiteral("retry"));
    // The order in which a save fills the tables. The failure thus strikes at the first insert,
    // after one table is written and after two, and the earlier rows must be gone each time.
    for (const char* table : {"users", "permissions", "listperms"}) {
        SCOPED_TRACE(table);
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        const SaveOutcome outcome = save(session, newUser(name, {3}), QStringLiteral("Retry-pass-1"));
        EXPECT_EQ(SaveOutcome::NotWritten, outcome.problem);
        EXPECT_TRUE(serverHosts(name).isEmpty());
        EXPECT_EQ(0, count(QStringLiteral("users"), name));
        EXPECT_EQ(0, count(QStringLiteral("permissions"), name));
        EXPECT_EQ(0, count(QStringLiteral("listperms"), name));
        // Otherwise the next round would fail on this round's table again and not reach its own.
        clearFailures();
    }
    // The same name as in the failed rounds: a leftover row or account would make this save fail.
    ASSERT_TRUE(save(session, newUser(name, {3}), QStringLiteral("Retry-pass-1")).saved());
    EXPECT_TRUE(logsIn(name, QStringLiteral("Retry-pass-1")));

    // An edit that fails leaves the rows as they were, and a rename is taken back.
    const int id = value(QStringLiteral("SELECT ID FROM users")).toInt();
    UserRights user = loadUserRights(session, id, EditorReach::of(session));
    user.rights[13] = 1;
    user.userName = accountName(QStringLiteral("renamed"));
    // listperms is the last table written, so the account and the other rows have been dealt with
    // by the time this fails.
    failOn(QStringLiteral("listperms"), QStringLiteral("INSERT"));
    EXPECT_EQ(SaveOutcome::NotWritten, save(session, user, QString()).problem);
    EXPECT_EQ(QStringList{"%"}, serverHosts(name));
    EXPECT_TRUE(serverHosts(user.userName).isEmpty());
    EXPECT_EQ(1, count(QStringLiteral("users"), name));
    // Still 85 and 3, without the 13 the edit wanted to add; listperms keeps its one row, (5, 0).
    EXPECT_EQ(2, count(QStringLiteral("permissions"), name));
    EXPECT_EQ(1, count(QStringLiteral("listperms"), name));
}

}  // namespace
