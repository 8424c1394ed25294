/*
 * Runs the version check, the startup work and the combined update against an HTTP server on the
 * loopback. The steps given to the combined update are plain functions that add their name to
 * g_stepsRun, so a test reads from that list which steps ran and in what order. The list is global
 * to the file, so the fixture's constructor empties it, and so does a test that makes several
 * runs. serveUpdates points the service address setting at its new server, which must stay alive
 * for as long as the calls under test may use it.
 */
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/update/update_settings.h"
#include "modules/Update/startup_check.h"
#include "modules/Update/update_all.h"
#include "modules/Update/version_check.h"
#include "modules/Update/tests/update_test_support.h"
#include "platform/settings_store.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include "ht_client_version.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using update::test::Replies;
using update::test::Reply;
using update::test::serveUpdates;

// What the combined update's steps were asked to do, in order.
QStringList g_stepsRun;

// UpdateAllStep holds a plain function pointer, so a step cannot carry state of its own and has to
// report through the global list.
int javaStep(DBPERM&, QWidget*)
{
    g_stepsRun << QStringLiteral("java");
    return update::kUpdateDone;
}
int formsStep(DBPERM&, QWidget*)
{
    g_stepsRun << QStringLiteral("forms");
    return update::kUpdateDone;
}
// Records itself before it fails, so that a step which ran without reaching the service can be
// told from one that was skipped.
int unreachedStep(DBPERM&, QWidget*)
{
    g_stepsRun << QStringLiteral("unreached");
    return update::kServiceNotReached;
}
int modulesStep(DBPERM&, QWidget*)
{
    g_stepsRun << QStringLiteral("modules");
    return update::kUpdateDone;
}

// The two flags are ownServerOnly and fetches. "java" has neither and is never skipped, "forms"
// needs an own server and a key, and "modules" needs only the key. A hosted database with a key
// therefore runs java and modules, and an own server without a key runs java alone.
const std::vector<update::UpdateAllStep> kSteps = {
    {"java", false, false, &javaStep},
    {"forms", true, true, &formsStep},
    {"modules", false, true, &modulesStep},
};

class VersionCheckTest : public ::testing::Test {
protected:
    VersionCheckTest()
    {
        g_stepsRun.clear();
        // Grants every right the tests touch; a test takes one away by clearing its entry.
        session.rights.assign(600, 1);
        session.host = QStringLiteral("db.office.example");
        session.version = QStringLiteral("3.00.35");
    }

    // Members are built in this order and destroyed in reverse, so the settings exist before the
    // prompts, signer and session and outlast them.
    ht::test::TempSettings settings;
    ht::test::ScriptedPrompts prompts;
    ht::test::TestUpdateSigner signer;
    DBPERM session;
};

TEST_F(VersionCheckTest, TheServiceVersionIsComparedAsNumbers)
{
    // `status` is the HTTP status served and `result` what versionCheck must return: 1 newer, 0
    // not newer, -1 no usable answer. Compared as text, 3.10.02 would sort before 3.9.40, because
    // '1' comes before '9'; as numbers 10 is above 9, so that row expects 1.
    const struct {
        const char* database;
        QByteArray answer;
        int status;
        int result;
        const char* latest;
    } cases[] = {
        {"3.00.35", "3.00.35\n", 200, 0, "3.00.35"},
        {"3.00.35", "3.01.00\r\nmore text", 200, 1, "3.01.00"},
        {"3.00.35", "4.00.00", 200, 1, "4.00.00"},
        {"3.00.35", "2.99.99\n", 200, 0, "2.99.99"},
        {"3.9.40", "3.10.02\n", 200, 1, "3.10.02"},
        {"3.10.02", "3.9.40\n", 200, 0, "3.9.40"},
        // What is no version is not taken, whatever it holds.
        {"3.00.35", "<html>busy</html>", 200, -1, ""},
        {"3.00.35", "3.01.00' exe", 200, -1, ""},
        {"3.00.35", "", 200, -1, ""},
        {"3.00.35", "3.01.00\n", 500, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.database) + " against " + c.answer.toStdString());
        // A new server for each case starts with no requests, which is what lets the count below
        // be exactly one.
        const auto server = serveUpdates(Replies{{"/cur_version3.php", Reply{c.status, c.answer, {}, -1}}});
        session.version = QString::fromLatin1(c.database);
        // Starts with a text no case expects, so the failing cases prove that `latest` is
        // overwritten with an empty string.
        QString latest = QStringLiteral("untouched");
        EXPECT_EQ(c.result, update::versionCheck(session, &latest));
        EXPECT_EQ(QString::fromLatin1(c.latest), latest);
        // Has to be an ASSERT: the next line calls front(), which needs at least one request.
        ASSERT_EQ(1u, server->requests().size());
        EXPECT_TRUE(server->requests().front().head.contains("\r\nUser-Agent: Habitrack/2.0"));
    }
}

