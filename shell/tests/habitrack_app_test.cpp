// The start-up after the login: a first login to a new installation's
// database, and a link or report package named on the command line of the
// first start.

#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "platform/zip_package.h"
#include "shell/client_version.h"
#include "shell/habitrack_app.h"
#include "platform/ribbon_bar.h"
#include "shell/main_frame.h"
#include "shell/report_package_import.h"
#include "shell/ribbon_combo_box.h"
#include "shell/tests/dispatch_plugins/dispatch_log.h"
#include "shell/tests/second_start.h"
#include "shell/tests/shell_test_folder.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/run_until_idle.h"
#include "tests/support/session_test.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMdiArea>
#include <QMimeData>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A classic report package of one report named `name`.
QByteArray reportPackage(const char* name)
{
    ht::ZipPackage zip(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    for (const auto& [entry, data] : {std::pair<const char*, const char*>{"old names.txt", ""},
                                      {"reportoptions.txt", "0\n1\n"},
                                      {"report.xsl", "<xsl/>"},
                                      {"report.xml", "<xml/>"}})
        zip.add(entry, data);
    zip.setComment(name);
    return zip.close();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

using ht::test::AdminConnection;

class ShellStartup : public ht::test::SessionTest {
public:
    static void SetUpTestSuite()
    {
        SessionTest::SetUpTestSuite();
        // The start registers the program with the desktop: a desktop of the suite's own.
        static QTemporaryDir desktop;
        qputenv("XDG_DATA_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("config"))));
        s_newInstallation = databaseName().left(58) + QStringLiteral("_first");
        createDatabase(s_newInstallation, false);
        loadNewInstallation(s_newInstallation);
        AdminConnection(s_newInstallation).exec(QStringLiteral("INSERT INTO companies (ID, Name) VALUES (61, 'West')"));
    }
    static void TearDownTestSuite()
    {
        dropDatabase(s_newInstallation);
        SessionTest::TearDownTestSuite();
    }

protected:
    // What the login gives the start: a connected session over a connection of its own.
    struct Login {
        std::unique_ptr<ConnectionDB> connection;
        std::unique_ptr<DBPERM> session;
    };
    Login login(const QString& database)
    {
        Login result{newConnection(), std::make_unique<DBPERM>()};
        result.session->connection = result.connection.get();
        EXPECT_EQ(0, connectAsAdmin(*result.session, database)) << result.session->LastErrorMessage().toStdString();
        // Every company, property and unit may be listed.
        for (int list : {0, 1, 5})
            result.session->listPerms[list] = {QStringLiteral("0"), 1};
        return result;
    }
    bool start(CHabitrackApp& app, Login login, const QStringList& arguments)
    {
        return app.StartSession(std::move(login.connection), std::move(login.session), arguments, folder.path());
    }

    // The link "habitrack:vacancies/" was followed once, on `session` and the program's frame.
    static void expectVacancyListOnce(const DispatchLog& log, const DBPERM* session, const CHabitrackApp& app)
    {
        ASSERT_EQ(1u, log.calls.size());
        EXPECT_EQ(QStringLiteral("VacancyList"), log.calls[0].what);
        EXPECT_EQ(static_cast<const void*>(session), log.calls[0].session);
        EXPECT_EQ(static_cast<const void*>(app.mainFrame()), log.calls[0].frame);
    }

    static inline QString s_newInstallation;
    ht::test::ShellTestFolder folder;
};

// The frame reads the database only once pass 2 has brought it to the
// client's schema: no statement fails on a column that only the upgrade adds.
TEST_F(ShellStartup, FirstLoginUpgradesBeforeTheFrameReadsTheDatabase)
{
    folder.addProgramFile(QStringLiteral("Onvarda.so"), QStringLiteral("Onvarda.so"));
    recordProblemReports();
    Login first = login(s_newInstallation);
    const DBPERM* firstSession = first.session.get();

    CHabitrackApp app;
    ASSERT_TRUE(start(app, std::move(first), {}));

    const QStringList reports = problemReports(firstSession);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
    EXPECT_EQ(
        ht::shell::clientVersion(),
        AdminConnection(s_newInstallation).value(QStringLiteral("SELECT value FROM options WHERE name='version3'")));
    CMainFrame* frame = app.mainFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(QStringLiteral("Server version: ") + ht::shell::clientVersion(), frame->statusText(124));
    EXPECT_EQ(QStringLiteral("Client version: ") + ht::shell::clientVersion(), frame->statusText(121));
    for (const ht::RibbonComboBox* box : frame->selectors(0))
        EXPECT_EQ(QStringList{QStringLiteral("West")}, box->itemTexts());
    for (const ht::RibbonComboBox* box : frame->selectors(1))
        EXPECT_EQ(QStringList{QStringLiteral("[All Properties]")}, box->itemTexts());
    // The first login user is the Administrator, whom no user added later displaces.
    EXPECT_EQ((std::vector<QStringList>{{QStringLiteral("1"), ht::test::TestServer::get().user}}),
              AdminConnection(s_newInstallation).rows(QStringLiteral("SELECT ID, UserName FROM users")));
}

// Counts the paints of the main window and of what it holds.
class FramePaints : public QObject {
public:
    FramePaints() { qApp->installEventFilter(this); }
    ~FramePaints() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && qobject_cast<CMainFrame*>(widget->window())) {
                painted << widget;
                widget->window()->setProperty("drawn", true);
            }
        return false;
    }
    QSet<QWidget*> painted;
};

// The frame is shown while the modules fill its ribbon, with drawing held
// back; once they are done it draws itself whole, ribbon and documents area
// included, without the user having to resize it.
TEST_F(ShellStartup, TheFrameIsDrawnOnceTheModulesHaveFilledIt)
{
    FramePaints paints;
    CHabitrackApp app;
    ASSERT_TRUE(start(app, login(databaseName()), {}));
    ht::test::runUntilIdle();
    CMainFrame* frame = app.mainFrame();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->updatesEnabled());
    EXPECT_TRUE(frame->ribbon()->updatesEnabled());
    EXPECT_TRUE(paints.painted.contains(frame));
    EXPECT_TRUE(paints.painted.contains(frame->ribbon()));
    EXPECT_TRUE(paints.painted.contains(frame->documents()->viewport()));
}

