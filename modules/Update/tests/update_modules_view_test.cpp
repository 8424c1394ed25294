/*
 * Drives CUpdateModulesView, for the most part against a loopback HTTP server that plays the
 * update service. A typical test fills the replies with a module list and signed installers,
 * starts the server, points the service address at it and only then calls opened(), because
 * opening reads the list. A click on the update button can leave work for the event loop, so
 * waitUntilIdle() comes before the final checks. The outcome is read from the grid, the status
 * line, the requests the server recorded and the prompts shown.
 */
#include "controls/gridkit/grid_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/update/update_exports.h"
#include "core/update/update_settings.h"
#include "modules/Update/module_updates/update_modules_view.h"
#include "modules/Update/tests/module_service_test.h"
#include "tests/support/loaded_module.h"
#include "tests/support/screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

namespace {

TEST(UpdateModulesExports, TheModuleOffersTheViewAndUpdateModule)
{
    ht::test::LoadedModule module(QString::fromLatin1(ht::update::kModule));
    ASSERT_TRUE(module);
    EXPECT_NE(nullptr, module.get(ht::update::kUpdateModule));
    const auto menuViews = module.get(ht::update::kGetMenuViews);
    ASSERT_NE(nullptr, menuViews);
    const std::vector<const ViewClass*> views = menuViews();
    ASSERT_EQ(1u, views.size());
    EXPECT_STREQ("CUpdateModulesView", views[0]->className);
    // The view has no parent, so the pointer owns it. Declared after module, it is destroyed first
    // and does not outlive the library object its code came from.
    const std::unique_ptr<QWidget> view(views[0]->create(nullptr));
    ASSERT_NE(nullptr, ht::viewOf(view.get()));
    EXPECT_STREQ("CUpdateModulesView", view->metaObject()->className());
}

// Shared steps for the view tests, on top of the service helpers of ModuleUpdates. The helpers
// reach into the view's own widgets, so a renamed grid, button or status label has to be followed
// here.
class UpdateModulesView : public ModuleUpdates {
protected:
    // The view as the frame opens it, once it has read the service's list.
    std::unique_ptr<CUpdateModulesView> opened()
    {
        // OpenedHint is sent before SessionHint, and the list must be in the grid when the second
        // call returns. The checks below are EXPECT and not ASSERT because a fatal assertion
        // cannot be used in a function that returns a value.
        auto view = std::make_unique<CUpdateModulesView>();
        view->resize(560, 320);
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, nullptr);
        view->OnUpdate(ht::ViewInterface::SessionHint, nullptr, nullptr);
        // Filled at once: nothing left running, the button ready.
        EXPECT_FALSE(view->busy());
        EXPECT_TRUE(view->updateButton->isEnabled());
        return view;
    }

    static bool waitUntilIdle(const CUpdateModulesView& view)
    {
        // False means either that the run was still going after 60 seconds or that it ended with
        // the button left disabled. The wait processes events, which the download needs to make
        // progress.
        return QTest::qWaitFor([&] { return !view.busy(); }, 60000) && view.updateButton->isEnabled();
    }

    // Each row: name, published, installed, ticked.
    static QStringList rows(const CUpdateModulesView& view)
    {
        // Counting starts after the fixed rows, so the headings are left out and an empty list
        // gives an empty result. A row reads like "Payroll 5 5 -".
        QStringList rows;
        const CGridCtrl& grid = *view.grid;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(grid.GetItemText(row, 0), grid.GetItemText(row, 1), grid.GetItemText(row, 2))
                        .arg(grid.GetCheck(row, 0) ? QStringLiteral("ticked") : QStringLiteral("-"));
        return rows;
    }

    static int listRequests(const ht::test::LocalHttpServer& server)
    {
        // Compares whole paths, so requests for installers or signatures are not counted. One
        // reading comes from opening the view; a finished run adds a second.
        const std::vector<QByteArray> paths = server.paths();
        return int(std::count(paths.begin(), paths.end(), QByteArray("/modules/modules.xml")));
    }
};

