// The viewer launch as a user's request reaches it: the stored package
// unpacked, the variables the viewer reads, the command line and token it
// starts with, and what the user is told when the report or viewer is missing.

#include "core/reports/reports_exports.h"
#include "core/util/temp_directory.h"
#include "modules/Reports/launch/viewer_start.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/server/report_server_instance.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "platform/app_folders.h"
#include "platform/settings_store.h"
#include "tests/support/any_name_zip.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using ht::reports::ViewerCommand;

// Puts report packages into the reports table as rows, sends requests through PrintReport,
// ViewReport or CJasperPrinter, and checks what comes out. The fixture installs a viewer starter
// that appends each ViewerCommand to a vector, so a test reads the command line, environment and
// unpacked files of a launch without a viewer running. Messages to the user are collected in the
// inherited prompts and compared as text. A test stores its row first, then makes the request,
// then looks at the commands and prompts. The fixture starts the report server beforehand, because
// a launch carries that server's port and a token it issued.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // The marker matches none of the contents the tests expect, so a file that was not unpacked
    // fails the comparison visibly instead of passing for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ReportLaunchTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        ReportsSessionTest::SetUp();
        // The launch itself runs, and records the viewer it would start.
        ht::reports::setViewerLauncher({});
        // Returning true reports a viewer that started, so a launch that goes well leaves no
        // message. The lambda holds this fixture's pointer and must be removed before the fixture
        // goes.
        ht::reports::setViewerStarter([this](const ViewerCommand& command) {
            commands.push_back(command);
            return true;
        });
        // Written before the server starts. Tests ask the running server for its port and never
        // assume a number.
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), ht::reports::CReportSocket::portSetting(), 0);
        ht::reports::startReportServer();
        session.options[QStringLiteral("api_key")] = QStringLiteral("key-42");
        // Leaves only the rows a test stores itself, so a lookup by name or id cannot meet another
        // report.
        sql("DELETE FROM reports");
    }

    void TearDown() override
    {
        // Removed while the fixture still exists: the installed lambda writes to commands through
        // it.
        ht::reports::setViewerStarter({});
        ReportsSessionTest::TearDown();
    }

    // The package is written as a hexadecimal SQL literal, so the bytes "PK" become X'504b'. An
    // empty package is stored as '', which gives the report without a file. The name is placed
    // between quotes as it is and must hold no apostrophe.
    void storeReport(int id, const QString& name, const QByteArray& package)
    {
        sql(QStringLiteral("INSERT INTO reports (ID, Name, IndividualRecord, reportfile) VALUES (%1, '%2', 4, %3)")
                .arg(id)
                .arg(name)
                .arg(package.isEmpty() ? QStringLiteral("''")
                                       : QStringLiteral("X'%1'").arg(QString::fromLatin1(package.toHex()))));
    }

    // One entry for each start, in the order of the requests.
    std::vector<ViewerCommand> commands;
};

const QByteArray kStatement = "<jasperReport name=\"MonthlyStatement\"/>";
const QByteArray kLogo = "logo bytes";