// A first login's upgrade holds the UI thread for a while in pass 2: the
// frame is on the screen and drawn before, never black until it ends, and
// shows the wait cursor while clicks wait, the usual one after.
TEST_F(ShellStartup, TheFrameIsDrawnBeforeTheStartUpBlocks)
{
    folder.addModule(QStringLiteral("ht_shell_drawn"), QStringLiteral("drawn.so"));
    FramePaints paints;
    CHabitrackApp app;
    ASSERT_TRUE(start(app, login(databaseName()), {}));

    const std::vector<ShellTestCall> calls = folder.log(QStringLiteral("drawn.so"))->snapshot();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("drawn, busy", calls.front().what);
    EXPECT_EQ(Qt::ArrowCursor, app.mainFrame()->cursor().shape());
}

// A link that a later start hands over while this one is still logging in
// or starting up is followed once the start-up is done, on the program's
// session and frame, never on a frame that has no session yet.
TEST_F(ShellStartup, AHandOffBeforeTheStartUpIsDoneIsFollowedAfterIt)
{
    const ht::test::RecordingStandIn links(QStringLiteral("Castova"), QStringLiteral("ht_test_links"));
    ASSERT_TRUE(links);
    static constexpr ht::ModuleExport<DispatchLogFn> kLinksLog{"ht_links_log"};
    DispatchLog* log = links.get(kLinksLog)();
    log->calls.clear();
    QTemporaryDir channel;
    Login user = login(databaseName());
    user.session->rights.at(15) = 1;
    const DBPERM* userSession = user.session.get();

    CHabitrackApp app;
    ASSERT_TRUE(app.SettleInstance({}, channel.path()));
    EXPECT_EQ(QStringList{QStringLiteral("end")},
              ht::test::secondStart(channel.path(), "no", {QStringLiteral("habitrack:vacancies/")}));
    EXPECT_TRUE(log->calls.empty());
    ASSERT_TRUE(start(app, std::move(user), {}));
    ht::test::runUntilIdle();
    expectVacancyListOnce(*log, userSession, app);
}

