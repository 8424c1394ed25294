/*
 * Checks the module updates from the list the service publishes to the installers that get
 * started. The tests of whole runs put replies on a loopback server, point the setting at it with
 * useService and then call the list, the install or the combined run. What happened is read from
 * three places: the paths the server was asked for, the texts shown to the user, and the records
 * the installer scripts leave. A server has to outlive the calls that are meant to reach it, and
 * each new one needs useService again.
 */
#include "core/db/dbperm.h"
#include "core/update/update_settings.h"
#include "core/util/temp_directory.h"
#include "modules/Update/java/java_runtime_check.h"
#include "modules/Update/module_updates/module_installer.h"
#include "modules/Update/module_updates/module_list.h"
#include "modules/Update/module_updates/module_service.h"
#include "modules/Update/tests/module_service_test.h"
#include "modules/Update/update_all.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(ModuleList, NamesAreLinesOfTheFilesFirst4096Bytes)
{
    // The longest line still taken as a name. The last case adds one x, and that line of 500 ends
    // the list, so the good name B after it is lost as well.
    const QByteArray longest(499, 'x');
    QByteArray many;
    // 1100 names of 5 bytes make 5500 bytes, well past the 4096 that are read, so the cut falls
    // inside the list.
    for (int i = 0; i < 1100; ++i)
        many += "n" + QByteArray::number(i).rightJustified(3, '0') + "\n";  // 5 bytes each
    const struct {
        const char* what;
        QByteArray file;
        QStringList names;
        QStringList refused;
    } cases[] = {
        {"LF", "Payroll\nReports\n", {"Payroll", "Reports"}, {}},
        {"no final LF", "Payroll\nReports", {"Payroll", "Reports"}, {}},
        {"CRLF keeps the CR, no such module", "Payroll\r\nReports\r\n", {}, {"Payroll\r", "Reports\r"}},
        {"empty lines give nothing", "\nA\n\n\nB\n", {"A", "B"}, {}},
        {"our names only",
         "../x\nok name_1.2-3\na/b\n..\nx..y\nC:\\x\n%2e%2e\n",
         {"ok name_1.2-3"},
         {"../x", "a/b", "..", "x..y", "C:\\x", "%2e%2e"}},
        {"a line of 499 is a name", "A\n" + longest + "\nB", {"A", QString::fromLatin1(longest), "B"}, {}},
        {"a longer line ends the list", "A\n" + longest + "x\nB\n", {"A"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const update::ListedNames listed = update::parseModuleList(c.file);
        EXPECT_EQ(c.names, listed.names);
        EXPECT_EQ(c.refused, listed.refused);
    }
    // 819 names fill 4095 bytes; the 4096th is the first letter of the next.
    const update::ListedNames cut = update::parseModuleList(many);
    ASSERT_EQ(820, cut.names.size());
    EXPECT_EQ(QStringLiteral("n818"), cut.names[818]);
    EXPECT_EQ(QStringLiteral("n"), cut.names[819]);
}

TEST(ModuleList, ServiceTextsAreShownWithTheirControlCharactersWrittenOut)
{
    EXPECT_EQ(QStringLiteral("\"Payroll\\r\""), update::shownServiceText(QStringLiteral("Payroll\r")));
    // The length is given because a NUL would otherwise end the string early: a, tab, b, NUL and
    // ESC make 5. Tab has its short form; the other two come out as \x and two hex digits.
    EXPECT_EQ(QStringLiteral("\"a\\tb\\x00\\x1b\""), update::shownServiceText(QString::fromLatin1("a\tb\0\x1b", 5)));
    EXPECT_EQ(QStringLiteral("\"../x\""), update::shownServiceText(QStringLiteral("../x")));
}

TEST_F(ModuleUpdates, TheListHoldsEachModulesPublishedAndInstalledVersionByName)
{
    Replies replies;
    replies["/modules/modules.xml"] = {200, "Zeta\nAlpha\n../x\nBeta\nGamma\nDelta\nPayroll\r\n", {}, -1};
    offer(replies, QStringLiteral("Alpha"), "3");
    offer(replies, QStringLiteral("Beta"), "2\r\n");
    offer(replies, QStringLiteral("Zeta"), " 7 ");
    offer(replies, QStringLiteral("Delta"), "4 or so");
    // A version waits at the refused name's path too, so its absence from the result comes from
    // the name and not from a missing reply.
    replies["/modules/../x/version.txt"] = {200, "9", {}, -1};
    ht::test::LocalHttpServer server(replies);
    useService(server);
    ht::update::setInstalledModuleVersion(QStringLiteral("Alpha"), 3);
    ht::update::setInstalledModuleVersion(QStringLiteral("Zeta"), 9);

    const update::ModuleList list = update::GetModuleList(update::Asker::User);
    ASSERT_TRUE(list.reached);
    // In the order of the names, not of the service's list. Blanks and line ends round a number
    // are dropped, so " 7 " is 7. A version that is missing or no number counts as 0, as does a
    // module never installed. Zeta stays listed although 9 is installed and 7 published.
    const struct {
        const char* name;
        int latest;
        int installed;
    } expected[] = {{"Alpha", 3, 3}, {"Beta", 2, 0}, {"Delta", 0, 0}, {"Gamma", 0, 0}, {"Zeta", 7, 9}};
    ASSERT_EQ(std::size(expected), list.modules.size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(QString::fromLatin1(expected[i].name), list.modules[i].name);
        EXPECT_EQ(expected[i].latest, list.modules[i].latest);
        EXPECT_EQ(expected[i].installed, list.modules[i].installed);
    }
    EXPECT_EQ(QStringList({QStringLiteral("\"../x\" (not a module name)"),
                           QStringLiteral("\"Payroll\\r\" (not a module name)"),
                           QStringLiteral("the version \"4 or so\" of Delta (not a whole number)")}),
              list.refused);
    for (const QByteArray& path : server.paths())
        EXPECT_FALSE(path.contains("..") || path.contains("Payroll")) << path.constData();
    EXPECT_EQ(server.paths().front(), QByteArray("/modules/modules.xml"));
    // Gamma's version is missing: told as the service's failure; the refusals in one box.
    const QStringList texts = prompts.texts();
    ASSERT_EQ(2, texts.size());
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral(" in Gamma: Error 132"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("\"../x\" (not a module name)"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("\"Payroll\\r\""))) << texts[1].toStdString();

    // The start-up's list tells the service's failure, not what it skipped.
    prompts.clear();
    // The list is fetched afresh, so Gamma's version fails a second time; the modules found do not
    // depend on who asks.
    EXPECT_EQ(5u, update::GetModuleList(update::Asker::StartUp).modules.size());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].endsWith(QStringLiteral(" in Gamma: Error 132")));
}

