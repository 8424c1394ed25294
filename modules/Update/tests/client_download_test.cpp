/*
 * Tests the start-up stop for an old client, the client's installer download from the website or
 * the database, and the server update with its beta variant. The fixtures put client and database
 * at the same version in a real database session, script the update service's replies and use a
 * script as the installer, so a test can see whether it ran and with which arguments. Refusals are
 * checked from several sides: the text of the box, the stored rows, the temporary folder and the
 * main window. The server update tests build on the download fixture and add a full set of signed
 * replies.
 */
#include "core/db/dbperm.h"
#include "core/db/hosted_service.h"
#include "core/update/update_settings.h"
#include "core/util/temp_directory.h"
#include "modules/Update/client_update.h"
#include "modules/Update/download_new_version.h"
#include "modules/Update/startup_check.h"
#include "modules/Update/tests/update_test_support.h"
#include "platform/settings_store.h"
#include "tests/support/screenshot.h"
#include "tests/support/server_global.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

using update::test::addSigned;
using update::test::installersWritten;
using update::test::Replies;
using update::test::Reply;
using update::test::ScriptInstaller;
using update::test::serveUpdates;

// The fixed beginning of the box shown after a failed client download. The reason follows it, so
// tests check the beginning and the reason separately or join the two for an exact match.
const QString kFailed = QStringLiteral("Habitrack had a problem downloading the new version. Continuing with the "
                                       "current version.\n\n");

// Starts a test with client and database both at 3.00.35, no installer rows in the options and no
// installer files left in the temporary folder. Tests then move one side away from that state.
class ClientDownloadTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        // Reads that must see what the test wrote behind the session's back.
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The pattern matches both the installer row ("3.01.00 exe") and its signature row
        // ("3.01.00 exe.sig"), so neither can be left over from another test.
        sql(QStringLiteral("DELETE FROM options WHERE name IN ('version', 'version3') OR name LIKE '% exe%'"));
        sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('version', '3.00.35'), ('version3', '3.00.35')"));
        session.version = QStringLiteral("3.00.35");
        setClientVersion("3", "00", "35");
        // Whatever an earlier test of the run left there.
        for (const QString& name : installersWritten(GetTempDirectory()))
            QFile::remove(GetTempDirectory() + name);
    }

    // Changes the session's options in memory only; the database is untouched. The parts are kept
    // as text, so "00" keeps its leading zero.
    void setClientVersion(const char* major, const char* minor, const char* revision)
    {
        session.options[QStringLiteral("client_version_major")] = QString::fromLatin1(major);
        session.options[QStringLiteral("client_version_minor")] = QString::fromLatin1(minor);
        session.options[QStringLiteral("client_version_revision")] = QString::fromLatin1(revision);
    }
    // An UPDATE, so it changes rows that exist and adds none; it relies on the two rows SetUp
    // inserted.
    void setDatabaseVersion(const QString& version)
    {
        sql(QStringLiteral("UPDATE options SET value = '%1' WHERE name IN ('version', 'version3')").arg(version));
    }
    // An installer row (and its signature row, when given) of `table`.
    void keepInstaller(const QString& table, const QString& version, const QByteArray& bytes,
                       const QByteArray& signature)
    {
        // The installer goes in as a hex literal, so no byte of it can end or break the SQL
        // string.
        sql(QStringLiteral("INSERT INTO %1 (name, value) VALUES ('%2 exe', X'%3')")
                .arg(table, version, QString::fromLatin1(bytes.toHex())));
        // A null signature means no signature row at all, which is how a test makes an unsigned
        // installer.
        if (!signature.isNull())
            sql(QStringLiteral("INSERT INTO %1 (name, value) VALUES ('%2 exe.sig', '%3')")
                    .arg(table, version, QString::fromLatin1(signature)));
    }
    QString option(const char* name)
    {
        return value(QStringLiteral("SELECT value FROM options WHERE name = '%1'").arg(QString::fromLatin1(name)));
    }
    // The installer rows: name and hex of the value, by name.
    std::vector<QStringList> installerRows()
    {
        return rows(QStringLiteral("SELECT name, HEX(value) FROM options WHERE name LIKE '% exe%' ORDER BY name"));
    }

    // Runs the dialog as the user would: shown, one button clicked, and
    // waits until it ends; its result, or -1 when it did not end.
    int runDialog(CDownloadNewVersion& dialog, bool fromServer)
    {
        // The dialog must be visible before the click, because the wait below takes its
        // disappearance as the end of the run.
        dialog.show();
        (fromServer ? dialog.serverButton() : dialog.websiteButton())->click();
        if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000))
            return -1;
        return dialog.result();
    }

    ht::test::TestUpdateSigner signer;
    ScriptInstaller installer;
};