// A package on the command line is all a first start handles: the frame
// stays hidden, the package is imported on the session, and its outcome is
// told in a box that stays until read.
TEST_F(ShellStartup, CommandLineOfTheFirstStartRunsWithTheSessionAndShowsItsOutcome)
{
    QTemporaryDir files;
    const QString package = files.filePath(QStringLiteral("rent roll.htr"));
    const QString damaged = files.filePath(QStringLiteral("damaged.htr"));
    // A name that cannot be copied: the import reads the copy, which is not there.
    const QString uncopied = files.filePath(QStringLiteral("a folder.htr"));
    ASSERT_TRUE(writeFile(package, reportPackage("Rent Roll")));
    ASSERT_TRUE(writeFile(damaged, QByteArray("not a zip")));
    ASSERT_TRUE(QDir().mkdir(uncopied));
    QFile missing(files.filePath(QStringLiteral("missing")));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));

    struct Case {
        QString argument;
        QString notice;
    } const cases[] = {
        {package, ht::reportLoadedText(QStringLiteral("Rent Roll"))},
        {damaged, ht::zipErrorText(QString())},
        {uncopied, ht::zipErrorText(missing.errorString())},
    };
    for (const Case& c : cases) {
        prompts.clear();
        Login user = login(databaseName());
        user.session->rights.at(15) = 1;

        CHabitrackApp app;
        EXPECT_FALSE(start(app, std::move(user), {c.argument})) << c.argument.toStdString();

        EXPECT_FALSE(app.mainFrame()->isVisible());
        const auto shown = prompts.shown();
        EXPECT_EQ(1u, shown.size()) << c.argument.toStdString();
        for (const ht::PromptRequest& box : shown) {
            EXPECT_TRUE(box.text.startsWith(c.notice)) << box.text.toStdString();
            EXPECT_EQ(ht::PromptButtons::Ok, box.buttons);
            EXPECT_EQ(ht::PromptIcon::Information, box.icon);
        }
    }
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM reports WHERE Name='Rent Roll'")));
}

// A link that starts the program is followed once the user has logged in and
// the frame shows with its modules, on the program's session and frame, as
// one a later start hands over; the program goes on.
TEST_F(ShellStartup, ALinkThatStartsTheProgramIsFollowedOnTheShownFrame)
{
    const ht::test::RecordingStandIn links(QStringLiteral("Castova"), QStringLiteral("ht_test_links"));
    ASSERT_TRUE(links);
    static constexpr ht::ModuleExport<DispatchLogFn> kLinksLog{"ht_links_log"};
    DispatchLog* log = links.get(kLinksLog)();
    log->calls.clear();
    Login user = login(databaseName());
    user.session->rights.at(15) = 1;
    const DBPERM* userSession = user.session.get();

    CHabitrackApp app;
    ASSERT_TRUE(start(app, std::move(user), {QStringLiteral("habitrack:vacancies/")}));
    EXPECT_TRUE(app.mainFrame()->isVisible());
    EXPECT_TRUE(log->calls.empty());
    ht::test::runUntilIdle();
    expectVacancyListOnce(*log, userSession, app);
    EXPECT_TRUE(app.mainFrame()->isVisible());
}

// A package dropped on the frame takes the road of one that a later start
// hands over: both are imported on the program's session. A drag that
// carries no file is not taken.
TEST_F(ShellStartup, APackageDroppedOnTheFrameIsImportedAsOneALaterStartHandsOver)
{
    QTemporaryDir files;
    const QString dropped = files.filePath(QStringLiteral("dropped.htr"));
    const QString handed = files.filePath(QStringLiteral("handed.htr"));
    ASSERT_TRUE(writeFile(dropped, reportPackage("Dropped Roll")));
    ASSERT_TRUE(writeFile(handed, reportPackage("Handed Roll")));
    QTemporaryDir channel;
    Login user = login(databaseName());
    user.session->rights.at(15) = 1;

    CHabitrackApp app;
    ASSERT_TRUE(app.SettleInstance({}, channel.path()));
    ASSERT_TRUE(start(app, std::move(user), {}));
    CMainFrame* frame = app.mainFrame();
    EXPECT_TRUE(frame->acceptDrops());

    QMimeData text;
    text.setText(dropped);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(dropped)});
    const QPoint inside = frame->rect().center();
    for (const QMimeData* data : {static_cast<const QMimeData*>(&text), static_cast<const QMimeData*>(&file)}) {
        QDragEnterEvent enter(inside, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &enter);
        EXPECT_EQ(data == &file, enter.isAccepted());
        QDropEvent drop(QPointF(inside), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &drop);
        EXPECT_EQ(data == &file, drop.isAccepted());
    }
    EXPECT_EQ(QStringList{QStringLiteral("end")}, ht::test::secondStart(channel.path(), "no", {handed}));
    ht::test::runUntilIdle();

    EXPECT_EQ((std::vector<QStringList>{{QStringLiteral("Dropped Roll")}, {QStringLiteral("Handed Roll")}}),
              db().rows(QStringLiteral("SELECT Name FROM reports WHERE Name IN ('Dropped Roll', 'Handed Roll') "
                                       "ORDER BY Name")));
    EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