TEST_F(ModuleUpdates, OnlyOutdatedModulesAreInstalledSilentlyFromOurOwnFiles)
{
    Replies replies;
    replies["/modules/modules.xml"] = {200, "Never\nEqual\nOlder\nNewer\n../x\nNever\r\n", {}, -1};
    // Published against installed: Never 1 to 0, Equal 5 to 5, Older 8 to 7, Newer 2 to 3. Just
    // the first and third are higher, so two installers run, and a published version below the
    // installed one does not lead to a downgrade.
    offer(replies, QStringLiteral("Never"), "1");
    offer(replies, QStringLiteral("Equal"), "5");
    offer(replies, QStringLiteral("Older"), "8");
    offer(replies, QStringLiteral("Newer"), "2");
    offer(replies, QStringLiteral("../x"), "9");
    ht::test::LocalHttpServer server(replies);
    useService(server);
    ht::update::setInstalledModuleVersion(QStringLiteral("Equal"), 5);
    ht::update::setInstalledModuleVersion(QStringLiteral("Older"), 7);
    ht::update::setInstalledModuleVersion(QStringLiteral("Newer"), 3);
    // Installers stay in the temporary folder after they were started, and other tests of the run
    // may have left some, so the check below counts the two that are added.
    const QStringList keptBefore = installersKept();

    EXPECT_EQ(update::kUpdateDone, update::UpdateOutdatedModules());
    for (const QString& module : {QStringLiteral("Never"), QStringLiteral("Older")}) {
        SCOPED_TRACE(module.toStdString());
        const QStringList arguments = startedWith(module);
        ASSERT_EQ(2, arguments.size());
        EXPECT_EQ(QStringLiteral("/S"), arguments[1]);
        // Our own name in the run's private folder, the user's alone.
        const QFileInfo file(arguments[0]);
        EXPECT_EQ(QFileInfo(GetTempDirectory()).canonicalFilePath(), file.canonicalPath());
        EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("habitrack-installer-")));
        // Compared for equality, not through a mask, so a right for the group or for others fails
        // the test. Qt reports the owner's rights a second time as those of the current user,
        // hence the User flags.
        EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                      | QFile::ExeUser,
                  file.permissions());
    }
    EXPECT_EQ(keptBefore.size() + 2, installersKept().size());
    // No installer of any name from the list, least of all outside the folder.
    EXPECT_FALSE(QFile::exists(GetTempDirectory() + QStringLiteral("../x.exe")));
    EXPECT_FALSE(QFile::exists(recordOf(QStringLiteral("../x"))));
    for (const QByteArray& path : server.paths())
        EXPECT_FALSE(path.contains("/Equal/install") || path.contains("/Newer/install") || path.contains(".."))
            << path.constData();
    // The whole run is silent: "../x" and the "Never" with a CR are skipped without a box, unlike
    // in a list the user asked for.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
}

