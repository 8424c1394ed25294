#include "core/db/dbperm.h"
#include "core/menu/functions_menu.h"
#include "core/modules/module_loader.h"
#include "core/support/report_problem.h"
#include "core/support/support_commands.h"
#include "core/tests/plugins/recorded_call.h"
#include "platform/ribbon_bar.h"
#include "tests/support/message_texts.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <atomic>
#include <thread>

namespace {

using ht::test::cannotLoadFunctionText;
using ht::test::invalidHandleText;

// Castova is played by a test module that records the forms it is asked for.
class ReportProblemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(castova);
        calls = &castova.calls();
        calls->clear();
    }

    void expectCall(const char* function, const QStringList& texts)
    {
        ASSERT_EQ(1u, calls->size());
        EXPECT_EQ(QString::fromLatin1(function), calls->front().function);
        EXPECT_EQ(&session, calls->front().session);
        EXPECT_EQ(texts, calls->front().texts);
        calls->clear();
    }

    ht::test::ScriptedPrompts prompts;
    DBPERM session;
    const ht::test::RecordingStandIn castova{QStringLiteral("Castova"), QStringLiteral("ht_test_castova")};
    std::vector<RecordedCall>* calls = nullptr;
};

TEST_F(ReportProblemTest, ReportReachesTheFormWithItsTexts)
{
    const QString error = QStringLiteral("SELECT * FROM nowhere\nTable 'nowhere' doesn't exist");
    EXPECT_FALSE(ReportProblem(&session, QString(), QString(), error));
    expectCall("ReportProblem2", {QString(), QString(), error});

    EXPECT_FALSE(
        ReportProblem(&session, QStringLiteral("Ann"), QStringLiteral("posting rent"), QStringLiteral("boom")));
    expectCall("ReportProblem2", {QStringLiteral("Ann"), QStringLiteral("posting rent"), QStringLiteral("boom")});

    EXPECT_FALSE(ReportProblemExport(&session));
    expectCall("ReportProblem2", {QString(), QString(), QString()});
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ReportProblemTest, SessionReachesTheReportByName)
{
    // The way the query code binds it after a failed statement, also from its own thread.
    const ht::test::LoadedModule functions(QStringLiteral("Functions.dll"));
    const ReportProblemFn report = functions.get(ht::functions::kReportProblem);
    ASSERT_NE(nullptr, report);
    EXPECT_FALSE(report(&session, QString(), QString(), QStringLiteral("statement")));
    ASSERT_EQ(1u, calls->size());
    EXPECT_TRUE(calls->front().uiThread);
    calls->clear();

    // The form is a window: from a query's thread it is shown on the UI
    // thread, and that thread waits until the user is done with it.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        report(&session, QString(), QString(), QStringLiteral("statement\nerror"));
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    ASSERT_EQ(1u, calls->size());
    EXPECT_TRUE(calls->front().uiThread);
    expectCall("ReportProblem2", {QString(), QString(), QStringLiteral("statement\nerror")});
}

TEST_F(ReportProblemTest, TicketOpensTheEmptyTicketForm)
{
    QWidget frame;
    EXPECT_FALSE(SubmitTicket(&session, &frame));
    expectCall("SubmitTicket2", {QString(), QString(), QString()});

    // As the ribbon's "Submit a Ticket" runs it: call form 1 through the entry's handle.
    ht::RibbonBar bar;
    CommandMap commands;
    HT_GetMenuItems(&session, &bar, &commands, 300);
    const EXPORTMENU& entry = commands.at(300);
    const auto ticket = ht::loadFunctionAs<SubmitTicketFn>(entry.module_handle, entry.function, true);
    ASSERT_NE(nullptr, ticket);
    EXPECT_FALSE(ticket(&session, &frame));
    expectCall("SubmitTicket2", {QString(), QString(), QString()});
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ReportProblemTest, MissingModuleOrExportShowsOneMessage)
{
    struct Case {
        const char* module;
        QStringList ticketTexts;
        QStringList reportTexts;
    };
    const Case cases[] = {
        {"ht_no_such_module",
         {invalidHandleText(QStringLiteral("SubmitTicket2"))},
         {invalidHandleText(QStringLiteral("ReportProblem2"))}},
        // A module that has neither export.
        {"ht_test_plugin",
         {cannotLoadFunctionText(QStringLiteral("SubmitTicket2"))},
         {cannotLoadFunctionText(QStringLiteral("ReportProblem2"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        ht::test::setModuleStandIn(QStringLiteral("Castova"), QString::fromLatin1(c.module));
        prompts.clear();
        EXPECT_FALSE(SubmitTicket(&session, nullptr));
        EXPECT_EQ(c.ticketTexts, prompts.texts());
        prompts.clear();
        ReportProblem(&session, QString(), QString(), QStringLiteral("error"));
        EXPECT_EQ(c.reportTexts, prompts.texts());
    }
    EXPECT_TRUE(calls->empty());
}

// A module found without the export stays loaded all the same, as it does
// when the form was shown.
TEST_F(ReportProblemTest, CastovaWithoutTheExportStaysLoaded)
{
    const QString standIn = QStringLiteral("ht_test_varquin");  // no other test here loads it
    ASSERT_FALSE(ht::test::testModuleLoaded(standIn + QStringLiteral(".so")));
    ht::test::setModuleStandIn(QStringLiteral("Castova"), standIn);
    EXPECT_FALSE(ReportProblem(&session, QString(), QString(), QStringLiteral("error")));
    EXPECT_EQ(QStringList({cannotLoadFunctionText(QStringLiteral("ReportProblem2"))}), prompts.texts());
    EXPECT_TRUE(ht::test::testModuleLoaded(standIn + QStringLiteral(".so")));
}

}  // namespace