TEST_F(ClientDownloadTest, TheStartupStopsOnlyForANewerDatabase)
{
    // The middle part is compared as a number: 3.10.02 is newer than 3.09.40, and 3.9.40 is older
    // than 3.10.02 although '9' sorts after '1' as text. An empty value, "4.00" with only two
    // parts and a missing row count as no newer version. The third case shows the dialog but
    // answers 2, not OK, so the start-up goes on.
    const struct {
        const char* client;
        const char* database;  // null: no 'version3' row
        int dialogResult;
        bool shown;
        int blocked;
    } cases[] = {
        {"3.00.35", "3.00.35", 1, false, 0},
        {"3.00.35", "3.01.00", 1, true, 1},
        {"3.00.35", "4.00.00", 2, true, 0},
        {"3.00.35", "2.99.99", 1, false, 0},
        {"3.09.40", "3.10.02", 1, true, 1},
        {"3.10.02", "3.9.40", 1, false, 0},
        {"3.00.35", "", 1, false, 0},
        {"3.00.35", "4.00", 1, false, 0},
        {"3.00.35", nullptr, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " against " + (c.database ? c.database : "no row"));
        const QStringList client = QString::fromLatin1(c.client).split(u'.');
        setClientVersion(client[0].toLatin1().constData(), client[1].toLatin1().constData(),
                         client[2].toLatin1().constData());
        // Removed before any insert, so the case without a row really has none and the value of
        // the case before does not linger.
        sql(QStringLiteral("DELETE FROM options WHERE name = 'version3'"));
        if (c.database)
            sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('version3', '%1')")
                    .arg(QString::fromLatin1(c.database)));
        bool shown = false;
        // The lambda stands in for the download dialog. It records that it was called, which tells
        // "not asked" apart from "asked and declined", as both give 0.
        EXPECT_EQ(c.blocked, update::startupBlock(session, [&] {
                      shown = true;
                      return c.dialogResult;
                  }));
        EXPECT_EQ(c.shown, shown);
    }
}

// Until a download has been tried, the dialog may not be left by key or close box; after a failed
// one it closes by itself with a cancel result.
TEST_F(ClientDownloadTest, EnterEscapeAndTheCloseBoxDoNotEndTheDialogBeforeADownload)
{
    CDownloadNewVersion dialog(&session, nullptr);
    dialog.show();
    ht::test::saveScreenshot(&dialog, QStringLiteral("download_new_version"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Enter from no button: a focused one would take it.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // A server button that is still enabled shows that Enter did not start a download.
    EXPECT_TRUE(dialog.serverButton()->isEnabled());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.serverButton()->isEnabled());
    EXPECT_TRUE(prompts.texts().isEmpty());

    // A failed download lets it close: no installer is kept for the version.
    setDatabaseVersion(QStringLiteral("3.01.00"));
    dialog.serverButton()->click();
    // Checked right after the click, before events are processed again: the other source is
    // already locked while the first one is being tried.
    EXPECT_FALSE(dialog.websiteButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
    EXPECT_EQ(ht::Dialog::IDCANCEL, dialog.result());
    // Compares the whole list, so it also proves that exactly one box was shown.
    EXPECT_EQ(QStringList{kFailed + QStringLiteral("The database holds no installer of version 3.01.00.")},
              prompts.texts());
}

// Runs the website download twice, with and without an announced length, because the progress bar
// can show a percentage only when the total is known. The installer must start in both rounds.
TEST_F(ClientDownloadTest, TheWebsiteDownloadMovesTheBarTo100AndStartsTheInstaller)
{
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "with its length" : "without its length");
        // A fresh script for the round, so that a run seen in the first round cannot pass for one
        // in the second.
        ScriptInstaller started;
        // Large enough to come in many blocks.
        const QByteArray program = started.bytes() + "# " + QByteArray(300000, 'x') + "\n";
        Replies replies;
        addSigned(replies, "/getfile3.php", program, signer);
        // This head has no Content-Length, so the end of the body is marked only by the connection
        // closing.
        if (!announced)
            replies["/getfile3.php"].head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        const auto server = serveUpdates(replies);
        CDownloadNewVersion dialog(&session, nullptr);
        QSignalSpy values(dialog.progressBar(), &QProgressBar::valueChanged);
        EXPECT_EQ(ht::Dialog::IDOK, runDialog(dialog, false));
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
        ASSERT_TRUE(started.waitForRun());
        EXPECT_EQ(QStringList{QStringLiteral("/S")}, started.arguments());
        if (announced) {
            ASSERT_FALSE(values.isEmpty());
            EXPECT_EQ(100, values.last().at(0).toInt());
            // More than two changes show that the bar moved in steps and did not jump straight to
            // its end.
            EXPECT_GT(values.size(), 2);
            // The bar may never go back; equal neighbours are allowed.
            for (qsizetype i = 1; i < values.size(); ++i)
                EXPECT_LE(values.at(i - 1).at(0).toInt(), values.at(i).at(0).toInt());
            EXPECT_EQ(100, dialog.progressBar()->maximum());
        } else {
            // A busy bar: no range.
            EXPECT_EQ(0, dialog.progressBar()->maximum());
        }
    }
}

