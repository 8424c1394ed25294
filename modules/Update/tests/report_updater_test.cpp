// Report updates against the real test server, the update service held in
// memory: which packages count as newer (by day), what reaches the window
// that imports them, what is skipped and told.

#include "core/update/report_package_event.h"
#include "core/util/temp_directory.h"
#include "modules/Update/reports/report_updater.h"
#include "modules/Update/tests/fake_update_source.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/session_test.h"
#include "tests/support/test_update_signer.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using ht::update::CReportUpdater;

// A folder is "pub/reports/" and the first field of a line in reports.xml. The line's second
// field, 0 for rent and 1 for lease, is the record kind of the reports in that folder.
const QString kRent = QStringLiteral("pub/reports/rent");
const QString kLease = QStringLiteral("pub/reports/lease");

// The window that imports packages: it reads each while the event lasts and
// records the report as received today, as the package import does. A test
// package's bytes are its report's name and record kind.
class PackageWindow : public QWidget {
public:
    // The session belongs to the fixture and is kept by reference, so it has to outlive the
    // window.
    explicit PackageWindow(DBPERM& session) : m_session(session) {}

    // Bytes and permissions are copied during the event, because the package is removed afterwards
    // and a test could no longer read them.
    struct Received {
        QString path;
        QByteArray bytes;
        QFileDevice::Permissions permissions;
    };
    std::vector<Received> received;

protected:
    // Handles package events and passes the others to QWidget. The type has to be checked before
    // the cast, which would be undefined for an event of another class.
    bool event(QEvent* event) override
    {
        if (event->type() != ht::update::ReportPackageEvent::eventType())
            return QWidget::event(event);
        const QString path = static_cast<ht::update::ReportPackageEvent*>(event)->path();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        received.push_back({path, file.readAll(), file.permissions()});
        // "Rent Roll|1" gives the name Rent Roll and the kind 1. A report without a row gets one
        // dated now; where the key is already taken, the insert turns into a new date on the old
        // row, so no second row comes about.
        const QList<QByteArray> parts = received.back().bytes.split('|');
        m_session.PerformQuery(QStringLiteral("INSERT INTO Reports SET Name = '%1', individualrecord = %2, "
                                              "LastUpdate = NOW() ON DUPLICATE KEY UPDATE LastUpdate = NOW()")
                                   .arg(QString::fromLatin1(parts.value(0)), QString::fromLatin1(parts.value(1))),
                               nullptr, 1);
        event->accept();
        return true;
    }

private:
    DBPERM& m_session;
};

class ReportUpdaterTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the session and db() are used right after it.
        SessionTest::SetUp();
        recordProblemReports();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        db().exec(QStringLiteral("DELETE FROM Reports"));
        // One name with two kinds and two dates, so a look-up by name alone would mix them up.
        // Tenant List has no row and counts as never received.
        db().exec(QStringLiteral("INSERT INTO Reports (Name, individualrecord, LastUpdate) VALUES "
                                 "('Rent Roll', 0, '2026-03-01 09:00:00'), ('Rent Roll', 1, '2026-02-01 09:00:00')"));
        // Two lines are good: rent with kind 0, and lease with kind 1, whose blanks and third
        // field are dropped. "bad..name" and "nofield" are skipped and told, the empty line is
        // skipped without a word.
        source.texts[QStringLiteral("/reports/reports.xml")] =
            "rent,0\r\nlease, 1 \t,ignored\nbad..name,0\nnofield\n\n";
        // This package is nine hours later than its row but of the same day, so it is not newer.
        // The one in the lease folder, of 1 March, is newer than its row of 1 February. Tenant
        // List is older than both and still wanted, as it was never received.
        put(kRent, QStringLiteral("Rent_Roll.htr"), "Rent Roll|0", COleDateTime(2026, 3, 1, 18, 0, 0));
        put(kRent, QStringLiteral("Tenant_List.htr"), "Tenant List|0", COleDateTime(2026, 1, 1, 8, 0, 0));
        put(kLease, QStringLiteral("Rent_Roll.htr"), "Rent Roll|1", COleDateTime(2026, 3, 1, 8, 0, 0));
    }

    // Puts a signature over exactly these bytes beside the package. A test that changes the bytes
    // afterwards makes the two disagree.
    void put(const QString& folder, const QString& name, const QByteArray& bytes, const COleDateTime& modified)
    {
        source.putFile(folder, name, bytes, modified);
        source.putFile(folder, name + QStringLiteral(".sig"), signer.sign(bytes), COleDateTime());
    }

    // Keyed by remote path and report name, since Rent_Roll.htr lies in both folders and the name
    // alone would let one mark overwrite the other.
    std::map<QString, bool> marks(const CReportUpdater& updater)
    {
        std::map<QString, bool> result;
        for (const CHECK& item : updater.items)
            result[item.remote_path + u'=' + item.name] = item.update;
        return result;
    }

    static QStringList leftPackages()
    {
        return QDir(GetTempDirectory()).entryList({QStringLiteral("report-*.htr")}, QDir::Files);
    }

    ht::test::TestUpdateSigner signer;
    ht::test::FakeUpdateSource source;
    ht::test::RecordingHostFrame frame;
    PackageWindow window{session};
};

