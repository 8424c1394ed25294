// E-mailing the report the viewer shows: the command's file and address, the
// parameter text the hosted service reads, the hand-off to the mail program,
// the request to the service with each value encoded and its answer told, and
// names that would reach a file outside the viewer's folder refused.

#include "controls/documents/i_mapi.h"
#include "core/util/temp_directory.h"
#include "modules/Reports/client/report_data_client.h"
#include "modules/Reports/mail/report_mail.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "platform/settings_store.h"
#include "tests/support/local_http_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

using ht::reports::mailReport;

TEST(ReportMailTextTest, TheCommandGivesFileAndAddress)
{
    const struct {
        QString text;
        QString file;
        QString address;
    } cases[] = {
        {QStringLiteral("send rr.pdf TO owner@example.org"), QStringLiteral("rr.pdf"), QStringLiteral("owner@example.org")},
        {QStringLiteral("send a to b.pdf TO x@y.z"), QStringLiteral("a to b.pdf"), QStringLiteral("x@y.z")},
        // Without " TO" the file is empty and the address the rest without its first three characters.
        {QStringLiteral("send abcdef"), QString(), QStringLiteral("def")},
    };
    for (const auto& c : cases) {
        const ht::reports::SendCommand command = ht::reports::parseSendCommand(c.text);
        EXPECT_EQ(c.file, command.file) << c.text.toStdString();
        EXPECT_EQ(c.address, command.address) << c.text.toStdString();
    }
}

TEST(ReportMailTextTest, TheParameterTextTheServiceReads)
{
    using Map = std::map<QString, QString>;
    const struct {
        Map variables;
        QString text;
    } cases[] = {
        {Map{{"HT_BuildingList", "1,2"}, {"report_type", "5"}}, "HT%5fBuildingList:1COMMA%5fREPLACE2;report%5ftype:1"},
        {Map{{"a b", "x-y.z_w"}, {"k", "~!*()'"}}, "a%20b:x%2dy%2ez%5fw;k:~!*()'"},
        {Map{{"HT_String_Name", QString::fromUtf8("Жк")}}, "HT%5fString%5fName:%d0%96%d0%ba"},
        // The bank password and the account key never travel in the parameters.
        {Map{{"api_key", "k"}, {"bank_password", "secret"}, {"reportid", "12"}}, "reportid:12"},
        {Map{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, ht::reports::reportParameterText(c.variables));
}

class ReportMailTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        ReportsSessionTest::SetUp();
        folder = GetTempDirectory();
        ASSERT_FALSE(folder.isEmpty());
        writeFile(folder + QStringLiteral("rr.pdf"));
        CIMapi::setHandOff([this](const QStringList& arguments) {
            handOffs.push_back(arguments);
            return exitCode;
        });
    }

    void TearDown() override
    {
        CIMapi::setHandOff(nullptr);
        QFile::remove(folder + QStringLiteral("rr.pdf"));
        ReportsSessionTest::TearDown();
    }

    static void writeFile(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }

    static void useService(const QString& address)
    {
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceAddress"),
                                       address);
    }

    QString folder;
    std::vector<QStringList> handOffs;
    int exitCode = 0;
};

// The mail program shows the message; whether it took it is not shown, a
// failed hand-off included.
TEST_F(ReportMailTest, WithoutAnAccountTheMailProgramGetsTheFileAndNothingIsShown)
{
    for (const int code : {0, 1}) {
        handOffs.clear();
        exitCode = code;
        mailReport(&session, {}, QStringLiteral("send rr.pdf TO owner@example.org"));
        ASSERT_EQ(1u, handOffs.size()) << code;
        EXPECT_EQ((QStringList{"--utf8", "--attach", QDir(folder).filePath("rr.pdf"),
                               "mailto:owner%40example.org?subject=Report%20Attached."
                               "&body=I%20have%20attached%20a%20report%20for%20review"}),
                  handOffs[0])
            << code;
        EXPECT_EQ(QStringList(), prompts.texts()) << code;
    }
}

// The service gets the report's id, the account key, the address and the
// parameters, each encoded: an "&" in a value adds no parameter. Only a
// success answer says the mail went.
TEST_F(ReportMailTest, TheServiceIsAskedWithEveryValueEncodedAndItsAnswerIsTold)
{
    session.options[QStringLiteral("api_key")] = QStringLiteral("k+1&x=2");
    const std::map<QString, QString> variables{{"HT_BuildingList", "1,2"},
                                               {"report_type", "5"},
                                               {"reportid", "12&api=other"},
                                               {"bank_password", "secret"}};
    const QString command = QStringLiteral("send rr.pdf TO ann&bob@example.org");
    const QByteArray line = "GET /web/assets/scripts/php/emailreport.php?&reportid=12%26api%3Dother&api=k%2B1%26x%3D2"
                            "&email=ann%26bob%40example.org&param=HT%5fBuildingList:1COMMA%5fREPLACE2;report%5ftype:1;"
                            "reportid:12%26api%3dother HTTP/1.1";
    const struct {
        int status;
        QString told;
    } cases[] = {
        {200, "Email successfully sent to ann&bob@example.org"},
        {204, "Email successfully sent to ann&bob@example.org"},
        {500, "The report could not be e-mailed to ann&bob@example.org: the mail service answered with error 500."},
    };
    for (const auto& c : cases) {
        prompts.clear();
        ht::test::LocalHttpServer service(true, c.status);
        useService(service.url(QStringLiteral("/")));
        mailReport(&session, variables, command);
        const ht::test::LocalHttpServer::Request request = service.request();
        ASSERT_TRUE(request.received) << c.status;
        EXPECT_EQ(line, request.head.left(request.head.indexOf("\r\n"))) << c.status;
        EXPECT_TRUE(request.head.contains("User-Agent: Habitrack/2.0\r\n")) << c.status;
        EXPECT_EQ(QStringList{c.told}, prompts.texts()) << c.status;
    }

    // No answer at all: a service that is gone.
    prompts.clear();
    quint16 closedPort = 0;
    {
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost, 0);
        closedPort = gone.serverPort();
    }
    useService(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    mailReport(&session, variables, command);
    EXPECT_EQ(QStringList{"The report could not be e-mailed to ann&bob@example.org: the mail service did not answer."},
              prompts.texts());
    EXPECT_TRUE(handOffs.empty());
}