// Serves installers that fail the check in different ways, and one that is correctly signed while
// no key is set. Each must end in one box with its own reason, leave no file behind and start
// nothing.
TEST_F(ClientDownloadTest, TheWebsiteDownloadStartsNothingThatDoesNotCheck)
{
    const QByteArray program = installer.bytes();
    // The signature served with it is made over `program`, so the added line alone makes the check
    // fail.
    QByteArray tampered = program;
    tampered.append("rm -rf \"$HOME\"\n");
    ht::test::TestUpdateSigner stranger;
    // Puts the fixture's key in force after `stranger` was created, so a signature by `stranger`
    // is one by the wrong key.
    signer.install();
    // `key` says whether a public key is set for the case, and `reason` is a part of the box's
    // text. The truncated case announces the full length but sends half of the bytes, so it fails
    // as a transfer, with a reason about the announced bytes and not about the signature.
    const struct {
        const char* name;
        Replies replies;
        bool key;
        const char* reason;
    } cases[] = {
        {"tampered",
         Replies{{"/getfile3.php", {200, tampered, {}, -1}}, {"/getfile3.php.sig", {200, signer.sign(program), {}, -1}}},
         true, "its signature does not match it"},
        {"unsigned", Replies{{"/getfile3.php", {200, program, {}, -1}}}, true, "it carries no signature"},
        {"wrongly signed",
         Replies{{"/getfile3.php", {200, program, {}, -1}},
                 {"/getfile3.php.sig", {200, stranger.sign(program), {}, -1}}},
         true, "its signature does not match it"},
        {"truncated",
         Replies{{"/getfile3.php",
                  {200, program.left(program.size() / 2),
                   "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(program.size())
                       + "\r\nConnection: close\r\n\r\n",
                   -1}},
                 {"/getfile3.php.sig", {200, signer.sign(program), {}, -1}}},
         true, "bytes it announced"},
        {"no key",
         Replies{{"/getfile3.php", {200, program, {}, -1}}, {"/getfile3.php.sig", {200, signer.sign(program), {}, -1}}},
         false, "no update key is set up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // Set anew for each case, because the case without a key clears it for the whole program.
        if (c.key)
            signer.install();
        else
            ht::update::setPublicKeyBase64(QByteArray());
        const auto server = serveUpdates(c.replies);
        CDownloadNewVersion dialog(&session, nullptr);
        EXPECT_EQ(ht::Dialog::IDCANCEL, runDialog(dialog, false));
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts().front().startsWith(kFailed)) << prompts.texts().front().toStdString();
        EXPECT_TRUE(prompts.texts().front().contains(QString::fromLatin1(c.reason)))
            << prompts.texts().front().toStdString();
        EXPECT_TRUE(installersWritten(GetTempDirectory()).isEmpty());
        if (!c.key) {
            // Without a key the download is given up before the service is asked for anything.
            EXPECT_TRUE(server->requests().empty());
        }
    }
    // Asked once after the loop, as the cases share this one script and none of them may start it.
    EXPECT_FALSE(installer.ran());
}