TEST_F(ModuleUpdates, AnInstallerWhoseSignatureFailsIsNeitherStoredNorRun)
{
    // Making a signer also sets its key as the one in use, so the fixture's own signer has to be
    // installed again after it.
    const ht::test::TestUpdateSigner other;
    signer.install();
    const QByteArray script = installer(QStringLiteral("Payroll"));
    QByteArray tampered = script;
    // The two blanks bring "echo" to the six letters of "printf", so the script keeps its length
    // and just its content differs from what was signed.
    tampered.replace("printf", "echo  ");
    const struct {
        const char* what;
        QByteArray body;
        QByteArray signature;  // empty: no ".sig" on the service
        bool withKey;
    } cases[] = {
        {"unsigned", script, {}, true},
        {"signed by another key", script, other.sign(script), true},
        {"tampered", tampered, signer.sign(script), true},
        {"truncated", script.left(script.size() - 10), signer.sign(script), true},
        {"damaged signature", script, "not base64 at all!", true},
        {"no key set up", script, signer.sign(script), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Replies replies;
        replies["/modules/Payroll/install.exe"] = {200, c.body, {}, -1};
        // The unsigned case leaves the signature's path without a reply, which has to count as a
        // refusal and not as leave to run.
        if (!c.signature.isEmpty())
            replies["/modules/Payroll/install.exe.sig"] = {200, c.signature, {}, -1};
        ht::test::LocalHttpServer server(replies);
        useService(server);
        // The key is a setting that outlasts the round, so each case first puts it into the state
        // it needs.
        if (c.withKey)
            signer.install();
        else
            ht::update::setPublicKeyBase64(QByteArray());
        const QStringList keptBefore = installersKept();
        ModuleVersion module;
        module.name = QStringLiteral("Payroll");
        // Both askers get Refused, but a box appears just for the user's own request; the start-up
        // stays silent about it.
        for (const update::Asker asker : {update::Asker::StartUp, update::Asker::User}) {
            prompts.clear();
            EXPECT_EQ(update::ModuleInstall::Refused, update::installModule(module, asker));
            // The folder is compared by file names, so an installer that was refused but left
            // behind would show here.
            EXPECT_EQ(keptBefore, installersKept());
            if (asker == update::Asker::StartUp) {
                EXPECT_TRUE(prompts.texts().isEmpty());
            } else {
                ASSERT_EQ(1, prompts.texts().size());
                EXPECT_TRUE(
                    prompts.texts()[0].startsWith(QStringLiteral("Habitrack did not use the installer of Payroll: ")))
                    << prompts.texts()[0].toStdString();
            }
        }
        EXPECT_FALSE(QFile::exists(recordOf(QStringLiteral("Payroll"))));
    }
    // The same installer, signed with the key set up, runs.
    signer.install();
    Replies replies;
    offer(replies, QStringLiteral("Payroll"), "1");
    ht::test::LocalHttpServer server(replies);
    useService(server);
    ModuleVersion module;
    module.name = QStringLiteral("Payroll");
    // The counterpart to the cases above: with a fitting signature and key the same set-up starts
    // the installer, so the refusals were not caused by the set-up itself.
    EXPECT_EQ(update::ModuleInstall::Started, update::installModule(module, update::Asker::User));
    EXPECT_EQ(2, startedWith(QStringLiteral("Payroll")).size());
}

TEST_F(ModuleUpdates, HostileNamesAndVersionsAreNeverAskedFor)
{
    Replies replies;
    replies["/modules/modules.xml"] = {200, "Minus\nHuge\nFloat\n", {}, -1};
    // -1 is below the 0 of a module never installed, 99999999999 is past the 2147483647 of a
    // 32-bit int, and 1e9 is not written as a whole number. None of them may lead to an install,
    // and the run still counts as done.
    offer(replies, QStringLiteral("Minus"), "-1");
    offer(replies, QStringLiteral("Huge"), "99999999999");
    offer(replies, QStringLiteral("Float"), "1e9");
    ht::test::LocalHttpServer server(replies);
    useService(server);
    EXPECT_EQ(update::kUpdateDone, update::UpdateOutdatedModules());
    for (const QByteArray& path : server.paths())
        EXPECT_FALSE(path.endsWith("install.exe")) << path.constData();

    // A name no list gave, asked for directly.
    for (const char* name : {"../x", "a/b", "", "Payroll\r"}) {
        SCOPED_TRACE(name);
        prompts.clear();
        ModuleVersion module;
        module.name = QString::fromLatin1(name);
        // installModule checks the name itself and does not rely on the list's parser having done
        // so. It refuses before it sends a request, which is why the count of paths below does not
        // grow with these four calls.
        EXPECT_EQ(update::ModuleInstall::Refused, update::installModule(module, update::Asker::User));
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts()[0].endsWith(QStringLiteral(" is not a module name; nothing was installed.")));
    }
    EXPECT_EQ(size_t(4), server.paths().size());  // the list and three versions
}

