// The MariaDB connector plug-in against the test server, loaded as the program
// loads it: dlopen from the program folder and its ConnectionObject export.

#include "connectors/mariadb/tests/plugin_connection.h"
#include "core/db/connection_db.h"
#include "core/db/result_set.h"
#include "tests/support/database_test.h"

#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <mysql.h>
#include <optional>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;
using ht::test::TestServer;

// The rows of a stored result, NULL as nullopt.
struct Fetched {
    // Stays empty when the statement gave no result handle, as do rows and lengths.
    std::vector<COLUMN> columns;
    std::vector<std::vector<std::optional<QByteArray>>> rows;
    // One entry per row, in step with rows. It is kept apart because rows holds a NULL as nullopt,
    // which would hide the length the connector reported for it.
    std::vector<std::vector<unsigned long>> lengths;
    // fetch overwrites this even when there is no result handle, so a test can check what the
    // connector counts in that case too.
    int rowCount = -2;
};

// Each test runs on its own conn, the connector under test. The base class's db() reaches the same
// database by another road, so tests use it to put in data that conn did not write and to check
// the outcome from outside conn.
class MariaDbConnectionTest : public DatabaseTest {
protected:
    // Gives an object that is not connected yet, for a test that needs a second one beside conn.
    static std::unique_ptr<ConnectionDB> newConnection() { return ht::test::newPluginConnection(); }

    // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
    // conn without checking it for null or for a login.
    void SetUp() override
    {
        conn = newConnection();
        ASSERT_TRUE(conn) << "connector_mariadb.so or its ConnectionObject export is missing: " << dlerror();
        const TestServer& s = TestServer::get();
        ASSERT_TRUE(conn->Connect(s.host, s.user, s.password, databaseName(), s.port))
            << conn->LastErrorMessage().toStdString();
    }

    // For statements whose result does not matter. ASSERT_EQ leaves this helper and not the
    // calling test, so after a failure the test goes on with its next line.
    void query(const QByteArray& sql)
    {
        ASSERT_EQ(conn->Query(sql, 0), 1) << sql.constData() << ": " << conn->LastErrorMessage().toStdString();
        // A result left unread would keep the client library from taking the next command on this
        // connection, so one is fetched and freed even though nobody looks at it.
        if (ResultHandle h = conn->StoreResult())
            conn->FreeResult(h);
    }

    // Reads a whole result into copies that outlive the handle. The check on Query is an EXPECT
    // because the ASSERT macros need a function that returns void.
    Fetched fetch(const QByteArray& sql)
    {
        Fetched out;
        EXPECT_EQ(conn->Query(sql, 0), 1) << sql.constData() << ": " << conn->LastErrorMessage().toStdString();
        ResultHandle handle = conn->StoreResult();
        out.rowCount = conn->GetRowCount(handle);
        if (!handle)
            return out;
        out.columns = conn->GetFields(handle);
        std::vector<unsigned long> lengths;
        // FetchRow gives null after the last row and sets lengths for the current one, so the size
        // of lengths serves as the column count below.
        while (char** row = conn->FetchRow(handle, lengths)) {
            std::vector<std::optional<QByteArray>> values;
            // A null pointer is an SQL NULL, while an empty string is a valid pointer with length
            // 0. The length is passed on because a blob may hold zero bytes: 00 FF 10 C3 read as a
            // C string would come out empty.
            for (size_t i = 0; i < lengths.size(); ++i)
                values.push_back(row[i] ? std::optional(QByteArray(row[i], qsizetype(lengths[i]))) : std::nullopt);
            out.rows.push_back(values);
            out.lengths.push_back(lengths);
        }
        conn->FreeResult(handle);
        return out;
    }

    // A failed statement, an empty result and an SQL NULL all come back as a null QString, so
    // tests that must tell them apart look at LastError as well.
    QString scalar(const QByteArray& sql) { return ht::test::queryScalar(*conn, sql); }

    std::unique_ptr<ConnectionDB> conn;
};