TEST_F(ReportUpdaterTest, NewerPackagesReachTheWindowAndAreImported)
{
    CReportUpdater updater(session, &window, source);
    ASSERT_TRUE(updater.GetNewReports());
    const std::map<QString, bool> expected = {
        {QStringLiteral("pub/reports/rent/Rent_Roll.htr=Rent Roll"), false},  // changed the day it was received
        {QStringLiteral("pub/reports/rent/Tenant_List.htr=Tenant List"), true},
        {QStringLiteral("pub/reports/lease/Rent_Roll.htr=Rent Roll"), true},  // the same name, its own query
    };
    EXPECT_EQ(expected, marks(updater));
    for (const CHECK& item : updater.items)
        EXPECT_EQ(QStringLiteral("ftp.test"), item.server);
    EXPECT_TRUE(source.requests.contains(QStringLiteral("list pub/reports/rent qirn")));
    const QString told = prompts.texts().join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("never two dots together): bad..name"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("its reports are for: nofield"))) << told.toStdString();

    updater.WriteReports();
    EXPECT_EQ(2, updater.handedOver());
    ASSERT_EQ(2u, window.received.size());
    // Packages arrive in the order of the list, the rent folder before the lease folder.
    EXPECT_EQ(QByteArray("Tenant List|0"), window.received[0].bytes);
    EXPECT_EQ(QByteArray("Rent Roll|1"), window.received[1].bytes);
    for (const auto& received : window.received) {
        EXPECT_TRUE(received.path.startsWith(GetTempDirectory())) << received.path.toStdString();
        // The mask leaves out the flags for the current user, which Qt reports besides the
        // owner's. What remains has to be read and write for the owner and neither for the group
        // or others.
        EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                  received.permissions
                      & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                         | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        EXPECT_FALSE(QFile::exists(received.path));
    }
    EXPECT_TRUE(source.requests.contains(QStringLiteral("retrieve pub/reports/lease/Rent_Roll.htr Qirn")));
    // One notice for the whole run, with the count of 2, and not one for each package.
    EXPECT_EQ(QStringList{QStringLiteral("showNotification ") + CReportUpdater::handedOverText(2)},
              frame.calls.filter(QStringLiteral("showNotification")));

    // What the window imported counts as received: a second run fetches nothing.
    EXPECT_EQ(QStringLiteral("Rent Roll:0:0,Rent Roll:1:1,Tenant List:0:1"),
              db().value(QStringLiteral("SELECT GROUP_CONCAT(Name, ':', individualrecord, ':', "
                                        "DATE(LastUpdate) = CURDATE() ORDER BY Name, individualrecord) FROM Reports")));
    // The second updater has to find out from the rows what was received: Rent Roll of kind 0 kept
    // its old day, the two imported reports now carry today's, which is later than their packages.
    CReportUpdater again(session, &window, source);
    ASSERT_TRUE(again.GetNewReports());
    for (const CHECK& item : again.items)
        EXPECT_FALSE(item.update) << item.remote_path.toStdString();
}

// Without a window the packages are fetched and removed and no notice is
// sent; what went wrong is told all the same.
TEST_F(ReportUpdaterTest, WithoutAWindowPackagesAreFetchedAndRemoved)
{
    CReportUpdater updater(session, nullptr, source);
    ASSERT_TRUE(updater.GetNewReports());
    updater.WriteReports();
    // The count is of packages fetched and passed, with a window or not, so it is 2 although
    // nothing was received.
    EXPECT_EQ(2, updater.handedOver());
    EXPECT_TRUE(window.received.empty());
    EXPECT_TRUE(frame.calls.isEmpty()) << frame.calls.join(u'\n').toStdString();
    EXPECT_EQ(updater.problems().join(QStringLiteral("\n\n")), prompts.texts().join(QStringLiteral("\n\n")));
    EXPECT_TRUE(leftPackages().isEmpty()) << leftPackages().join(u' ').toStdString();
}