// An unknown host and a time-out say nothing; a dropped connection and other failures are told.
TEST_F(ModuleUpdates, TimeOutsAreQuietOtherFailuresTold)
{
    // The last row has no flag set and stands for a failure of another kind. The error text and
    // the suffix are joined as they are, so the suffix brings its own leading blank.
    const struct {
        bool hostNotFound;
        bool timedOut;
        bool reset;
        bool told;
    } cases[] = {{true, false, false, false},
                 {false, true, false, false},
                 {false, false, true, true},
                 {false, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hostNotFound << c.timedOut << c.reset);
        prompts.clear();
        ht::HttpClient::Fetched fetched;
        fetched.hostNotFound = c.hostNotFound;
        fetched.timedOut = c.timedOut;
        fetched.reset = c.reset;
        fetched.error = QStringLiteral("it failed");
        update::tellServiceFailure(fetched, QStringLiteral(" in updating modules : Error 166"));
        EXPECT_EQ(c.told ? QStringList{QStringLiteral("it failed in updating modules : Error 166")} : QStringList(),
                  prompts.texts());
    }
    // A long error text is cut before the suffix.
    prompts.clear();
    ht::HttpClient::Fetched fetched;
    // 502 characters, of which 500 are kept: the y and the z go, while the suffix with its error
    // number survives whole.
    fetched.error = QString(500, QLatin1Char('x')) + QStringLiteral("yz");
    update::tellServiceFailure(fetched, QStringLiteral(" in Zelmont: Error 132"));
    EXPECT_EQ(QStringList{QString(500, QLatin1Char('x')) + QStringLiteral(" in Zelmont: Error 132")}, prompts.texts());
}

TEST_F(ModuleUpdates, AServiceThatFailsIsToldUnlessItsHostIsUnknown)
{
    QString closed;
    {
        // This server lives just long enough to give an address. After the block nothing listens
        // there, so the connection fails although the host is known, and that is told.
        ht::test::LocalHttpServer gone(Replies{});
        closed = gone.url();
    }
    useService(closed);
    update::ModuleList list = update::GetModuleList(update::Asker::User);
    EXPECT_FALSE(list.reached);
    EXPECT_TRUE(list.modules.empty());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].endsWith(QStringLiteral(" in updating modules : Error 166")));

    prompts.clear();
    // The ending .invalid is reserved and never resolves, so the look-up fails on a working
    // network too. The user is told nothing, but the callers still learn of it through reached and
    // kServiceNotReached.
    useService(QStringLiteral("http://no-such-host.invalid"));
    list = update::GetModuleList(update::Asker::User);
    EXPECT_FALSE(list.reached);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(update::kServiceNotReached, update::UpdateOutdatedModules());
}

}  // namespace

namespace {

TEST_F(ModuleUpdates, TheCombinedRunChecksJavaFirstAndTheModulesLast)
{
    const std::vector<update::UpdateAllStep>& steps = update::updateAllSteps();
    // With fewer than two steps front() and back() would be the same step, or undefined on an
    // empty list, so this has to hold before either is used.
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(&update::javaCheckStep, steps.front().run);
    EXPECT_FALSE(steps.front().fetches);
    EXPECT_STREQ("the modules", steps.back().what);
    EXPECT_TRUE(steps.back().fetches);

    DBPERM unused;  // the step does not use the session
    Replies replies;
    replies["/modules/modules.xml"] = {200, "Payroll\n", {}, -1};
    offer(replies, QStringLiteral("Payroll"), "2");
    {
        // The block ends the server's life while the setting keeps its address, which gives the
        // last call of this test a service that is gone.
        ht::test::LocalHttpServer server(replies);
        useService(server);
        EXPECT_EQ(update::kUpdateDone, steps.back().run(unused, nullptr));
        EXPECT_EQ(2, startedWith(QStringLiteral("Payroll")).size());
    }
    // The service gone: the run is told it was not reached.
    EXPECT_EQ(update::kServiceNotReached, steps.back().run(unused, nullptr));
}

}  // namespace
