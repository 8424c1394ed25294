// Links of the scheme "habitrack:" and the open and link commands: parsed,
// sent to the frame as module calls, and handed over by a second start.

#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "shell/links.h"
#include "shell/main_frame.h"
#include "shell/single_instance.h"
#include "shell/tests/second_start.h"
#include "shell/tests/dispatch_plugins/dispatch_log.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/run_until_idle.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Compares the keyword and the parameter text that parse() makes of each link. The keyword is
// upper-cased, but parameter names keep their case, so "ID=42" and "id=42" stay different
// parameters. In the last case "b" has no "=" and still counts, as a pair with an empty value:
// "b=;".
TEST(ShellLinkParse, KeywordInUpperCaseThenDecodedPairsInLinkOrder)
{
    struct Case {
        const char* link;
        const char* keyword;
        // The decoded pairs in link order, each closed by ";"; empty when nothing follows the
        // keyword.
        const char* text;
    } const cases[] = {
        {"habitrack:tenant/id=42", "TENANT", "id=42;"},
        {"habitrack:Tenant/ID=42", "TENANT", "ID=42;"},
        {"habitrack:vacancies/", "VACANCIES", ""},
        {"habitrack:workorders", "WORKORDERS", ""},
        // Encoded "/" and "=" stay inside their value; the walk stops at an empty token.
        {"habitrack:report/Report%20Name=A%2FB%3DC/x=1//y=2", "REPORT", "Report Name=A/B=C;x=1;"},
        {"habitrack:report/a=1/b/a=2", "REPORT", "a=1;b=;a=2;"},
    };
    for (const Case& c : cases) {
        const ht::HabitrackLink link = ht::HabitrackLink::parse(QString::fromUtf8(c.link));
        EXPECT_EQ(QString::fromLatin1(c.keyword), link.keyword) << c.link;
        EXPECT_EQ(QString::fromUtf8(c.text), link.parameterText) << c.link;
    }
    // The text keeps both pairs named "a", while the map has one entry per name and the later
    // value wins: a=1, b, a=2 leaves two entries, with "2" for "a".
    const ht::HabitrackLink repeated = ht::HabitrackLink::parse(QStringLiteral("habitrack:report/a=1/b/a=2"));
    EXPECT_EQ(QStringLiteral("2"), repeated.parameters.at(QStringLiteral("a")));
    EXPECT_EQ(2u, repeated.parameters.size());
}