TEST_F(UpdateModulesView, OutdatedModulesComeTickedAndOnlyTheTickedAreInstalled)
{
    Replies replies;
    // The service's order is not alphabetical on purpose: the rows expected below are sorted by
    // name, with Notes first and Reports last.
    replies["/modules/modules.xml"] = {200, "Reports\nPayroll\nNotes\nZelmont\r\n", {}, -1};
    offer(replies, QStringLiteral("Payroll"), "5");
    offer(replies, QStringLiteral("Reports"), "3");
    offer(replies, QStringLiteral("Notes"), "4");
    ht::test::LocalHttpServer server(replies);
    useService(server);
    // Three cases: Payroll has 5 of 5 and is current, Notes has 6 while the service offers 4 and
    // must not be ticked for a downgrade, and Reports has no record, which shows as 0 and gets the
    // tick.
    ht::update::setInstalledModuleVersion(QStringLiteral("Payroll"), 5);
    ht::update::setInstalledModuleVersion(QStringLiteral("Notes"), 6);

    const auto view = opened();
    EXPECT_EQ(QStringList({QStringLiteral("Notes 4 6 -"), QStringLiteral("Payroll 5 5 -"),
                           QStringLiteral("Reports 3 0 ticked")}),
              rows(*view));
    EXPECT_EQ(QStringLiteral("Name"), view->grid->GetItemText(0, 0));
    EXPECT_EQ(QStringLiteral("Latest Version"), view->grid->GetItemText(0, 1));
    EXPECT_EQ(QStringLiteral("Current Version"), view->grid->GetItemText(0, 2));
    // The name with a CR is no module's: skipped, and the user told which.
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("\"Zelmont\\r\" (not a module name)")));
    ht::test::saveScreenshot(view.get(), QStringLiteral("update_modules"));

    // Reports is installed as it comes; the installer records its version as a real one would.
    ht::update::setInstalledModuleVersion(QStringLiteral("Reports"), 3);
    // The grid still holds the earlier reading, so Reports stays ticked although its version was
    // just recorded as 3. The next two checks run before the event loop turns, so they see the
    // state that the click itself sets.
    view->updateButton->click();
    EXPECT_FALSE(view->updateButton->isEnabled());
    EXPECT_EQ(QStringLiteral("Downloading Reports ..."), view->status->text());
    ASSERT_TRUE(waitUntilIdle(*view));
    EXPECT_EQ(QStringLiteral("Selected modules updated successfully"), view->status->text());
    const QStringList started = startedWith(QStringLiteral("Reports"));
    ASSERT_EQ(2, started.size());
    EXPECT_EQ(QStringLiteral("/S"), started[1]);
    for (const QByteArray& path : server.paths())
        EXPECT_FALSE(path.contains("/Payroll/install") || path.contains("/Notes/install")) << path.constData();
    // The list was read again: the numbers show the result.
    EXPECT_EQ(2, listRequests(server));
    // Reports sorts last, hence index 2. value() gives an empty string for a missing row, so a
    // short list fails the comparison and does not end the test program.
    EXPECT_EQ(QStringLiteral("Reports 3 3 -"), rows(*view).value(2));
}

TEST_F(UpdateModulesView, NoneTickedEndsAtOnceAndReadsTheListAgain)
{
    Replies replies;
    replies["/modules/modules.xml"] = {200, "Payroll\nReports\n", {}, -1};
    offer(replies, QStringLiteral("Payroll"), "5");
    offer(replies, QStringLiteral("Reports"), "3");
    ht::test::LocalHttpServer server(replies);
    useService(server);

    const auto view = opened();
    EXPECT_EQ(QStringList({QStringLiteral("Payroll 5 0 ticked"), QStringLiteral("Reports 3 0 ticked")}), rows(*view));
    view->selectNoneLink->click();
    EXPECT_EQ(QStringList({QStringLiteral("Payroll 5 0 -"), QStringLiteral("Reports 3 0 -")}), rows(*view));
    // The success text is expected straight after the click, without waiting: with no ticked row
    // there is nothing to download. Reading the list again may take longer, so the requests are
    // counted after the wait.
    view->updateButton->click();
    EXPECT_EQ(QStringLiteral("Selected modules updated successfully"), view->status->text());
    ASSERT_TRUE(waitUntilIdle(*view));
    EXPECT_EQ(2, listRequests(server));
    for (const QByteArray& path : server.paths())
        EXPECT_FALSE(path.endsWith("install.exe")) << path.constData();
    EXPECT_TRUE(prompts.texts().isEmpty());

    // Both modules are still outdated, so the list just read may have ticked them again. Clearing
    // first proves that the ticks seen at the end come from selectAllLink.
    view->selectNoneLink->click();
    view->selectAllLink->click();
    EXPECT_EQ(QStringList({QStringLiteral("Payroll 5 0 ticked"), QStringLiteral("Reports 3 0 ticked")}), rows(*view));
}

