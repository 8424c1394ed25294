/*
 * Drives the login dialog against the test server and checks what it connects to, shows and saves.
 * The fixture names the suite's database in the settings and puts the MariaDB connector into a
 * program folder, from which each dialog is built; login() then fills the dialog, presses Connect
 * and waits for the attempt to end. Results are read from the dialog, from the settings and from
 * the recorded prompts, which loops over several logins clear before each one. A second dialog
 * over the same folder plays the next start of the program. How the program ends during an attempt
 * is tested in a process of its own.
 */
#include "controls/wnd_hyperlink.h"
#include "core/crypto/registry_crypt.h"
#include "core/db/dbperm.h"
#include "core/db/hosted_service.h"
#include "platform/app_folders.h"
#include "platform/settings_store.h"
#include "shell/tests/shell_test_folder.h"
#include "shell/user_name.h"
#include "shell/waiting_anim.h"
#include "tests/support/session_test.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using ht::SettingsStore;
using ht::test::ShellTestFolder;

const QString kWrongLogin = QStringLiteral("The username and password supplied are incorrect.");

class ShellLogin : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The login's database is the suite's.
        SettingsStore::writeString(SettingsStore::optionsKey(), QStringLiteral("FakeDB"), databaseName());
        // Has to be in the folder before a dialog connects. Tests about other connectors add
        // theirs beside it or remove this one.
        folder.addProgramFile(QStringLiteral("connector_mariadb.so"), QStringLiteral("connector_mariadb.so"));
    }

    // Shows the dialog over `folder`, fills it and connects; whether it connected.
    bool login(CUserName& dialog, const QString& password, const QString& server = QString())
    {
        // The animation can count as visible only inside a shown dialog. Tests that have already
        // shown it and set its boxes keep them through this second call.
        dialog.show();
        // The kind comes before the server, because choosing a kind can rewrite or lock the server
        // box, as the online service does.
        dialog.kindButton(CUserName::RemoteComputer)->click();
        dialog.serverEdit()->setText(server.isEmpty() ? ht::test::TestServer::get().host : server);
        dialog.userEdit()->setText(ht::test::TestServer::get().user);
        dialog.passwordEdit()->setText(password);
        // Set up before the click, so that the end of the attempt cannot be missed.
        QSignalSpy finished(&dialog, &CUserName::attemptFinished);
        dialog.connectButton()->click();
        // The click returns while the attempt still runs: the button is locked against a second
        // one and the animation shows.
        EXPECT_FALSE(dialog.connectButton()->isEnabled());
        EXPECT_TRUE(dialog.animation()->isVisible());
        // Waiting runs the event loop, for up to 30 seconds. After a timeout the spy is empty and
        // must not be read; the added failure tells this case from a login that was refused, which
        // returns false too.
        if (!finished.wait(30000)) {
            ADD_FAILURE() << "the connection attempt did not end";
            return false;
        }
        return finished.at(0).at(0).toBool();
    }

    // A value that was never written reads as "?", so tests can tell it from one stored as an
    // empty string.
    QString loginValue(const char* name)
    {
        return SettingsStore::readString(CUserName::loginKey(), QString::fromLatin1(name)).value_or(QStringLiteral("?"));
    }

    ShellTestFolder folder;
};