TEST_F(MariaDbConnectionTest, PluginDescribesItself)
{
    // The connector's own name says MySQL although the server it talks to calls itself MariaDB, as
    // the version check below shows.
    EXPECT_TRUE(conn->GetConnectorName().contains(QStringLiteral("MySQL")));
    EXPECT_TRUE(conn->HasNativeInsertId());
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_EQ(conn->LastError(), 0);
    EXPECT_FALSE(conn->ConnectError());
    EXPECT_EQ(conn->GetDatabase(), databaseName());
    EXPECT_EQ(conn->GetPassword(), TestServer::get().password);
    EXPECT_TRUE(conn->GetServerVersion().contains(QStringLiteral("MariaDB"))) << conn->GetServerVersion().toStdString();
    // Compared as a whole with the server's own answer, so a version text changed on its way
    // through the client library would fail here.
    EXPECT_EQ(conn->GetServerVersion(), scalar("SELECT VERSION()"));
    EXPECT_FALSE(conn->ssl_enabled());
    EXPECT_EQ(scalar("SELECT DATABASE()"), databaseName());
}

TEST_F(MariaDbConnectionTest, SessionGetsTheModesTheSystemReliesOn)
{
    // The whole value must match, so an extra mode fails too. With STRICT_TRANS_TABLES, for
    // instance, the server would refuse out-of-range values that it otherwise adjusts with a
    // warning.
    EXPECT_EQ(scalar("SELECT @@SESSION.sql_mode"), QStringLiteral("NO_ENGINE_SUBSTITUTION"));
    EXPECT_EQ(scalar("SELECT @@SESSION.explicit_defaults_for_timestamp"), QStringLiteral("0"));
    // Four-byte characters such as the house in the rows test need utf8mb4; the older utf8mb3
    // stops at three bytes.
    EXPECT_EQ(scalar("SELECT @@SESSION.character_set_client"), QStringLiteral("utf8mb4"));
    EXPECT_EQ(scalar("SELECT @@SESSION.character_set_results"), QStringLiteral("utf8mb4"));
    // The modes are set by the connection itself, not inherited from this server's defaults.
    const Fetched set = fetch("SHOW SESSION STATUS LIKE 'Com_set_option'");
    // SHOW STATUS answers with a name and a value per row, so the counter is in column 1.
    ASSERT_EQ(set.rows.size(), 1u);
    // The counter covers this session's SET statements. At least one is asked for, since it does
    // not matter how many statements the settings are spread over.
    EXPECT_GE(set.rows[0][1]->toInt(), 1);
}