TEST_F(UpdateModulesView, ARunWithAFailureDoesNotCallItselfASuccess)
{
    Replies replies;
    replies["/modules/modules.xml"] = {200, "Payroll\nReports\nNotes\n", {}, -1};
    offer(replies, QStringLiteral("Payroll"), "5");
    offer(replies, QStringLiteral("Reports"), "3");
    offer(replies, QStringLiteral("Notes"), "2");
    // Reports' installer was changed after it was signed.
    replies["/modules/Reports/install.exe"].body += "\necho changed\n";
    ht::test::LocalHttpServer server(replies);
    useService(server);

    const auto view = opened();
    // All three modules are ticked, since none has a recorded version. The bad installer of
    // Reports must not keep the other two from being started, and the final status names just the
    // one that failed.
    view->updateButton->click();
    ASSERT_TRUE(waitUntilIdle(*view));
    EXPECT_EQ(QStringLiteral("These modules were not updated: Reports"), view->status->text());
    EXPECT_EQ(2, startedWith(QStringLiteral("Notes")).size());
    EXPECT_EQ(2, startedWith(QStringLiteral("Payroll")).size());
    EXPECT_FALSE(QFile::exists(recordOf(QStringLiteral("Reports"))));
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("Habitrack did not use the installer of Reports: ")));
}

TEST_F(UpdateModulesView, AServiceOutOfReachIsTold)
{
    // The inner block starts a server only to learn an address and then destroys it, which leaves
    // a port where nothing is expected to listen. opened() still requires an idle view with its
    // button enabled.
    QString closed;
    {
        ht::test::LocalHttpServer gone(Replies{});
        closed = gone.url();
    }
    useService(closed);
    const auto view = opened();
    EXPECT_TRUE(rows(*view).isEmpty());
    EXPECT_EQ(QString(), view->status->text());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].endsWith(QStringLiteral(" in updating modules : Error 166")));
}

// Closing the view ends its run: the download under way stops, and the
// installer it was fetching is neither kept nor started.
TEST_F(UpdateModulesView, ClosingTheViewEndsTheRunAndStartsNoInstaller)
{
    Replies replies;
    replies["/modules/modules.xml"] = {200, "Reports\n", {}, -1};
    offer(replies, QStringLiteral("Reports"), "3");
    // Answered with nothing until its client leaves: the service answers one
    // request at a time, so the view's download waits behind it.
    replies["/hold"] = {200, "held", {}, 0};
    ht::test::LocalHttpServer server(replies);
    useService(server);

    auto view = opened();
    // Both values are taken before the run: the installers already on disk, and the number of
    // requests so far, which includes the list that opened() read.
    const QStringList keptBefore = installersKept();
    const size_t asked = server.requests().size();
    QTcpSocket holder;
    // host() has the form address:port, and section(':', 1) takes the part after the colon.
    holder.connectToHost(QHostAddress::LocalHost, quint16(server.host().section(u':', 1).toUInt()));
    ASSERT_TRUE(holder.waitForConnected(5000));
    holder.write("GET /hold HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(holder.waitForBytesWritten(5000));
    // The held request must have arrived before the click. Otherwise the download could be
    // answered first, and the view would be closed too late to prove anything.
    ASSERT_TRUE(server.waitForRequests(asked + 1));

    view->updateButton->click();
    EXPECT_EQ(QStringLiteral("Downloading Reports ..."), view->status->text());
    // Gives the download time to get under way, so that reset() destroys the view in the middle of
    // a run and not before it.
    QTest::qWait(300);
    view.reset();
    // The service is free again: a download that went on would now get the installer and start it.
    holder.abort();
    // The wait is meant to time out, so a passing test spends the full four seconds here. It also
    // keeps the event loop running, which a leftover download would need to go on.
    EXPECT_FALSE(QTest::qWaitFor([&] { return QFile::exists(recordOf(QStringLiteral("Reports"))); }, 4000));
    for (const QByteArray& path : server.paths())
        EXPECT_FALSE(path.endsWith(".sig")) << path.constData();
    EXPECT_EQ(keptBefore, installersKept());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
}

}  // namespace