// The installer is looked up by the database's version, 3.01.00, while the client is still at
// 3.00.35. Its row and signature row are both present, so the dialog ends with OK and the script
// runs.
TEST_F(ClientDownloadTest, TheServerDownloadStartsTheInstallerKeptForTheDatabasesVersion)
{
    const QByteArray program = installer.bytes();
    setDatabaseVersion(QStringLiteral("3.01.00"));
    keepInstaller(QStringLiteral("options"), QStringLiteral("3.01.00"), program, signer.sign(program));
    CDownloadNewVersion dialog(&session, nullptr);
    EXPECT_EQ(ht::Dialog::IDOK, runDialog(dialog, true));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
    ASSERT_TRUE(installer.waitForRun());
    EXPECT_EQ(QStringList{QStringLiteral("/S")}, installer.arguments());
}

// While the database is read no percentage is known, so the bar counts up and starts over until
// the answer comes.
TEST_F(ClientDownloadTest, TheBarRunsRoundWhileTheDatabaseIsRead)
{
    const QByteArray program = installer.bytes();
    setDatabaseVersion(QStringLiteral("3.01.00"));
    keepInstaller(QStringLiteral("options"), QStringLiteral("3.01.00"), program, signer.sign(program));
    CDownloadNewVersion dialog(&session, nullptr);
    QSignalSpy values(dialog.progressBar(), &QProgressBar::valueChanged);
    // The database answers only once the bar has had time to move.
    db().exec(QStringLiteral("LOCK TABLES options WRITE"));
    // The write lock is held by the test's own connection, so the dialog's read waits for 400 ms
    // while the event loop keeps moving the bar.
    dialog.show();
    dialog.serverButton()->click();
    QTest::qWait(400);
    // Read while the download is still waiting, but checked only after the lock is released, so
    // that a failed check cannot leave the table locked.
    const int maximum = dialog.progressBar()->maximum();
    db().exec(QStringLiteral("UNLOCK TABLES"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
    EXPECT_EQ(ht::Dialog::IDOK, dialog.result());
    EXPECT_EQ(100, maximum);
    ASSERT_GE(values.size(), 3);
    // The first change is to 1, the second to 2; the hundredth has i = 99 and gives 100 % 100 = 0,
    // where the bar starts over.
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ((i + 1) % 100, values.at(i).at(0).toInt());
}

// The counterpart of the website refusals for installers kept in the database. A row of another
// version counts as no installer; the other cases find the row but fail its signature check.
TEST_F(ClientDownloadTest, TheServerDownloadRefusesAMissingOrUncheckedInstaller)
{
    const QByteArray program = installer.bytes();
    ht::test::TestUpdateSigner stranger;
    signer.install();
    const struct {
        const char* name;
        const char* version;
        QByteArray bytes;
        QByteArray signature;
        const char* reason;
    } cases[] = {
        {"another version's", "3.00.99", program, signer.sign(program),
         "The database holds no installer of version 3.01.00."},
        {"unsigned", "3.01.00", program, QByteArray(), "it carries no signature"},
        {"tampered", "3.01.00", program + "\n# changed", signer.sign(program), "its signature does not match it"},
        {"wrongly signed", "3.01.00", program, stranger.sign(program), "its signature does not match it"},
    };
    setDatabaseVersion(QStringLiteral("3.01.00"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // The cases use the same row names, so the rows of the case before must go first.
        sql(QStringLiteral("DELETE FROM options WHERE name LIKE '% exe%'"));
        keepInstaller(QStringLiteral("options"), QString::fromLatin1(c.version), c.bytes, c.signature);
        CDownloadNewVersion dialog(&session, nullptr);
        EXPECT_EQ(ht::Dialog::IDCANCEL, runDialog(dialog, true));
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts().front().startsWith(kFailed));
        EXPECT_TRUE(prompts.texts().front().contains(QString::fromLatin1(c.reason)))
            << prompts.texts().front().toStdString();
        EXPECT_TRUE(installersWritten(GetTempDirectory()).isEmpty());
    }
    EXPECT_FALSE(installer.ran());
}

// On a hosted database the installer comes from `exe_file_table`. The options hold a changed copy
// under the same name, so a start that succeeds proves which table was read.
TEST_F(ClientDownloadTest, AHostedDatabaseKeepsItsInstallersInTheServicesTable)
{
    const QByteArray program = installer.bytes();
    sql(QStringLiteral("CREATE TABLE exe_file_table (name varchar(100) NOT NULL, value mediumblob)"));
    setDatabaseVersion(QStringLiteral("3.01.00"));
    keepInstaller(QStringLiteral("exe_file_table"), QStringLiteral("3.01.00"), program, signer.sign(program));
    // What the options hold would not check.
    keepInstaller(QStringLiteral("options"), QStringLiteral("3.01.00"), program + "#", signer.sign(program));
    // Naming the session's own host in this setting makes it count as hosted; the assertion below
    // makes sure of that before the dialog relies on it.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost1"),
                                   session.GetHost());
    ASSERT_TRUE(ht::isHostedHost(session.GetHost()));
    CDownloadNewVersion dialog(&session, nullptr);
    EXPECT_EQ(ht::Dialog::IDOK, runDialog(dialog, true));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
    ASSERT_TRUE(installer.waitForRun());
    sql(QStringLiteral("DROP TABLE exe_file_table"));
}

// The update service of a server update: the latest version, the installer
// and the SQL update from the database's version, each signed.
class ServerUpdateTest : public ClientDownloadTest {
protected:
    // Prepares a service where everything is right, so that a test needs to change only the reply
    // it is about.
    void SetUp() override
    {
        ClientDownloadTest::SetUp();
        program = installer.bytes();
        const QString text = QStringLiteral("UPDATE options SET value = 'x' WHERE name = 'nothing';\r\n");
        // Takes the text's 16-bit units as they lie in memory, two bytes a character, which is
        // UTF-16LE on a little-endian machine and so the form an update file has.
        sqlBody = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        replies["/cur_version3.php"] = Reply{200, "3.01.00\n", {}, -1};
        addSigned(replies, "/getfile3.php", program, signer);
        // The path names the version updated from; a test that starts at another version needs a
        // reply of its own here.
        replies["/sql.php?version=3.00.35"] = Reply{200, signer.signSql(sqlBody), {}, -1};
        // Shown because a successful update closes it: its visibility tells the tests whether the
        // update went through.
        mainWindow.show();
    }

    // Stands in for ProcessUpdateFile: keeps what it was given, answers `result`.
    update::ApplyUpdateFile applying(int result)
    {
        // Keeps `this`, so the returned function must not outlive the test.
        return [this, result](QFile& file, DBPERM&) {
            applied.push_back(file.readAll());
            return result;
        };
    }
    // Both rows must agree: a run that raised only one of them fails here.
    bool versionsAre(const char* version) { return option("version") == QLatin1String(version) && option("version3") == QLatin1String(version); }

    QByteArray program;
    QByteArray sqlBody;
    Replies replies;
    std::vector<QByteArray> applied;
    QWidget mainWindow;
};

// Runs the same update twice. The second run meets a database already at 3.01.00 and must apply
// the file again, yet still leave one installer with its signature.
TEST_F(ServerUpdateTest, ACleanRunKeepsOneInstallerRaisesTheVersionsAndInstalls)
{
    keepInstaller(QStringLiteral("options"), QStringLiteral("3.00.35"), "old", signer.sign("old"));
    const auto server = serveUpdates(replies);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        update::updateVersion(session, &mainWindow, applying(1));
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
        ASSERT_EQ(size_t(run), applied.size());
        // The file handed on is the signed one, signature line included, because the code that
        // runs it checks the signature itself.
        EXPECT_EQ(signer.signSql(sqlBody).size(), applied.back().size());
        EXPECT_TRUE(applied.back().endsWith(sqlBody));
        const std::vector<QStringList> kept = installerRows();
        // Two rows in total mean that the old 3.00.35 installer and its signature are gone. They
        // come sorted by name, so the installer stands before its ".sig".
        ASSERT_EQ(2u, kept.size());
        // The server's HEX() writes capital letters and toHex() small ones, hence toUpper().
        EXPECT_EQ((QStringList{QStringLiteral("3.01.00 exe"), QString::fromLatin1(program.toHex().toUpper())}),
                  kept[0]);
        EXPECT_EQ((QStringList{QStringLiteral("3.01.00 exe.sig"),
                               QString::fromLatin1(signer.sign(program).toHex().toUpper())}),
                  kept[1]);
        EXPECT_TRUE(versionsAre("3.01.00"));
        ASSERT_TRUE(installer.waitForRun());
        EXPECT_EQ(QStringList{QStringLiteral("/S")}, installer.arguments());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !mainWindow.isVisible(); }, 60000));
        // Clears the recorded run, so that the next round waits for a new one; the window is shown
        // again because this round closed it.
        installer.forget();
        mainWindow.show();
    }
}