// A transfer that fails is told by its own error text and the step's code,
// with a window or without.
TEST_F(ReportUpdaterTest, AFailedTransferIsToldWithOrWithoutAWindow)
{
    source.failing[kLease + QStringLiteral("/Rent_Roll.htr")] = ht::update::Transfer::Failed;
    // The casts give both entries one type, which the braced list needs. The lease package does
    // not arrive in the first round, so it still counts as newer in the second and its transfer
    // fails again.
    for (QWidget* shown : {static_cast<QWidget*>(&window), static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(shown ? "with a window" : "without one");
        prompts.clear();
        CReportUpdater updater(session, shown, source);
        ASSERT_TRUE(updater.GetNewReports());
        updater.WriteReports();
        // Split into lines, so the error has to be a line by itself, whatever else its box says.
        EXPECT_TRUE(
            prompts.texts().join(u'\n').split(u'\n').contains(QStringLiteral("the test made it fail: Error 109")))
            << prompts.texts().join(u'\n').toStdString();
        EXPECT_TRUE(leftPackages().isEmpty()) << leftPackages().join(u' ').toStdString();
    }
}

// Each folder that cannot be listed is told in a box of its own, as is
// each line of the list that was skipped.
TEST_F(ReportUpdaterTest, EachProblemOfARunIsToldInABoxOfItsOwn)
{
    source.failing[kRent] = ht::update::Transfer::Failed;
    source.failing[kLease] = ht::update::Transfer::Failed;
    CReportUpdater updater(session, &window, source);
    // Folders that cannot be listed do not fail the call: it goes on to the next one and still
    // returns true.
    ASSERT_TRUE(updater.GetNewReports());
    EXPECT_EQ((QStringList{QStringLiteral("the test made it fail: Error 84"),
                           QStringLiteral("the test made it fail: Error 84")}),
              prompts.texts().filter(QStringLiteral("Error 84")));
    // Two folders, "bad..name" and "nofield" make 4. The folders' texts are equal and still told
    // twice, so equal problems are not merged into one.
    EXPECT_EQ(4, prompts.texts().size()) << prompts.texts().join(u'\n').toStdString();
    EXPECT_EQ(updater.problems(), prompts.texts());
}

TEST_F(ReportUpdaterTest, APackageNotSignedAsOursIsNotHandedOver)
{
    // Just the package changes; the .sig beside it still belongs to "Rent Roll|1". The refusal
    // concerns this package alone, and Tenant List is handed over all the same.
    source.ftp[kLease][QStringLiteral("Rent_Roll.htr")].bytes = "Rent Roll|1 changed";
    CReportUpdater updater(session, &window, source);
    ASSERT_TRUE(updater.GetNewReports());
    updater.WriteReports();
    EXPECT_EQ(1, updater.handedOver());
    ASSERT_EQ(1u, window.received.size());
    EXPECT_EQ(QByteArray("Tenant List|0"), window.received[0].bytes);
    EXPECT_TRUE(prompts.texts().join(u'\n').contains(
        QStringLiteral("\"pub/reports/lease/Rent_Roll.htr\": its signature does not match")))
        << prompts.texts().join(u'\n').toStdString();
    EXPECT_TRUE(leftPackages().isEmpty()) << leftPackages().join(u' ').toStdString();
}

TEST_F(ReportUpdaterTest, AMissingLastUpdateColumnIsAdded)
{
    db().exec(QStringLiteral("ALTER TABLE Reports DROP COLUMN LastUpdate"));
    CReportUpdater updater(session, &window, source);
    // The updater adds the column itself, as a DATE. The days of receipt went with the old column,
    // so even the rent folder's Rent_Roll.htr, which is not newer in the first test, is marked
    // now.
    ASSERT_TRUE(updater.GetNewReports());
    EXPECT_EQ(QStringLiteral("date"),
              db().value(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                        "DATABASE() AND TABLE_NAME = 'reports' AND COLUMN_NAME = 'LastUpdate'")));
    for (const CHECK& item : updater.items)
        EXPECT_TRUE(item.update) << item.remote_path.toStdString();
    // The fixture's SetUp deletes the rows but leaves the columns alone, so the type is put back
    // for the tests that follow.
    db().exec(QStringLiteral("ALTER TABLE Reports MODIFY LastUpdate DATETIME NOT NULL"));
}

}  // namespace