TEST_F(ShellLogin, RightPasswordConnectsAndSavesTheLogin)
{
    CUserName dialog(nullptr, folder.path());
    dialog.show();
    dialog.saveInfoBox()->setChecked(true);
    dialog.savePasswordBox()->setChecked(true);
    const QString password = ht::test::TestServer::get().password;
    ASSERT_TRUE(login(dialog, password));
    EXPECT_EQ(CUserName::IDOK, dialog.result());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    // Index 0 is the one connector in the folder; the session below is read by the same number.
    ASSERT_EQ(0, dialog.selectedIndex());
    EXPECT_TRUE(dialog.session(0)->IsConnected());

    EXPECT_EQ(ht::test::TestServer::get().host, loginValue("Server"));
    EXPECT_EQ(ht::test::TestServer::get().user, loginValue("User Name"));
    EXPECT_EQ(QStringLiteral("Habitrack"), loginValue("Database"));
    // The password is stored encrypted, so it is compared through DecryptRegistry and not as the
    // plain setting.
    EXPECT_EQ(password, DecryptRegistry(QStringLiteral("Login"), QStringLiteral("EncryptPassword")));

    // Declared before the session and so destroyed after it: the session points to its connector
    // through `connection`.
    std::unique_ptr<ConnectionDB> connector;
    std::unique_ptr<DBPERM> taken = dialog.takeSession(connector);
    ASSERT_TRUE(taken && connector);
    EXPECT_EQ(connector.get(), taken->connection);
    taken->EndSession();

    // The next start shows the saved values.
    CUserName next(nullptr, folder.path());
    next.show();
    EXPECT_EQ(ht::test::TestServer::get().host, next.serverEdit()->text());
    EXPECT_TRUE(next.kindButton(CUserName::RemoteComputer)->isChecked());
    EXPECT_TRUE(next.serverEdit()->isEnabled());
    EXPECT_EQ(password, next.passwordEdit()->text());
    EXPECT_TRUE(next.saveInfoBox()->isChecked());
    EXPECT_TRUE(next.savePasswordBox()->isChecked());
}