// Breaks one part of the update at a time and checks that versions, installer rows, temporary
// folder and window stay as they were, with one box telling why.
TEST_F(ServerUpdateTest, NothingChangesOrRunsUnlessEverythingChecksAndTheUpdateRanCleanly)
{
    QByteArray tamperedSql = signer.signSql(sqlBody);
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first one. Appending after signing leaves a signature that no longer fits the text.
    tamperedSql.append(QByteArray("D\0R\0O\0P\0", 8));
    // `changes` replaces single replies of the good set, and `applies` says whether the SQL file
    // may reach the apply step. Only the first case gets that far, and there the step itself
    // answers 0. A tampered installer stops the run before the SQL is applied, although the SQL
    // file is good.
    const struct {
        const char* name;
        std::map<QByteArray, Reply> changes;
        int applyResult;
        bool applies;
        const char* told;
    } cases[] = {
        {"a statement failed", {}, 0, true, "did not run cleanly"},
        {"unsigned update", {{"/sql.php?version=3.00.35", {200, sqlBody, {}, -1}}}, 1, false, "the database update"},
        {"tampered update", {{"/sql.php?version=3.00.35", {200, tamperedSql, {}, -1}}}, 1, false,
         "its signature does not match it"},
        {"no update", {{"/sql.php?version=3.00.35", {404, "", {}, -1}}}, 1, false, "answered 404"},
        {"tampered installer", {{"/getfile3.php", {200, program + "#", {}, -1}}}, 1, false,
         "its signature does not match it"},
        {"a version that is none", {{"/cur_version3.php", {200, "3.01.00' exe\n", {}, -1}}}, 1, false,
         "could not learn the latest version"},
    };
    // An older installer is kept beforehand, so that the comparison with `before` would also
    // notice its loss.
    keepInstaller(QStringLiteral("options"), QStringLiteral("3.00.35"), "old", signer.sign("old"));
    const std::vector<QStringList> before = installerRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        applied.clear();
        // A copy, so that one case's broken reply does not carry over to the next.
        Replies served = replies;
        for (const auto& [path, reply] : c.changes)
            served[path] = reply;
        const auto server = serveUpdates(served);
        update::updateVersion(session, &mainWindow, applying(c.applyResult));
        EXPECT_EQ(c.applies ? 1u : 0u, applied.size());
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts().front().contains(QString::fromLatin1(c.told)))
            << prompts.texts().front().toStdString();
        EXPECT_TRUE(versionsAre("3.00.35"));
        EXPECT_EQ(before, installerRows());
        EXPECT_TRUE(installersWritten(GetTempDirectory()).isEmpty());
        EXPECT_TRUE(mainWindow.isVisible());
    }
    EXPECT_FALSE(installer.ran());
}