TEST_F(ReportLaunchTest, ThePackageIsUnpackedAndTheViewerStartsOnItsMainFile)
{
    // The last argument names the package's main file. It is given apart from the entries, so a
    // test can also name one that is not among them.
    storeReport(40, QStringLiteral("Monthly Statement"),
                ht::test::zipWithAnyNames({{"MonthlyStatement.jrxml", kStatement}, {"images/logo.png", kLogo}},
                                          "MonthlyStatement.jrxml"));
    // The request claims reportid=99 while the stored row is 40; after both requests the variable
    // must read 40. The two building lists differ so that the later request's 7 can be told from
    // the 3 before it.
    PrintReport(&session, nullptr, QStringLiteral("Report Name=Monthly Statement;reportid=99;HT_BuildingList=3"));
    ViewReport(&session, nullptr, QStringLiteral("Report Name=Monthly Statement;HT_BuildingList=7"));
    // The loop below uses the command's index to pick its case, so any other count must stop the
    // test here.
    ASSERT_EQ(2u, commands.size());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();

    const ht::reports::CReportSocket* server = ht::reports::reportServer();
    ASSERT_NE(nullptr, server);
    const QString port = QString::number(server->serverPort());
    // In the order of the two requests above. Printing differs from viewing only by the leading
    // "-generate".
    const struct {
        const char* what;
        QStringList tail;  // the arguments after the main file
    } cases[] = {
        {"print", {"-generate", "-host", "127.0.0.1", "-port", port}},
        {"view", {"-host", "127.0.0.1", "-port", port}},
    };
    QStringList tokens;
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const ViewerCommand& command = commands[i];
        EXPECT_EQ(QDir(ht::programFolder()).filePath(QStringLiteral("Viewer/htviewer")), command.program);
        EXPECT_EQ(GetTempDirectory(), command.workingFolder);
        ASSERT_FALSE(command.arguments.isEmpty());
        const QFileInfo main(command.arguments.first());
        EXPECT_EQ(QStringLiteral("MonthlyStatement.jrxml"), main.fileName());
        // A folder of its own, ten lower-case letters, in the temporary folder.
        EXPECT_EQ(QDir(GetTempDirectory()).absolutePath(), QFileInfo(main.absolutePath()).absolutePath());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{10}$")).match(main.dir().dirName()).hasMatch())
            << main.dir().dirName().toStdString();
        EXPECT_EQ(kStatement, fileBytes(main.filePath()));
        // An entry in a subfolder keeps its place beneath the main file's folder.
        EXPECT_EQ(kLogo, fileBytes(main.dir().filePath(QStringLiteral("images/logo.png"))));
        EXPECT_EQ(cases[i].tail, command.arguments.mid(1));
        // The token travels in the environment. The exact comparison of the arguments above shows
        // that it is not on the command line.
        const QString token = command.environment.value(QString::fromLatin1(ht::reports::kReportTokenVariable));
        EXPECT_TRUE(server->isIssued(token)) << token.toStdString();
        // The viewer's variables are added to the inherited environment and do not replace it.
        EXPECT_EQ(QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")),
                  command.environment.value(QStringLiteral("PATH")));
        tokens << token;
    }
    // Two launches of the same report share neither token nor folder, so one viewer's files are
    // not overwritten by the next launch.
    EXPECT_NE(tokens.value(0), tokens.value(1));
    EXPECT_NE(QFileInfo(commands[0].arguments.first()).absolutePath(),
              QFileInfo(commands[1].arguments.first()).absolutePath());

    // The viewer reads the request's pairs, the report's own id and the key.
    const auto variables = ht::reports::ReportVariables::instance().snapshot();
    EXPECT_EQ(QStringLiteral("40"), variables.at(QStringLiteral("reportid")));
    EXPECT_EQ(QStringLiteral("key-42"), variables.at(QStringLiteral("api_key")));
    EXPECT_EQ(QStringLiteral("7"), variables.at(QStringLiteral("HT_BuildingList")));
    EXPECT_EQ(QStringLiteral("Monthly Statement"), variables.at(QStringLiteral("Report Name")));
}

// The launcher as the chooser's Go uses it: the report by its id, the name of
// the package's main file back, and nothing for a report without a file.
TEST_F(ReportLaunchTest, TheLauncherLoadsTheReportByIdAndGivesTheMainFilesName)
{
    storeReport(42, QStringLiteral("Monthly Statement"),
                ht::test::zipWithAnyNames({{"MonthlyStatement.jrxml", kStatement}}, "MonthlyStatement.jrxml"));
    storeReport(43, QStringLiteral("Empty File"), QByteArray());
    ht::reports::CJasperPrinter printer(&session);
    printer.param.report_id = 42;
    EXPECT_TRUE(printer.LoadReport());
    EXPECT_FALSE(printer.report.reportfile.isEmpty());
    // Run gives back the bare file name without the folder it was unpacked to. With false it
    // starts the viewer without "-generate".
    EXPECT_EQ(QStringLiteral("MonthlyStatement.jrxml"), printer.Run(false));
    ASSERT_EQ(1u, commands.size());
    EXPECT_FALSE(commands[0].arguments.contains(QStringLiteral("-generate")));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();

    // 43 has a row with an empty file and 999 has no row. Run is called even after the failed
    // load, to show that it starts nothing by itself.
    for (const int missing : {43, 999}) {
        ht::reports::CJasperPrinter other(&session);
        other.param.report_id = missing;
        EXPECT_FALSE(other.LoadReport()) << missing;
        EXPECT_EQ(QString(), other.Run(true)) << missing;
    }
    EXPECT_EQ(1u, commands.size());
}