// No session and no frame are passed, so the request has to reach the recording frame without
// being pointed to it. An id that is no number, as in "id=forty", is sent as 0 and does not stop
// the call.
TEST(ShellLinks, EachKeywordSendsItsEntryToTheFrame)
{
    struct Case {
        const char* link;
        const char* module;  // empty: nothing is sent
        const char* function;
        int form;
        // Takes the link's id for tenant, vendor and account. The work orders send 4 here although
        // their link has no id.
        int building;
        // Takes the id for the journal keywords such as "cdj": id=7 arrives as record 7 with
        // building 0.
        int record;
        // The report keywords pass their pairs on as text, and "report" adds HT_DirectPrint=2
        // where "reportview" does not. For the others it stays empty, even with an id in the link.
        const char* text;
    } const cases[] = {
        {"habitrack:tenant/id=42", "Mirolda", "ViewTenant", 0, 42, 0, ""},
        {"habitrack:Tenant/id=42", "Mirolda", "ViewTenant", 0, 42, 0, ""},
        {"habitrack:tenant/ID=42", "Mirolda", "ViewTenant", 0, 0, 0, ""},
        {"habitrack:tenant/id=forty", "Mirolda", "ViewTenant", 0, 0, 0, ""},
        {"habitrack:vacancies/", "Castova", "VacancyList", 3, 0, 0, ""},
        {"habitrack:workorders/", "Future Items", "FutureItemsType", 0, 4, 0, ""},
        {"habitrack:cdj/id=7", "Accounting", "Payments", 0, 0, 7, ""},
        {"habitrack:prj/id=8", "payroll", "Payroll", 0, 0, 8, ""},
        {"habitrack:gnj/id=9", "Accounting", "GenJournal", 0, 0, 9, ""},
        {"habitrack:slj/id=1", "Accounting", "SalesInvoicing", 0, 0, 1, ""},
        {"habitrack:inj/id=2", "Accounting", "InvoiceDlg", 0, 0, 2, ""},
        {"habitrack:dpj/id=3", "Accounting", "Deposits", 0, 0, 3, ""},
        {"habitrack:vendor/id=4", "Accounting", "Vendors", 0, 4, 0, ""},
        {"habitrack:account/id=5", "Accounting", "ChartOfAccounts", 0, 5, 0, ""},
        {"habitrack:report/Report Name=Rent Roll/HT_BuildingList=3", "Reports", "PrintReport", 4, 0, 0,
         "Report Name=Rent Roll;HT_BuildingList=3;HT_DirectPrint=2;"},
        {"habitrack:reportview/Report%20Name=Rent%20Roll", "Reports", "ViewReport", 4, 0, 0, "Report Name=Rent Roll;"},
        {"habitrack:nothing/id=1", "", "", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so that the count and requests[0] belong to this link alone.
        ht::test::RecordingHostFrame frame;
        ht::openDocumentFile(nullptr, nullptr, QString::fromUtf8(c.link));
        if (!*c.module) {
            EXPECT_TRUE(frame.requests.empty()) << c.link;
            continue;
        }
        // An assertion, because the next line reads the first request; it ends the whole test, not
        // just this case.
        ASSERT_EQ(1u, frame.requests.size()) << c.link;
        const EXPORTMENU& e = frame.requests[0];
        EXPECT_EQ(QString::fromLatin1(c.module), e.module) << c.link;
        EXPECT_EQ(QString::fromLatin1(c.function), e.function) << c.link;
        EXPECT_EQ(c.form, e.call_type) << c.link;
        EXPECT_EQ(c.building, e.building_id) << c.link;
        EXPECT_EQ(c.record, e.record_id) << c.link;
        EXPECT_EQ(QString::fromUtf8(c.text), e.string_arg) << c.link;
        // The request names its module by text and leaves the handle empty.
        EXPECT_EQ(nullptr, e.module_handle) << c.link;
    }
}

// The answer and the number of requests are checked apart, since a command can be answered without
// sending anything. The brackets matter: open is taken with them and link without them, while a
// link command in brackets or without its closing quote is refused.
TEST(ShellLinks, OnlyOpenAndLinkCommandsOfPackagesAndLinksAreFollowed)
{
    struct Case {
        const char* command;
        // Whether the command was accepted, not whether something was opened: the mailto link
        // gives true and sends nothing.
        bool answer;
        size_t sent;
    } const cases[] = {
        {"link(\"habitrack:tenant/id=5\")", true, 1},
        {"[open(\"habitrack:tenant/id=5\")]", true, 1},
        {"[link(\"habitrack:tenant/id=5\")]", false, 0},
        {"link(\"habitrack:tenant/id=5", false, 0},
        // The extension is compared in its case: an upper-case one is not a package, but answered.
        {"[open(\"/nowhere/report.HTR\")]", true, 0},
        {"link(\"mailto:someone\")", true, 0},
        {"[new(\"habitrack:tenant/id=5\")]", false, 0},
    };
    for (const Case& c : cases) {
        ht::test::RecordingHostFrame frame;
        EXPECT_EQ(c.answer, ht::onDdeCommand(nullptr, nullptr, QString::fromUtf8(c.command))) << c.command;
        EXPECT_EQ(c.sent, frame.requests.size()) << c.command;
    }
}

// Runs the hand-over between two processes: this one holds the folder as the running client, and
// the probe starts on the same folder with two links as arguments.
TEST(ShellLinks, ASecondStartHandsItsLinksToTheRunningClient)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ht::SingleInstance first(dir.path());
    ASSERT_EQ(ht::SingleInstance::Outcome::Run, first.settle({}));
    first.startupDone();
    ht::test::RecordingHostFrame frame;
    // Connected before the second start runs, so that no command arrives unheard. The handler
    // passes no frame; the recording frame above picks the requests up.
    QObject::connect(&first, &ht::SingleInstance::commandReceived,
                     [](const QString& command) { ht::onDdeCommand(nullptr, nullptr, command); });

    // The probe prints a line for each prompt before its outcome, so a lone "end" also shows that
    // the user was asked nothing.
    EXPECT_EQ(QStringList{QStringLiteral("end")},
              ht::test::secondStart(dir.path(), "no",
                                    {QStringLiteral("habitrack:tenant/id=42"),
                                     QStringLiteral("habitrack:report/Report%20Name=Rent%20Roll")}));
    // Lets the event loop deliver the commands before they are counted.
    ht::test::runUntilIdle();

    ASSERT_EQ(2u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("ViewTenant"), frame.requests[0].function);
    EXPECT_EQ(42, frame.requests[0].building_id);
    // The link crossed over still encoded: "%20" becomes a space when this process parses it.
    EXPECT_EQ(QStringLiteral("Report Name=Rent Roll;HT_DirectPrint=2;"), frame.requests[1].string_arg);
}