// Tries the beta first with a changed installer and then with the right one. Unlike an update, it
// starts the installer without "/S" and leaves the stored versions alone.
TEST_F(ServerUpdateTest, TheBetaInstallerShowsItsOwnDialogs)
{
    Replies beta;
    addSigned(beta, "/getbeta3.php", program, signer);
    {
        Replies tampered = beta;
        // Only the body changes; the signature reply still belongs to the unchanged program.
        tampered["/getbeta3.php"].body += "#";
        const auto server = serveUpdates(tampered);
        update::updateBeta(session, &mainWindow);
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts().front().contains(QStringLiteral("the beta version")));
        EXPECT_TRUE(installersWritten(GetTempDirectory()).isEmpty());
        EXPECT_TRUE(mainWindow.isVisible());
    }
    prompts.clear();
    const auto server = serveUpdates(beta);
    update::updateBeta(session, &mainWindow);
    EXPECT_TRUE(prompts.texts().isEmpty());
    // The latest version is asked first, as for an update.
    ASSERT_FALSE(server->paths().empty());
    EXPECT_EQ(QByteArray("/cur_version3.php"), server->paths().front());
    ASSERT_TRUE(installer.waitForRun());
    // No "/S" here, which is what lets the installer show its dialogs.
    EXPECT_TRUE(installer.arguments().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !mainWindow.isVisible(); }, 60000));
    EXPECT_TRUE(versionsAre("3.00.35"));
}