TEST_F(ReportLaunchTest, TheViewerFolderSettingChoosesTheProgram)
{
    // The folder is empty, so the expected path also shows that the program's name is put together
    // without looking for the file.
    const QTemporaryDir folder;
    ht::SettingsStore::writeString(ht::SettingsStore::rootKey() + QStringLiteral("\\Location"),
                                   QStringLiteral("Viewer"), folder.path());
    EXPECT_EQ(QDir(folder.path()).filePath(QStringLiteral("htviewer")), ht::reports::viewerProgram());
    // An empty setting counts as none, and the Viewer folder beside the program is used again.
    ht::SettingsStore::writeString(ht::SettingsStore::rootKey() + QStringLiteral("\\Location"),
                                   QStringLiteral("Viewer"), QString());
    EXPECT_EQ(QDir(ht::programFolder()).filePath(QStringLiteral("Viewer/htviewer")), ht::reports::viewerProgram());
}

// Nor does it change the report variables.
TEST_F(ReportLaunchTest, AMissingReportIsToldAndNothingStarts)
{
    storeReport(41, QStringLiteral("Empty File"), QByteArray());
    auto& variables = ht::reports::ReportVariables::instance();
    // A value unlike the request's: if the variables were set before the report was found,
    // HT_BuildingList=3 would turn this 9 into 3.
    variables.set(QStringLiteral("HT_BuildingList"), QStringLiteral("9"));
    const auto before = variables.snapshot();
    // A name without a row, a row without a file, and a request that names no report all end in
    // the same message.
    for (const char* request : {"Report Name=No Such Report", "Report Name=Empty File", "HT_BuildingList=3"}) {
        SCOPED_TRACE(request);
        prompts.clear();
        ViewReport(&session, nullptr, QString::fromUtf8(request));
        EXPECT_EQ(QStringList{QStringLiteral("Error 113: The selected report cannot be found.")}, prompts.texts());
        EXPECT_TRUE(before == variables.snapshot());
    }
    EXPECT_TRUE(commands.empty());
}

TEST_F(ReportLaunchTest, APackageThatWouldWriteOutsideItsFolderIsRefusedWhole)
{
    // The temporary folder itself, one level above the folder a package is unpacked to, is where
    // "../escaped.txt" would land. A file left by an earlier run is removed first, or it would
    // look like an escape.
    const QString outside = QDir(GetTempDirectory()).filePath(QStringLiteral("escaped.txt"));
    QFile::remove(outside);
    // In the first two cases a harmless main file comes before the bad entry, and still no viewer
    // may start. In the third the entries are harmless and only the main file's name points
    // outside.
    const struct {
        const char* what;
        QByteArray package;
        const char* told;
    } cases[] = {
        {"entry climbing out",
         ht::test::zipWithAnyNames({{"Main.jrxml", kStatement}, {"../escaped.txt", "x"}}, "Main.jrxml"),
         "The report cannot be opened: unsafe entry name ../escaped.txt"},
        {"entry from the root",
         ht::test::zipWithAnyNames({{"Main.jrxml", kStatement}, {"/tmp/escaped.txt", "x"}}, "Main.jrxml"),
         "The report cannot be opened: unsafe entry name /tmp/escaped.txt"},
        {"main file outside", ht::test::zipWithAnyNames({{"Main.jrxml", kStatement}}, "../escaped.txt"),
         "The report cannot be opened: unsafe main file name ../escaped.txt"},
        {"no archive", QByteArray("not a zip at all"), "The report cannot be opened: not a zip package"},
    };
    int id = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        // Each case has its own id and name, such as 50 and "Crafted 50", so the request finds
        // this package and not an earlier one.
        storeReport(id, QStringLiteral("Crafted %1").arg(id), c.package);
        PrintReport(&session, nullptr, QStringLiteral("Report Name=Crafted %1").arg(id));
        ++id;
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_TRUE(prompts.texts().first().startsWith(QString::fromUtf8(c.told)))
            << prompts.texts().first().toStdString();
        EXPECT_FALSE(QFile::exists(outside));
    }
    EXPECT_TRUE(commands.empty());
}