// The key travels in the address: a plain http address to another computer
// is refused, naming the setting, and nothing is sent.
TEST_F(ReportMailTest, APlainHttpServiceAddressIsRefused)
{
    session.options[QStringLiteral("api_key")] = QStringLiteral("k");
    useService(QStringLiteral("http://mail.invalid/"));
    mailReport(&session, {}, QStringLiteral("send rr.pdf TO x@example.org"));
    EXPECT_EQ(QStringList{"The address in the setting \"HostedServiceAddress\" must begin with https://: a request "
                          "that carries a key or a password is sent over a secure connection only."},
              prompts.texts());
    EXPECT_TRUE(handOffs.empty());
}

// Only a bare name of a plain file in the viewer's folder is mailed: a path
// would mail any file the user can read.
TEST_F(ReportMailTest, ANameThatIsNoFileOfTheViewerIsRefused)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeFile(outside.filePath(QStringLiteral("id_rsa")));
    const QString link = folder + QStringLiteral("link.pdf");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("id_rsa")), link));
    const QString inner = folder + QStringLiteral("inner");
    QDir().mkpath(inner);
    writeFile(inner + QStringLiteral("/x.pdf"));
    const QString up = QDir(folder).relativeFilePath(outside.filePath(QStringLiteral("id_rsa")));
    ASSERT_TRUE(up.startsWith(QLatin1String("../")));

    const QString names[] = {up, outside.filePath(QStringLiteral("id_rsa")), QStringLiteral("inner/x.pdf"),
                             QStringLiteral("inner"), QStringLiteral("link.pdf"), QStringLiteral(".."),
                             QStringLiteral("missing.pdf"), QString()};
    for (const bool account : {false, true}) {
        session.options[QStringLiteral("api_key")] = account ? QStringLiteral("k") : QString();
        for (const QString& name : names) {
            prompts.clear();
            ht::test::LocalHttpServer service;
            useService(service.url());
            mailReport(&session, {}, QStringLiteral("send ") + name + QStringLiteral(" TO x@example.org"));
            EXPECT_EQ(QStringList{QStringLiteral("The report could not be e-mailed: \"%1\" is not a file of the "
                                                 "report viewer.")
                                      .arg(name)},
                      prompts.texts())
                << name.toStdString();
            EXPECT_FALSE(service.request(300).received) << name.toStdString();
        }
    }
    EXPECT_TRUE(handOffs.empty());
    QFile::remove(link);
    QDir(inner).removeRecursively();
}

// Through the data server: the viewer has its answer first, then the mail program gets the file.
TEST_F(ReportMailTest, TheViewerIsAnsweredBeforeTheReportIsMailed)
{
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), ht::reports::CReportSocket::portSetting(), 0);
    ht::reports::CReportSocket server;
    ASSERT_TRUE(server.start());
    server.setSession(&session);
    std::atomic<bool> answered{false};
    bool answeredFirst = false;
    CIMapi::setHandOff([&](const QStringList& arguments) {
        // A mail sent before the answer would keep the answer from coming.
        const QDeadlineTimer wait(5000);
        while (!answered && !wait.hasExpired())
            QThread::msleep(5);
        answeredFirst = answered;
        handOffs.push_back(arguments);
        return 0;
    });
    std::optional<QString> reply;
    std::unique_ptr<QThread> viewer(QThread::create([&] {
        ReportDataClient client;
        if (client.connectTo(QStringLiteral("127.0.0.1"), server.serverPort(), server.issueToken()))
            reply = client.request(QStringLiteral("send rr.pdf TO owner@example.org"), 10000);
        answered = reply.has_value();
    }));
    viewer->start();
    // The hand-off runs on this thread: keep its events going.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !(viewer->isFinished() && !handOffs.empty()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(viewer->isFinished());
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->contains(QLatin1String("<dataset rows='1'")));
    ASSERT_EQ(1u, handOffs.size());
    EXPECT_TRUE(answeredFirst);
    EXPECT_TRUE(handOffs[0].contains(QDir(folder).filePath("rr.pdf")));
}

}  // namespace