// The links reach the modules through the real frame and its call forms.
class ShellLinksFrame : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The four names lead to one test library, so calls to different modules land in a single
        // log, in the order they were made.
        for (const char* name : {"Castova", "Mirolda", "Reports", "Transactions"})
            ht::test::setModuleStandIn(QString::fromLatin1(name), QStringLiteral("ht_test_links"));
        // log() calls into this library, so a failed load has to end the test here.
        ASSERT_TRUE(m_links);
        // The log belongs to the library and may still hold the calls of an earlier test.
        log()->calls.clear();
        frame = std::make_unique<CMainFrame>();
        frame->setConnection(&session, 0);
    }
    void TearDown() override
    {
        frame.reset();
        for (const char* name : {"Castova", "Mirolda", "Reports", "Transactions"})
            ht::test::setModuleStandIn(QString::fromLatin1(name), QString());
        SessionTest::TearDown();
    }
    // Asks the library for its log through an exported function. The pointer is good while m_links
    // keeps the library loaded.
    DispatchLog* log() const
    {
        static constexpr ht::ModuleExport<DispatchLogFn> kLinksLog{"ht_links_log"};
        return m_links.get(kLinksLog)();
    }

    // Loaded when the fixture is built, before SetUp, and declared ahead of the frame so that it
    // outlives it.
    const ht::test::LoadedModule m_links{QStringLiteral("ht_test_links")};
    std::unique_ptr<CMainFrame> frame;
};

// With property 7 picked, a link without an id runs for 7 and "id=42" runs for 42. "ID=42" is not
// the parameter "id", so that link falls back to 7 as well.
TEST_F(ShellLinksFrame, LinksRunForTheCurrentPropertyWhenTheyNameNone)
{
    frame->OnPropertyPicked(7);
    // Gives the first of the six calls, equal to the one the vacancies link makes next.
    frame->OnCommand(32822);  // the ribbon's vacancies count
    ht::openDocumentFile(&session, frame.get(), QStringLiteral("habitrack:vacancies/"));
    ht::openDocumentFile(&session, frame.get(), QStringLiteral("habitrack:tenant/id=42"));
    ht::openDocumentFile(&session, frame.get(), QStringLiteral("habitrack:TENANT/ID=42"));
    ht::openDocumentFile(&session, frame.get(), QStringLiteral("habitrack:report/Report Name=Rent Roll"));
    ht::openDocumentFile(&session, frame.get(), QStringLiteral("habitrack:tnj/id=12"));

    const std::vector<DispatchCall>& calls = log()->calls;
    // The loop below runs over the calls and indexes the expected entries with the same number, so
    // the counts must agree first.
    ASSERT_EQ(6u, calls.size());
    const struct {
        const char* what;
        int a, b;
    } expected[] = {{"VacancyList", 7, 0}, {"VacancyList", 7, 0}, {"ViewTenant", 42, 0},
                    {"ViewTenant", 7, 0},  {"PrintReport", 0, 0}, {"ViewTransaction", 12, 32}};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(expected[i].what), calls[i].what) << i;
        EXPECT_EQ(expected[i].a, calls[i].a) << i;
        EXPECT_EQ(expected[i].b, calls[i].b) << i;
        EXPECT_EQ(static_cast<const void*>(&session), calls[i].session) << i;
        // Cast to QWidget before void: with several base classes the QWidget part may lie at
        // another address than the frame itself.
        EXPECT_EQ(static_cast<const void*>(static_cast<QWidget*>(frame.get())), calls[i].frame) << i;
    }
    EXPECT_EQ(QStringLiteral("Report Name=Rent Roll;HT_DirectPrint=2;"), calls[4].text);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ShellLinksFrame, WorkOrdersWithoutTheirOutsideModuleDoNothing)
{
    frame->OnCommand(32821);  // the ribbon's work-order count
    ht::openDocumentFile(&session, frame.get(), QStringLiteral("habitrack:workorders/"));
    EXPECT_TRUE(log()->calls.empty());
}

}  // namespace

namespace {

// The report viewer's links come to the frame as a module would send them.
TEST_F(ShellLinksFrame, TheFrameFollowsALinkAModuleHandsIt)
{
    // Called through the interface that modules see, which takes no session; the logged one shows
    // that the frame adds its own.
    ht::HostFrame* host = frame.get();
    host->openLink(QStringLiteral("habitrack:tenant/id=42"));
    ASSERT_EQ(1u, log()->calls.size());
    EXPECT_EQ(QStringLiteral("ViewTenant"), log()->calls[0].what);
    EXPECT_EQ(42, log()->calls[0].a);
    EXPECT_EQ(static_cast<const void*>(&session), log()->calls[0].session);
}

}  // namespace