TEST_F(ReportLaunchTest, AViewerThatDoesNotStartIsTold)
{
    // Takes the recording starter away so that the launch makes a real attempt, which fails
    // because the folder set below holds no program.
    ht::reports::setViewerStarter({});
    const QTemporaryDir empty;
    ht::SettingsStore::writeString(ht::SettingsStore::rootKey() + QStringLiteral("\\Location"),
                                   QStringLiteral("Viewer"), empty.path());
    storeReport(42, QStringLiteral("Monthly Statement"),
                ht::test::zipWithAnyNames({{"MonthlyStatement.jrxml", kStatement}}, "MonthlyStatement.jrxml"));
    ViewReport(&session, nullptr, QStringLiteral("Report Name=Monthly Statement"));
    EXPECT_EQ(QStringList{QStringLiteral("The report viewer %1 could not be started, so the report cannot be shown or "
                                         "printed.")
                              .arg(QDir(empty.path()).filePath(QStringLiteral("htviewer")))},
              prompts.texts());
}

// The viewer is handed the time of the click that asked for the report, in
// the startup id of the launch: a window manager that prevents focus stealing
// lets a window tied to the user's last action come to the front.
TEST_F(ReportLaunchTest, TheViewerIsHandedTheTimeOfTheClickThatAskedForIt)
{
    storeReport(40, QStringLiteral("Monthly Statement"),
                ht::test::zipWithAnyNames({{"MonthlyStatement.jrxml", kStatement}}, "MonthlyStatement.jrxml"));
    // The filter sees the release before the button does, so the time is noted before the click
    // starts a launch. It passes the event on, and the button still reacts. A second click
    // overwrites the first one's time.
    struct ClickTime : QObject {
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonRelease)
                time = static_cast<QInputEvent*>(event)->timestamp();
            return QObject::eventFilter(receiver, event);
        }
        quint64 time = 0;
    } clicked;
    QPushButton view(QStringLiteral("View"));
    view.installEventFilter(&clicked);
    QObject::connect(&view, &QPushButton::clicked,
                     [this] { ViewReport(&session, nullptr, QStringLiteral("Report Name=Monthly Statement")); });
    view.show();
    QTest::mouseClick(&view, Qt::LeftButton);
    QTest::mouseClick(&view, Qt::LeftButton);
    ASSERT_EQ(2u, commands.size());
    // Zero would mean that no release was seen, and the pattern below would then be built on a
    // time that belongs to no click.
    ASSERT_NE(0u, clicked.time);
    // For process 1234 and a click at 5678, "htviewer-1234-1_TIME5678" matches. Only the second
    // launch is held against the whole pattern, because the filter kept the second click's time.
    const QRegularExpression id(
        QStringLiteral("^htviewer-%1-\\d+_TIME%2$").arg(QCoreApplication::applicationPid()).arg(clicked.time));
    const QString first = commands[0].environment.value(QStringLiteral("DESKTOP_STARTUP_ID"));
    const QString second = commands[1].environment.value(QStringLiteral("DESKTOP_STARTUP_ID"));
    EXPECT_TRUE(id.match(second).hasMatch()) << second.toStdString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("htviewer-"))) << first.toStdString();
    EXPECT_NE(first, second);
}

}  // namespace