TEST_F(VersionCheckTest, SwitchedOffOrUnresolvableTheCheckAsksNothing)
{
    // The server offers a newer version, so an answer of -2 with no request can only come from the
    // switch.
    const auto server = serveUpdates(Replies{{"/cur_version3.php", Reply{200, "4.00.00\n", {}, -1}}});
    session.options[QStringLiteral("automatic_updates")] = QStringLiteral("0");
    QString latest;
    EXPECT_EQ(-2, update::versionCheck(session, &latest));
    EXPECT_TRUE(latest.isEmpty());
    EXPECT_TRUE(server->requests().empty());

    // Any other value leaves it on.
    session.options[QStringLiteral("automatic_updates")] = QStringLiteral("1");
    EXPECT_EQ(1, update::versionCheck(session, &latest));
    EXPECT_EQ(QStringLiteral("4.00.00"), latest);

    // Names under .invalid are reserved never to resolve. The expected answer is therefore 0, not
    // the -1 of a service that answers badly, and `latest` must lose the 4.00.00 left from the
    // call before.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("UpdateServiceUrl"),
                                   QStringLiteral("http://update.invalid"));
    EXPECT_EQ(0, update::versionCheck(session, &latest));
    EXPECT_TRUE(latest.isEmpty());
}

TEST_F(VersionCheckTest, TheClientVersionIsTheProgramsUnlessTheLoginSetIt)
{
    EXPECT_EQ(QStringLiteral(HT_CLIENT_VERSION), update::clientVersion(session));
    session.options[QStringLiteral("client_version_major")] = QStringLiteral("3");
    // The leading zero is dropped when the part is read as a number, so the joined text is 3.9.40.
    // For the same reason 3.09.40 below is equal, not newer.
    session.options[QStringLiteral("client_version_minor")] = QStringLiteral("09");
    session.options[QStringLiteral("client_version_revision")] = QStringLiteral("40");
    EXPECT_EQ(QStringLiteral("3.9.40"), update::clientVersion(session));
    EXPECT_TRUE(update::IsNewerVersion(update::clientVersion(session), QStringLiteral("3.10.02")));
    EXPECT_FALSE(update::IsNewerVersion(update::clientVersion(session), QStringLiteral("3.09.40")));
    // The numbers are higher, but the trailing letter makes this no version text, so it never
    // counts as newer.
    EXPECT_FALSE(update::IsNewerVersion(update::clientVersion(session), QStringLiteral("9.9.9x")));
}