TEST_F(MariaDbConnectionTest, ConnectFailuresGiveTheServersErrors)
{
    const TestServer& s = TestServer::get();
    // The server itself sends 1045 and 1049. The 2002 comes from the client library, because on
    // port 1 no server answers.
    const struct {
        const char* what;
        QString host, user, password, database;
        int port;
        int error;
        // Zero means that no second code is accepted; the cases that leave it out get it from this
        // initializer.
        int orError = 0;
    } cases[] = {
        {"wrong password", s.host, s.user, s.password + QStringLiteral("x"), databaseName(), s.port, 1045},
        // The server answers an unknown user as if it were one of its accounts, with the
        // access-denied error of that account's plugin: 1698 for unix_socket.
        {"unknown user", s.host, QStringLiteral("nobody_here"), s.password, databaseName(), s.port, 1045, 1698},
        {"unknown database", s.host, s.user, s.password, QStringLiteral("no_such_database_x"), s.port, 1049},
        {"nothing listens", s.host, s.user, s.password, databaseName(), 1, 2002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so no error or login is carried over from the one before.
        auto other = newConnection();
        EXPECT_FALSE(other->Connect(c.host, c.user, c.password, c.database, c.port));
        // Without the test of orError against 0, a case with a single code would also accept a
        // LastError of 0, a failure that reports no error.
        EXPECT_TRUE(other->LastError() == c.error || (c.orError != 0 && other->LastError() == c.orError))
            << other->LastError();
        EXPECT_FALSE(other->LastErrorMessage().isEmpty());
        EXPECT_FALSE(other->IsConnected());
        // A statement on an object that never got connected must fail in the ordinary way, with 0.
        EXPECT_EQ(other->Query("SELECT 1", 0), 0);
        // A later attempt with the right login succeeds on the same object.
        EXPECT_TRUE(other->Connect(s.host, s.user, s.password, databaseName(), s.port));
        EXPECT_EQ(other->LastError(), 0);
    }
}

TEST_F(MariaDbConnectionTest, RowsWithNullsTextAndBytes)
{
    // The columns cover a number, short and long text, bytes, a floating-point value and a date.
    // All but the ID can be NULL, which the second row uses.
    query("CREATE TABLE things (ID int NOT NULL AUTO_INCREMENT PRIMARY KEY, Name varchar(50), Note text NULL, "
          "Picture blob, Amount double, Since date)");
    // Written through db(), so a fault in how conn sends text or bytes cannot cancel out the same
    // fault in how it reads them.
    db().exec(QStringLiteral("INSERT INTO things (Name, Note, Picture, Amount, Since) VALUES "
                             "('Montréal 🏠', NULL, 0x00FF10C3, 1234.5, '2024-02-29'), ('', 'x', NULL, NULL, NULL)"));

    const Fetched f = fetch("SELECT ID, Name, Note, Picture, Amount, Since FROM things ORDER BY ID");
    EXPECT_EQ(f.rowCount, 2);
    ASSERT_EQ(f.columns.size(), 6u);
    // Note and Picture share type 252, so the type alone does not tell text from bytes.
    const struct {
        const char* name;
        int type;
    } columns[] = {{"ID", 3}, {"Name", 253}, {"Note", 252}, {"Picture", 252}, {"Amount", 5}, {"Since", 10}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(f.columns[i].name, QString::fromLatin1(columns[i].name));
        EXPECT_EQ(f.columns[i].type, columns[i].type) << columns[i].name;
    }
    // The flags are a bit set and the ID column carries others as well, such as the one for NOT
    // NULL, so the bit is masked out instead of comparing the whole value.
    EXPECT_NE(f.columns[0].secondValue & PRI_KEY_FLAG, 0);

    ASSERT_EQ(f.rows.size(), 2u);
    const auto& first = f.rows[0];
    EXPECT_EQ(first[1], QStringLiteral("Montréal 🏠").toUtf8());
    EXPECT_FALSE(first[2].has_value());
    // The size is given because the literal starts with a zero byte and would otherwise end there.
    EXPECT_EQ(first[3], QByteArray("\x00\xFF\x10\xC3", 4));
    EXPECT_EQ(first[4], QByteArray("1234.5"));
    EXPECT_EQ(first[5], QByteArray("2024-02-29"));
    // Lengths count UTF-8 bytes, not characters: Montréal takes 9, the space 1 and the house 4,
    // which makes 14.
    const auto nameLength = static_cast<unsigned long>(QStringLiteral("Montréal 🏠").toUtf8().size());
    // The 1 is the ID's text "1", the 0 belongs to the NULL note, 4 is the blob, 6 is "1234.5" and
    // 10 is the date.
    EXPECT_EQ(f.lengths[0], (std::vector<unsigned long>{1, nameLength, 0, 4, 6, 10}));
    const auto& second = f.rows[1];
    // An empty string must arrive as an empty value; nullopt would compare unequal here.
    EXPECT_EQ(second[1], QByteArray(""));
    EXPECT_TRUE(!second[3] && !second[4] && !second[5]);
}

TEST_F(MariaDbConnectionTest, ResultSetFilledFromTheConnector)
{
    query("CREATE TABLE cities (Name varchar(40), Picture blob)");
    db().exec(QStringLiteral("INSERT INTO cities VALUES ('Trois-Rivières', 0x89504E470000), (NULL, NULL)"));
    // MariaDB sorts NULL below all other values, so the descending order puts the city first and
    // the NULL row last.
    ASSERT_EQ(conn->Query("SELECT Name, Picture FROM cities ORDER BY Name DESC", 0), 1);
    ResultHandle handle = conn->StoreResult();
    ASSERT_TRUE(handle);
    CResultSet set;
    // The count and the columns go in before the rows, as AddRowToCache is handed the set's column
    // list.
    set.SetRowCount(conn->GetRowCount(handle));
    for (const COLUMN& column : conn->GetFields(handle))
        set.AddColumn(column);
    std::vector<unsigned long> lengths;
    while (char** row = conn->FetchRow(handle, lengths))
        set.AddRowToCache(row, lengths, set.GetColumnList());
    // Freed before any row is read back, so the checks below pass only if the set keeps its own
    // copy of the bytes.
    conn->FreeResult(handle);

    CRow row = set.GetNextRow();
    // The column is called Name and is asked for as "name", then Picture as "PICTURE": the lookup
    // must ignore case.
    EXPECT_EQ(row("name").str(), QStringLiteral("Trois-Rivières"));
    EXPECT_EQ(row.GetMBS(QStringLiteral("PICTURE")), QByteArray("\x89PNG\0\0", 6));
    // As text, a blob comes out with one character per byte, 0x89 becoming U+0089, whereas the
    // city's name is decoded as UTF-8. The two zero bytes at the end count in both forms.
    EXPECT_EQ(row("Picture").str(), QString::fromLatin1(QByteArray("\x89PNG\0\0", 6)));
    row = set.GetNextRow();
    EXPECT_TRUE(row("Name").isNull());
    // The index counts from zero, so 1 is Picture.
    EXPECT_TRUE(row.IsNull(1));
    EXPECT_FALSE(set.GetNextRow());
}

TEST_F(MariaDbConnectionTest, InsertIdAndAffectedRows)
{
    // Starting at 41 keeps the insert id from being mistaken for a row count or a default of 1.
    query("CREATE TABLE conn_people (ID int NOT NULL AUTO_INCREMENT PRIMARY KEY, Name varchar(20)) AUTO_INCREMENT=41");
    ASSERT_EQ(conn->Query("INSERT INTO conn_people (Name) VALUES ('a')", 0), 1);
    // A null handle has two meanings, no result set or a failure; the LastError of 0 on the next
    // line tells that this is the first.
    EXPECT_EQ(conn->StoreResult(), nullptr);
    EXPECT_EQ(conn->LastError(), 0);
    EXPECT_EQ(conn->GetInsertId(), 41);
    EXPECT_EQ(conn->GetAffectedRows(), 1u);

    ASSERT_EQ(conn->Query("INSERT INTO conn_people (Name) VALUES ('b'), ('c'), ('d')", 0), 1);
    EXPECT_EQ(conn->GetInsertId(), 42);  // the first row of the statement
    EXPECT_EQ(conn->GetAffectedRows(), 3u);

    // The rows so far have the IDs 41 to 44, so the condition meets 43 and 44.
    ASSERT_EQ(conn->Query("UPDATE conn_people SET Name = 'z' WHERE ID > 42", 0), 1);
    EXPECT_EQ(conn->GetAffectedRows(), 2u);
    ASSERT_EQ(conn->Query("UPDATE conn_people SET Name = 'z' WHERE ID > 42", 0), 1);
    EXPECT_EQ(conn->GetAffectedRows(), 0u);  // rows changed, not rows matched
    // Both rows do match the condition and hold 'z', so the 0 above came from nothing having
    // changed.
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM conn_people WHERE Name = 'z'")), QStringLiteral("2"));
}

TEST_F(MariaDbConnectionTest, FailingStatementsGiveTheirErrorAndKeepTheConnection)
{
    query("CREATE TABLE conn_codes (Code int PRIMARY KEY)");
    query("INSERT INTO conn_codes VALUES (1)");
    const struct {
        QByteArray sql;
        int error;
    } cases[] = {
        {"SELECT * FROM no_such_table", 1146},
        {"SELEC 1", 1064},
        {"INSERT INTO conn_codes VALUES (1)", 1062},
        {"SELECT NoSuchColumn FROM conn_codes", 1054},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.constData());
        EXPECT_EQ(conn->Query(c.sql, 1), 0);
        EXPECT_EQ(conn->LastError(), c.error);
        EXPECT_FALSE(conn->LastErrorMessage().isEmpty());
        EXPECT_FALSE(conn->ConnectError());
        // After a failure there must be nothing to fetch, least of all the result of an earlier
        // statement.
        EXPECT_EQ(conn->StoreResult(), nullptr);
        EXPECT_TRUE(conn->IsConnected());
        // Shows that the connection still works, and that the refused duplicate added no row.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM conn_codes"), QStringLiteral("1"));
        EXPECT_EQ(conn->LastError(), 0);
    }
}