// The saved login names the database it used: the hosted service's own for
// either of its hosts; without "Save info", the default.
TEST_F(ShellLogin, SavedLoginNamesTheDatabaseUsed)
{
    // Both hosts have to be in the settings before a login is saved, since they decide which
    // database name is stored.
    SettingsStore::writeString(SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost1"), QStringLiteral("h1"));
    SettingsStore::writeString(SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost2"), QStringLiteral("h2"));
    const struct {
        const char* server;
        // The last case uses a hosted server, yet stores the default. It follows a save of
        // "global_settings" for the same host, so the old name must really be replaced.
        bool saveInfo;
        const char* database;
    } cases[] = {{"db.office", true, "Habitrack"},
                 {"h1", true, "global_settings"},
                 {"h2", true, "global_settings"},
                 {"h2", false, "Habitrack"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        // Filled by hand: saveLogin() works from the attempt alone and needs neither a dialog nor
        // a connection.
        CUserName::Attempt attempt;
        attempt.server = QString::fromLatin1(c.server);
        attempt.user = QStringLiteral("someone");
        attempt.saveInfo = c.saveInfo;
        CUserName::saveLogin(attempt);
        EXPECT_EQ(QString::fromLatin1(c.database), loginValue("Database"));
    }
}

TEST_F(ShellLogin, WithoutSaveInfoTheDefaultsAreStored)
{
    // An earlier user name, so that the empty one found afterwards shows that it was overwritten.
    SettingsStore::writeString(CUserName::loginKey(), QStringLiteral("User Name"), QStringLiteral("someone"));
    CUserName dialog(nullptr, folder.path());
    dialog.show();
    dialog.saveInfoBox()->setChecked(false);
    // The password cannot be saved without the rest of the login.
    EXPECT_FALSE(dialog.savePasswordBox()->isEnabled());
    ASSERT_TRUE(login(dialog, ht::test::TestServer::get().password));
    // The address the login really used is not kept; the default takes its place.
    EXPECT_EQ(QStringLiteral("localhost"), loginValue("Server"));
    EXPECT_EQ(QString(), loginValue("User Name"));
    EXPECT_EQ(QStringLiteral("Habitrack"), loginValue("Database"));
    // Stored as an empty string: were the value missing, loginValue() would give "?".
    EXPECT_EQ(QString(), loginValue("EncryptPassword"));

    // localhost is This Computer, whose server cannot be edited.
    CUserName next(nullptr, folder.path());
    next.show();
    EXPECT_TRUE(next.kindButton(CUserName::ThisComputer)->isChecked());
    EXPECT_EQ(QStringLiteral("localhost"), next.serverEdit()->text());
    EXPECT_FALSE(next.serverEdit()->isEnabled());
    EXPECT_FALSE(next.saveInfoBox()->isChecked());
}

// One login that must fail, with the exact text of the single prompt it leads to.
struct FailureCase {
    const char* name;
    QString server;  // empty: the test server
    // Stays true where the server is at fault, so that the password cannot be the reason for the
    // failure.
    bool rightPassword;
    QString message;
};

// In the last case the first server of the list is well formed, but port 70000 lies outside 1 to
// 65535 and the login fails for the list as a whole. The message quotes the bad entry without the
// space typed before it.
TEST_F(ShellLogin, FailuresKeepTheDialogOpenWithTheirMessage)
{
    const FailureCase cases[] = {
        {"wrong password", QString(), false, kWrongLogin},
        {"unknown host", QStringLiteral("no-such-host.invalid"), true,
         QStringLiteral("Cannot find a Habitrack server on host no-such-host.invalid. Your internet may be down.")},
        {"a bad port in a list of servers", QStringLiteral("127.0.0.1, 127.0.0.1:70000"), true,
         QStringLiteral("The server \"127.0.0.1:70000\" names the port \"70000\": a port is a number from 1 to "
                        "65535.")},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompts are compared as a whole list, so those of the case before must be gone.
        prompts.clear();
        CUserName dialog(nullptr, folder.path());
        dialog.show();
        EXPECT_FALSE(login(dialog, c.rightPassword ? ht::test::TestServer::get().password : QStringLiteral("wrong"),
                           c.server));
        EXPECT_EQ(QStringList{c.message}, prompts.texts());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.connectButton()->isEnabled());
        EXPECT_FALSE(dialog.animation()->isVisible());
        // No connector was selected, although the first one has a session object that can be
        // asked.
        EXPECT_EQ(-1, dialog.selectedIndex());
        EXPECT_FALSE(dialog.session(0)->IsConnected());
    }
}

// The server box takes the nodes of a cluster as a list: the login connects to
// the first that answers and keeps the list as it was typed.
TEST_F(ShellLogin, AListOfServersConnectsToTheFirstThatAnswersAndIsSavedAsTyped)
{
    // Nothing is expected to answer on port 1, so the login has to move on to the second entry.
    // The space before the comma is there to show that the text comes back unchanged.
    const QString list = QStringLiteral("127.0.0.1:1 ,127.0.0.1:%1").arg(ht::test::TestServer::get().port);
    CUserName dialog(nullptr, folder.path());
    dialog.show();
    dialog.saveInfoBox()->setChecked(true);
    ASSERT_TRUE(login(dialog, ht::test::TestServer::get().password, list));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    DBPERM* connected = dialog.session(dialog.selectedIndex());
    ASSERT_TRUE(connected);
    EXPECT_EQ(list, connected->GetHost());
    // Nodes count from 0, so 1 is the second entry of the list.
    EXPECT_EQ(1, connected->NodeInUse());
    EXPECT_EQ(list, loginValue("Server"));
    connected->EndSession();

    CUserName next(nullptr, folder.path());
    next.show();
    EXPECT_EQ(list, next.serverEdit()->text());
    EXPECT_TRUE(next.kindButton(CUserName::RemoteComputer)->isChecked());
}

// Each case stores an authority, opens a new dialog that shows it and logs in with the right
// password, so a failure can come only from the secure connection.
TEST_F(ShellLogin, SecureLoginChecksTheServersCertificateAgainstTheNamedAuthority)
{
    const ht::test::TestServer& server = ht::test::TestServer::get();
    // Without both authority files the cases would not test what their names say, so the test
    // stops here.
    ASSERT_FALSE(server.authorityFile.isEmpty() || server.otherAuthorityFile.isEmpty())
        << "run the tests with scripts/test";
    const struct {
        const char* name;
        bool secure;
        // The file with the trusted authority; empty leaves the choice to the system's.
        QString authority;
        bool connects;
    } cases[] = {
        {"in the clear", false, QString(), true},
        {"secure, the server's authority", true, server.authorityFile, true},
        // The test server's authority is not among the system's.
        {"secure, the system's authorities", true, QString(), false},
        {"secure, another authority", true, server.otherAuthorityFile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // Written before the dialog is made, which shows the saved value in its box.
        SettingsStore::writeString(CUserName::loginKey(), QStringLiteral("Certificate Authority"), c.authority);
        CUserName dialog(nullptr, folder.path());
        dialog.show();
        dialog.saveInfoBox()->setChecked(true);
        EXPECT_EQ(c.authority, dialog.authorityEdit()->text());
        // The box is locked until a secure login is chosen, even when it already holds a file
        // name.
        EXPECT_FALSE(dialog.authorityEdit()->isEnabled());
        dialog.secureBox()->setChecked(c.secure);
        EXPECT_EQ(c.secure, dialog.authorityEdit()->isEnabled());
        EXPECT_EQ(c.connects, login(dialog, server.password));
        if (!c.connects) {
            ASSERT_EQ(1, prompts.texts().size());
            // The reason in brackets is not compared word for word: the start of the message and
            // the word "certificate" are enough.
            const QString text = prompts.texts().at(0);
            EXPECT_TRUE(text.startsWith(QLatin1String("A secure connection to the server at 127.0.0.1 could not be "
                                                      "made (")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String("certificate"))) << text.toStdString();
            EXPECT_FALSE(dialog.session(0)->IsConnected());
            // The checks below need a connected session and a saved login.
            continue;
        }
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
        EXPECT_EQ(c.secure, dialog.session(0)->ssl_enabled());
        // Saved for the login in the clear too, there as an empty value.
        EXPECT_EQ(c.authority, loginValue("Certificate Authority"));
        dialog.session(0)->EndSession();
    }
}

// In this protocol the server speaks first, so a client that hears nothing stays in its attempt.
// The probe presses Exit 300 milliseconds after Connect, while its connecting thread is still
// waiting.
TEST_F(ShellLogin, ExitWhileTheServerDoesNotAnswerEndsTheProgram)
{
    // A server that takes the connection and never says a word.
    QTcpServer silent;
    // The system picks a free port, known only once the server listens. Connections are taken by
    // the system itself, so it does not matter that this thread blocks below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QProcess program;
    program.setProgram(QDir(ht::programFolder()).filePath(QStringLiteral("shell_login_probe")));
    program.setArguments({folder.path(), QString::number(silent.serverPort())});
    program.start();
    // Far longer than the probe needs, so running out of time means that the exit waits for the
    // attempt.
    const bool ended = program.waitForFinished(20000);
    EXPECT_TRUE(ended) << "the program still runs after Exit";
    if (!ended) {
        // A program that hangs is stopped here, before its QProcess object goes away.
        program.kill();
        program.waitForFinished();
    }
    EXPECT_EQ(QProcess::NormalExit, program.exitStatus());
    // The probe returns 2 when arguments are missing and 3 when the login succeeded.
    EXPECT_EQ(0, program.exitCode()) << program.readAllStandardError().toStdString();
    // Nothing more is said of the attempt that was left.
    EXPECT_EQ(QByteArray("closed\n"), program.readAllStandardOutput());
}

TEST_F(ShellLogin, PositiveResultTriesTheNextConnectorAndDrizzleIsNeverLoaded)
{
    folder.addModule(QStringLiteral("ht_shell_connector"), QStringLiteral("connector_a_standin.so"));
    // Would take the second slot, and fail the login, were it loaded.
    folder.addModule(QStringLiteral("ht_shell_connector"), QStringLiteral("connector_b_drizzle.so"));
    CUserName dialog(nullptr, folder.path());
    ASSERT_TRUE(login(dialog, ht::test::TestServer::get().password));
    EXPECT_EQ(QStringLiteral("Stand-in connector"), dialog.connector(0)->GetConnectorName());
    EXPECT_EQ(1, dialog.selectedIndex());
    EXPECT_TRUE(dialog.connector(1)->GetConnectorName().contains(QLatin1String("MariaDB")));
    EXPECT_EQ(nullptr, dialog.connector(2));
    // With RTLD_NOLOAD dlopen loads nothing and returns a handle only for a library already in the
    // process, so null shows that it is not there.
    const void* drizzle =
        dlopen(QFile::encodeName(folder.filePath(QStringLiteral("connector_b_drizzle.so"))).constData(), RTLD_NOLOAD);
    EXPECT_EQ(nullptr, drizzle);
}

TEST_F(ShellLogin, AFailureNoPhraseMatchesShowsTheConnectorsOwnMessage)
{
    QFile::remove(folder.filePath(QStringLiteral("connector_mariadb.so")));
    folder.addModule(QStringLiteral("ht_shell_connector"), QStringLiteral("connector_standin.so"));
    CUserName dialog(nullptr, folder.path());
    EXPECT_FALSE(login(dialog, ht::test::TestServer::get().password));
    EXPECT_EQ(QStringList{QStringLiteral("Stand-in connector: the handshake was refused")}, prompts.texts());
}

// Calls failureText() directly, with no dialog or server. The texts of two client generations,
// with and without "MySQL", must lead to the same message. An error that fits no phrase comes back
// unchanged, as "something else" does.
TEST_F(ShellLogin, FailureTextsFollowThePhrasesInOrder)
{
    struct Case {
        const char* error;
        const char* server;
        // The connector's result code. With -2 the error "handshake" gives the SSL message and not
        // its own text.
        int result;
        // For a hosted server the message speaks of the online service and leaves out the host
        // name, here "db1".
        bool hosted;
        // Empty for the unknown database: failureText() has no text for that case.
        const char* message;
    };
    const Case cases[] = {
        {"Can't connect to server on 'localhost' (111)", "localhost", 2002, false,
         "Cannot find a Habitrack server on your computer. Did you mean to connect to a remote computer or "
         "Porvantix Online?"},
        {"Unknown MySQL server host 'x' (-2)", "x", 2005, false,
         "Cannot find a Habitrack server on host x. Your internet may be down."},
        {"Unknown server host 'x' (-2)", "x", 2005, false,
         "Cannot find a Habitrack server on host x. Your internet may be down."},
        {"Can't connect to MySQL server on 'db1'", "db1", 2003, true,
         "Cannot connect to Porvantix Online. Your internet may be down."},
        {"Access denied for user 'a'@'b'", "b", 1045, false, "The username and password supplied are incorrect."},
        {"something else", "b", -1, false, "something else"},
        {"handshake", "b", -2, false, "SSL connection error."},
        {"Unknown database 'Habitrack'", "b", 1049, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.message),
                  CUserName::failureText(QString::fromUtf8(c.error), QString::fromUtf8(c.server), c.result, c.hosted))
            << c.error;
}

TEST_F(ShellLogin, HostedHostsComeFromTheSettings)
{
    // Asked before the hosts are set: an empty server must not match a host that has no value yet.
    EXPECT_FALSE(ht::isHostedHost(QString()));
    SettingsStore::writeString(SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost1"), QStringLiteral("h1"));
    SettingsStore::writeString(SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost2"), QStringLiteral("h2"));
    EXPECT_TRUE(ht::isHostedHost(QStringLiteral("h2")));
    // The second host shows as a remote computer, though still hosted.
    SettingsStore::writeString(CUserName::loginKey(), QStringLiteral("Server"), QStringLiteral("h2"));
    // Built after the server was saved, so that it opens with "h2" as its last login.
    CUserName dialog(nullptr, folder.path());
    dialog.show();
    EXPECT_TRUE(dialog.kindButton(CUserName::RemoteComputer)->isChecked());
    // Choosing the online service replaces "h2" by the first host and locks the box.
    dialog.kindButton(CUserName::OnlineService)->click();
    EXPECT_EQ(QStringLiteral("h1"), dialog.serverEdit()->text());
    EXPECT_FALSE(dialog.serverEdit()->isEnabled());
}

// The same script is offered twice, first in the current folder and then in the program folder, so
// its place is the one difference between the two calls.
TEST_F(ShellLogin, RemoteSupportIsLookedUpInTheProgramFolderOnly)
{
    QTemporaryDir current;
    // The current folder belongs to the whole process, so it is remembered and put back for the
    // tests that follow.
    const QString here = QDir::currentPath();
    QFile script(QDir(current.path()).filePath(QStringLiteral("Veloscreen")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n");
    // Closed so that its text is written out before it is copied.
    script.close();
    // The right to execute goes along with the copy made below.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    CUserName dialog(nullptr, folder.path());
    // Kept in a variable, so that the old folder is back before the result is checked.
    const bool startedFromCurrent = dialog.OnDesktopSharing();
    QDir::setCurrent(here);
    EXPECT_FALSE(startedFromCurrent);
    ASSERT_TRUE(QFile::copy(script.fileName(), folder.filePath(QStringLiteral("Veloscreen"))));
    EXPECT_TRUE(dialog.OnDesktopSharing());
}

}  // namespace