// A service that cannot be reached ends Update and Beta without a word;
// nothing changes and nothing runs.
TEST_F(ServerUpdateTest, AServiceThatCannotBeReachedEndsUpdateAndBetaSilently)
{
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. The listener is gone when the block ends, so
        // a connection to that port is refused at once and needs no waiting.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        closedPort = gone.serverPort();
    }
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("UpdateServiceUrl"),
                                   QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    update::updateVersion(session, &mainWindow, applying(1));
    update::updateBeta(session, &mainWindow);
    // Differs from a service that is reached but answers 404, which is told in a box.
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(versionsAre("3.00.35"));
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(installer.ran());
}

// The insert is made to fail after the old rows were deleted. Finding the old rows again
// afterwards shows that the deletion was undone along with the rest.
TEST_F(ServerUpdateTest, AStoreThatFailsHalfwayKeepsTheOldInstallerAndVersions)
{
    keepInstaller(QStringLiteral("options"), QStringLiteral("3.00.35"), "old", signer.sign("old"));
    const std::vector<QStringList> before = installerRows();
    const auto server = serveUpdates(replies);
    // The old installer is deleted before the new one is written.
    failOn(QStringLiteral("options"), QStringLiteral("INSERT"));
    update::updateVersion(session, &mainWindow, applying(1));
    // Lifted before the checks, so that the forced failure covers the update alone.
    clearFailures();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().front().contains(QStringLiteral("could not keep the new version")))
        << prompts.texts().front().toStdString();
    EXPECT_EQ(before, installerRows());
    EXPECT_TRUE(versionsAre("3.00.35"));
    EXPECT_FALSE(installer.ran());
}

// An installer the server would not take is refused before anything is sent
// or applied. The packet limit is the server's own: the suite runs alone.
class ServerUpdateServerWideTest : public ServerUpdateTest {};

// Lowers the server's packet limit to 65536 bytes and offers an installer too large to store under
// it. The refusal must come before the SQL update is applied, since that could not be taken back.
TEST_F(ServerUpdateServerWideTest, AnInstallerBeyondTheServersPacketLimitChangesNothing)
{
    constexpr int kLimit = 64 * 1024;
    {
        // A connection takes its packet limit from the global value when it is made, so the
        // session has to reconnect while the small value is in force. It then keeps that limit
        // after the block ends.
        session.EndSession();
        const ht::test::ServerGlobal small(db(), QStringLiteral("max_allowed_packet"), QString::number(kLimit));
        ASSERT_EQ(0, connectAsAdmin(session));
    }
    // Set again for the new connection, as SetUp did for the first one.
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    // The padding is 32768 bytes, half the limit. Written as hex digits, two a byte, it alone
    // takes 65536, so a statement holding it that way reaches the limit although the padding
    // itself is well below it.
    program = installer.bytes() + "# " + QByteArray(kLimit / 2, 'x') + "\n";
    addSigned(replies, "/getfile3.php", program, signer);
    const auto server = serveUpdates(replies);
    update::updateVersion(session, &mainWindow, applying(1));
    EXPECT_TRUE(applied.empty());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().front().contains(QStringLiteral("max_allowed_packet")));
    // The box has to name the server's actual limit, 65536, so that the administrator knows what
    // to raise.
    EXPECT_TRUE(prompts.texts().front().contains(QString::number(kLimit)));
    EXPECT_TRUE(versionsAre("3.00.35"));
    EXPECT_TRUE(installerRows().empty());
    EXPECT_FALSE(installer.ran());
}

}  // namespace
