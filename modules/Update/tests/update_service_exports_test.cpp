// The legal-form and report exports of the module, as a caller outside it
// uses them, against loopback HTTP and FTP servers standing in for the update
// service and the real test server.

#include "core/update/report_package_event.h"
#include "core/update/update_check.h"
#include "core/update/update_exports.h"
#include "modules/Update/forms/form_updater.h"
#include "modules/Update/update_all.h"
#include "platform/settings_store.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/local_ftp_server.h"
#include "tests/support/local_http_server.h"
#include "tests/support/session_test.h"
#include "tests/support/test_update_signer.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Takes each package while the event lasts.
class PackageTaker : public QWidget {
public:
    // One entry for each package event received, holding the bytes of the file and not its path.
    QList<QByteArray> taken;

protected:
    bool event(QEvent* event) override
    {
        // Everything else the widget receives must go on to QWidget, or its ordinary event
        // handling would stop working.
        if (event->type() != ht::update::ReportPackageEvent::eventType())
            return QWidget::event(event);
        QFile file(static_cast<ht::update::ReportPackageEvent*>(event)->path());
        // A fatal assertion would not compile here, because this function returns a value. If the
        // file cannot be opened, an empty entry is still added and the test's comparison fails as
        // well.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        taken << file.readAll();
        event->accept();
        return true;
    }
};

// Gives each test its own HTTP server, FTP server and signer, with the settings pointed at both
// servers. Lists of provinces and reports come over HTTP, while the forms and packages themselves
// lie on the FTP server.
class UpdateServiceExportsTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the lines below use the session. The servers are
        // members and so already exist, which is why their addresses can be stored here.
        SessionTest::SetUp();
        recordProblemReports();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        const QString options = ht::SettingsStore::optionsKey();
        ht::SettingsStore::writeString(options, QStringLiteral("UpdateServiceUrl"), http.url());
        ht::SettingsStore::writeString(options, QStringLiteral("UpdateFtpUrl"), ftp.url());
        // The loopback server knows one password.
        ht::SettingsStore::writeString(options, QStringLiteral("UpdateFtpListingPassword"), QStringLiteral("Qirn"));
    }

    // Puts a file and its detached signature, under the same name plus .sig, on the FTP server.
    // The signature covers exactly these bytes, and both files get the same time.
    void putSigned(const QString& path, const QByteArray& bytes, const QDateTime& modified)
    {
        ftp.addFile(path, bytes, modified);
        ftp.addFile(path + QStringLiteral(".sig"), signer.sign(bytes), modified);
    }

    // Creating a signer also makes its key the one in use, so the tests here need no install()
    // call.
    ht::test::TestUpdateSigner signer;
    ht::test::LocalHttpServer http{
        std::map<QByteArray, ht::test::LocalHttpServer::Reply>{{"/legalforms/provinces.txt",
                                                                {200, "ontario\nbc\n", {}, -1}},
                                                               {"/reports/reports.xml", {200, "rent,0\n", {}, -1}}}};
    ht::test::LocalFtpServer ftp;
    // The last member, so it is destroyed before the servers and the signer.
    ht::test::LoadedModule module{QString::fromLatin1(ht::update::kModule)};
};

TEST_F(UpdateServiceExportsTest, FormsComeFromTheServiceAndAreWritten)
{
    // Starts from a known table. Province 1 is ontario and 3 is bc, as the marks and the final
    // rows below show.
    db().exec(QStringLiteral("DELETE FROM LegalForms"));
    db().exec(QStringLiteral("INSERT INTO LegalForms (PDFName, province, PDFFile, LastUpdate) VALUES "
                             "('N4', 1, 'old', '2026-03-01'), ('N5', 1, 'old', '2026-03-01'), ('N4', 3, 'old bc', "
                             "'2026-03-05')"));
    // A file dated the same day as the stored LastUpdate counts as new, and one from an earlier
    // day does not. That makes ontario/N4 due on March 1 and leaves ontario/N5, dated February 27,
    // alone.
    const QDateTime sameDay(QDate(2026, 3, 1), QTime(15, 0), Qt::LocalTime);
    const QDateTime before(QDate(2026, 2, 27), QTime(15, 0), Qt::LocalTime);
    putSigned(QStringLiteral("pub/legalforms/ontario/N4.pdf"), "%PDF N4", sameDay.toUTC());
    putSigned(QStringLiteral("pub/legalforms/ontario/N5.pdf"), "%PDF N5", before.toUTC());
    putSigned(QStringLiteral("pub/legalforms/bc/RTB-1.pdf"), "%PDF RTB", before.toUTC());
    // The same name in another province is another form, with its own date.
    putSigned(QStringLiteral("pub/legalforms/bc/N4.pdf"), "%PDF N4 bc", before.toUTC());
    ht::test::RecordingHostFrame frame;
    QWidget window;

    // The caller owns the list: the first export fills it with all forms found, due or not, and
    // the second reads the marks from the same list and clears them.
    std::vector<CHECK> items;
    module.get(ht::update::kGetNewForms)(&session, &window, &items);
    ASSERT_EQ(4u, items.size());
    // Keyed by province and name, because N4 occurs twice. RTB-1 is due in spite of its old date,
    // since the table has no row for it.
    std::map<QString, bool> marks;
    for (const CHECK& item : items)
        marks[item.province + u'/' + item.name] = item.update;
    EXPECT_EQ((std::map<QString, bool>{{QStringLiteral("bc/N4"), false},
                                       {QStringLiteral("bc/RTB-1"), true},
                                       {QStringLiteral("ontario/N4"), true},
                                       {QStringLiteral("ontario/N5"), false}}),
              marks);

    module.get(ht::update::kWriteForms)(&session, &window, &items);
    for (const CHECK& item : items)
        EXPECT_FALSE(item.update) << item.name.toStdString();
    // The two due forms now hold the downloaded bytes: N4 of province 1 was replaced and RTB-1 was
    // added. The other two keep their old content, including the N4 of province 3.
    EXPECT_EQ(QStringLiteral("1:N4:%PDF N4,3:N4:old bc,1:N5:old,3:RTB-1:%PDF RTB"),
              db().value(QStringLiteral("SELECT GROUP_CONCAT(province, ':', PDFName, ':', PDFFile ORDER BY PDFName, "
                                        "province) FROM LegalForms")));
    // One notification covers the whole call, and it counts the 2 forms written, not the 4 in the
    // list.
    EXPECT_EQ(QStringList{QStringLiteral("showNotification ") + ht::update::CFormUpdater::writtenText(2)},
              frame.calls.filter(QStringLiteral("showNotification")));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
}