TEST_F(MariaDbConnectionTest, StatementAfterAProcedureCall)
{
    // The semicolons belong to the procedure's body and the whole text goes out as one statement.
    // DELIMITER is a command of the command-line client and is not needed here.
    query("CREATE PROCEDURE two_results() BEGIN SELECT 1 AS a; SELECT 2 AS b; END");
    // fetch takes one result set, so the second SELECT and the closing status of the call are
    // still outstanding when it returns.
    const Fetched first = fetch("CALL two_results()");
    ASSERT_EQ(first.rows.size(), 1u);
    EXPECT_EQ(first.rows[0][0], QByteArray("1"));
    // The call's further results must not block the next statement.
    EXPECT_EQ(scalar("SELECT 3"), QStringLiteral("3"));
    EXPECT_EQ(conn->LastError(), 0);
}

TEST_F(MariaDbConnectionTest, SelectDatabase)
{
    const QString other = databaseName() + QStringLiteral("_b");
    createDatabase(other, false);
    // The checks up to the drop are EXPECTs, so a failed one does not leave the second database
    // behind.
    EXPECT_TRUE(conn->SelectDatabase(other));
    EXPECT_EQ(conn->GetDatabase(), other);
    EXPECT_EQ(scalar("SELECT DATABASE()"), other);
    EXPECT_FALSE(conn->SelectDatabase(QStringLiteral("no_such_database_x")));
    EXPECT_EQ(conn->LastError(), 1049);
    // A refused switch must leave the name alone, because a reconnect logs in to whatever
    // GetDatabase gives.
    EXPECT_EQ(conn->GetDatabase(), other);
    EXPECT_TRUE(conn->IsConnected());
    dropDatabase(other);
}