TEST_F(VersionCheckTest, TheStartupThreadOffersANewerVersionToAnOwnServerThenUpdates)
{
    const QString question = QStringLiteral("A new version of Habitrack is available for download from "
                                            "http://maker.example. Would you like to install it to your server now?");
    // The setting ends in a slash and the expected question does not, so this also checks that the
    // slash is dropped.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("MakerWebSite"),
                                   QStringLiteral("http://maker.example/"));
    // Makes hosted.example count as a hosted database, which the "newer, hosted" row relies on.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceHost1"),
                                   QStringLiteral("hosted.example"));
    // `requests` counts version checks alone, as the steps here fetch nothing. The hosted row
    // still asks the service once, but gets no question and skips "forms". Without the right
    // nothing happens at all, while without a key the check is not made and "java" still runs.
    const struct {
        const char* name;
        const char* host;
        QByteArray latest;
        const char* automatic;
        bool right;
        bool key;
        bool asked;
        int requests;
        QStringList steps;
    } cases[] = {
        {"newer, own server", "db.office.example", "3.01.00\n", "", true, true, true, 1, {"java", "forms", "modules"}},
        {"same version", "db.office.example", "3.00.35\n", "", true, true, false, 1, {"java", "forms", "modules"}},
        {"older", "db.office.example", "2.99.99\n", "", true, true, false, 1, {"java", "forms", "modules"}},
        {"newer, hosted", "hosted.example", "3.01.00\n", "", true, true, false, 1, {"java", "modules"}},
        {"switched off", "db.office.example", "3.01.00\n", "0", true, true, false, 0, {"java", "forms", "modules"}},
        {"without right 15", "db.office.example", "3.01.00\n", "", false, true, false, 0, {}},
        {"without a key", "db.office.example", "3.01.00\n", "", true, false, false, 0, {"java"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_stepsRun.clear();
        prompts.clear();
        const auto server = serveUpdates(Replies{{"/cur_version3.php", Reply{200, c.latest, {}, -1}}});
        // The session is shared by all rows, so each one sets the host, the option and the right
        // again; otherwise the right cleared by one row would still be missing in the next.
        session.host = QString::fromLatin1(c.host);
        session.options[QStringLiteral("automatic_updates")] = QString::fromLatin1(c.automatic);
        session.rights[size_t(ht::Right::Settings)] = c.right ? 1 : 0;
        // The key belongs to the program, not to the session, so each row sets it for itself as
        // well.
        if (c.key)
            signer.install();
        else
            ht::update::setPublicKeyBase64(QByteArray());
        // The answer is queued first because startupWork asks while it runs. Even after a No the
        // row expects all three steps.
        if (c.asked)
            prompts.answerNext(ht::IDNO);
        update::startupWork(session, nullptr, kSteps);
        EXPECT_EQ(c.asked ? QStringList{question} : QStringList(), prompts.texts());
        if (c.asked) {
            EXPECT_EQ(QStringLiteral("Update Habitrack?"), prompts.shown().front().caption);
            EXPECT_EQ(ht::PromptButtons::YesNo, prompts.shown().front().buttons);
            EXPECT_EQ(ht::PromptIcon::None, prompts.shown().front().icon);
        }
        EXPECT_EQ(size_t(c.requests), server->requests().size());
        EXPECT_EQ(c.steps, g_stepsRun);
    }
}

TEST_F(VersionCheckTest, AnUnresolvableServiceStillLetsTheUpdatesRun)
{
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("UpdateServiceUrl"),
                                   QStringLiteral("http://update.invalid"));
    // No answer is queued: the check returns 0 for a name that does not resolve, so no question
    // may appear, and the steps must run all the same.
    update::startupWork(session, nullptr, kSteps);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ((QStringList{"java", "forms", "modules"}), g_stepsRun);
}

TEST_F(VersionCheckTest, AStepThatDoesNotReachTheServiceEndsTheRun)
{
    const std::vector<update::UpdateAllStep> steps = {
        {"java", false, false, &javaStep},
        {"forms", true, true, &unreachedStep},
        {"modules", false, true, &modulesStep},
    };
    // 123 is kServiceNotReached. "java" had already run and stays in the list, while "modules" is
    // never started.
    EXPECT_EQ(123, update::runUpdateAll(session, nullptr, steps));
    EXPECT_EQ((QStringList{"java", "unreached"}), g_stepsRun);
    g_stepsRun.clear();
    // The same session completes a full run afterwards, so an ended run leaves nothing behind that
    // blocks the next.
    EXPECT_EQ(0, update::runUpdateAll(session, nullptr, kSteps));
    EXPECT_EQ((QStringList{"java", "forms", "modules"}), g_stepsRun);
}

}  // namespace