// A connection the service drops under the province list is no failure to
// tell: no forms are found, and nothing is said.
TEST_F(UpdateServiceExportsTest, AProvinceListCutOffIsQuiet)
{
    ht::test::LocalHttpServer dropping(
        std::map<QByteArray, ht::test::LocalHttpServer::Reply>{{"/legalforms/provinces.txt", {200, {}, {}, -1, true}}});
    // Replaces the address stored by SetUp, so the fixture's own HTTP server is not asked in this
    // test.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("UpdateServiceUrl"), dropping.url());
    QWidget window;
    std::vector<CHECK> items;
    module.get(ht::update::kGetNewForms)(&session, &window, &items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(1u, dropping.requests().size());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
    // The combined run goes on to its next step.
    EXPECT_EQ(update::kUpdateDone, update::updateAllSteps().at(1).run(session, &window));
    // The second request shows that the step really asked the service again and did not reuse the
    // earlier answer.
    EXPECT_EQ(2u, dropping.requests().size());
}

// A service that takes no connection was not reached: the legal forms' step
// ends the combined run before the modules, quietly, having fetched nothing.
TEST_F(UpdateServiceExportsTest, AServiceThatTakesNoConnectionEndsTheCombinedRun)
{
    // Takes the address of a server that is gone by the end of the block. A refused connection
    // ends the combined run, whereas the dropped one in the test above lets it continue.
    QString closed;
    {
        ht::test::LocalHttpServer gone(std::map<QByteArray, ht::test::LocalHttpServer::Reply>{});
        closed = gone.url();
    }
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("UpdateServiceUrl"), closed);
    // A form is waiting on the FTP server, so the empty command log below shows that the step
    // stopped before going there, and not that it found nothing to fetch.
    ftp.addFile(QStringLiteral("pub/legalforms/ontario/N4.pdf"), "%PDF N4", QDateTime::currentDateTimeUtc());
    QWidget window;
    EXPECT_EQ(update::kServiceNotReached, update::updateAllSteps().at(1).run(session, &window));
    EXPECT_EQ(QStringList{}, ftp.commands());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
}

TEST_F(UpdateServiceExportsTest, ReportPackagesComeFromTheServiceToTheWindow)
{
    // With no reports stored, the package on the server has to count as new.
    db().exec(QStringLiteral("DELETE FROM Reports"));
    const QDateTime modified(QDate(2026, 3, 1), QTime(15, 0), Qt::LocalTime);
    putSigned(QStringLiteral("pub/reports/rent/Rent_Roll.htr"), "package bytes", modified.toUTC());
    PackageTaker window;

    std::vector<CHECK> items;
    module.get(ht::update::kGetNewReports)(&session, &window, &items);
    ASSERT_EQ(1u, items.size());
    // The name comes from the file name Rent_Roll.htr, with the extension dropped and the
    // underscore turned into a blank. The server field holds the bare address, with no scheme or
    // port.
    EXPECT_EQ(QStringLiteral("Rent Roll"), items[0].name);
    EXPECT_EQ(QStringLiteral("127.0.0.1"), items[0].server);
    EXPECT_TRUE(items[0].update);

    // The package reaches the window as an event while this call runs, so its bytes can be checked
    // straight afterwards. The cleared mark shows that the entry was dealt with.
    module.get(ht::update::kWriteReports)(&session, &window, &items);
    EXPECT_EQ(QList<QByteArray>{"package bytes"}, window.taken);
    EXPECT_FALSE(items[0].update);
}

}  // namespace