TEST_F(MariaDbConnectionTest, KilledConnectionIsReportedAsLost)
{
    const QString id = scalar("SELECT CONNECTION_ID()");
    ASSERT_FALSE(id.isEmpty());
    AdminConnection admin;
    admin.exec(QStringLiteral("KILL CONNECTION ") + id);

    EXPECT_EQ(conn->Query("SELECT 1", 0), 0);
    // ConnectError separates a lost connection from a statement that merely failed; after the
    // latter it stays false.
    EXPECT_TRUE(conn->ConnectError()) << conn->LastError() << " " << conn->LastErrorMessage().toStdString();
    EXPECT_FALSE(conn->IsConnected());
    EXPECT_EQ(conn->StoreResult(), nullptr);
    // Still lost on the next statement.
    EXPECT_EQ(conn->Query("SELECT 1", 0), 0);
    EXPECT_TRUE(conn->ConnectError());

    // The session reconnects with what the connection kept.
    const TestServer& s = TestServer::get();
    // Password and database are taken from conn itself, so both must outlive the loss. After
    // Close, by contrast, the password is gone.
    ASSERT_TRUE(conn->Connect(s.host, s.user, conn->GetPassword(), conn->GetDatabase(), s.port))
        << conn->LastErrorMessage().toStdString();
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_FALSE(conn->ConnectError());
    // A different id proves a new server session and not the old one still answering.
    EXPECT_NE(scalar("SELECT CONNECTION_ID()"), id);
    EXPECT_EQ(scalar("SELECT DATABASE()"), databaseName());
}

TEST_F(MariaDbConnectionTest, CloseEndsTheConnectionAndForgetsThePassword)
{
    // Read before Close, as it is the one means of finding the session in the server's process
    // list afterwards.
    const QString id = scalar("SELECT CONNECTION_ID()");
    conn->Close();
    EXPECT_FALSE(conn->IsConnected());
    EXPECT_TRUE(conn->GetPassword().isEmpty());
    EXPECT_EQ(conn->Query("SELECT 1", 0), 0);
    EXPECT_NE(conn->LastError(), 0);
    EXPECT_FALSE(conn->SelectDatabase(databaseName()));
    EXPECT_TRUE(conn->GetServerVersion().isEmpty());
    // The server ends the session on its own time.
    const QString open = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ") + id;
    // Waits in steps of 20 ms, at most 100 of them, so about 2 seconds plus the time of the
    // queries.
    for (int i = 0; i < 100 && db().value(open) != QStringLiteral("0"); ++i)
        QThread::msleep(20);
    // Asked once more because the loop also ends when its rounds run out.
    EXPECT_EQ(db().value(open), QStringLiteral("0"));
}

}  // namespace
