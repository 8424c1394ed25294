// Report packages built here with the zip package: classic, jasper and update
// packages stored byte for byte, and damaged or hostile ones refused with
// nothing written.

#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/modules/module_loader.h"
#include "core/util/temp_directory.h"
#include "platform/zip_package.h"
#include "shell/links.h"
#include "shell/report_package_import.h"
#include "shell/tests/dispatch_plugins/dispatch_log.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/any_name_zip.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_update_signer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using ImportEntries = std::vector<std::pair<QByteArray, QByteArray>>;

// Gives 263 bytes: the values 0 to 255, then a UTF-8 é, CR LF, both quotes and a backslash. A cut
// at the zero byte, a text conversion, a line-end change or a missing SQL escape on the way would
// alter them.
QByteArray importEveryByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + "\xc3\xa9\r\n'\"\\";
}

// The comment decides what kind of package the import sees: the report's name for a classic one, a
// name ending in .jasper for a jasper one, "data" for an update.
QByteArray importPackage(const QByteArray& comment, const ImportEntries& entries)
{
    return ht::test::zipWithAnyNames(entries, comment);
}

// Each test writes a package into dir, runs the import, and then compares the notices recorded by
// frame and the rows of the reports table.
class ShellReportImport : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A fatal failure here keeps the test body from running without a folder to write to.
        ASSERT_TRUE(dir.isValid());
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The import needs this right; WithoutRightFifteenNothingHappens takes it away again.
        session.rights.at(15) = 1;
        // The suite's tests share one database.
        session.PerformQuery(QStringLiteral("DELETE FROM reports"), nullptr, 1);
    }

    // The default name is the same for each call, so a later package replaces the earlier one. The
    // file is closed when this returns, which puts all bytes on disk before the import opens the
    // path.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("package.htr"))
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString value(const QString& select)
    {
        CResultSet result = session.MakeResultSet(select);
        CRow row = result.GetNextRow();
        // Keeps a missing row apart from a row whose value is empty.
        return row ? QString(row(0)) : QStringLiteral("<no row>");
    }
    // Leaves out other calls to the frame, so a test compares only what the user was told.
    QStringList notices() const { return frame.calls.filter(QStringLiteral("showNotification")); }
    static QString notice(const QString& text) { return QStringLiteral("showNotification ") + text; }

    QTemporaryDir dir;
    // Installs itself as the host frame when the fixture is constructed, so notices of the import
    // land here.
    ht::test::RecordingHostFrame frame;
};

TEST_F(ShellReportImport, ClassicPackageStoresNameOptionsAndFilesAsBytes)
{
    // Both quotes, a backslash and a letter outside ASCII have to survive the UTF-8 package
    // comment and the SQL statement.
    const QString name = QStringLiteral("O'Brien \"Rent\" Roll \\ é");
    const QByteArray xsl = importEveryByte();
    // The two bytes in the middle are not valid UTF-8, so they would be lost if the definition
    // passed through a string.
    const QByteArray xml = "<report>\xff\xfe</report>";
    const ImportEntries entries = {{"old names.txt", "Former\r\n\r\nO'Ld\n"},
                                   {"reportoptions.txt", "1\r\n2\r\n"},
                                   {"report.xsl", xsl},
                                   {"report.xml", xml}};
    // Opened from the desktop, as an open command.
    const QString path = write(importPackage(name.toUtf8(), entries));
    EXPECT_TRUE(ht::onDdeCommand(&session, nullptr, QStringLiteral("[open(\"%1\")]").arg(path)));

    EXPECT_EQ(QStringList{notice(ht::reportLoadedText(name))}, notices());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT count(*) FROM reports")));
    // The two lines of reportoptions.txt arrive in order as individualrecord 1 and BuildingType 2;
    // the last 1 says that LastUpdate is set. CONCAT_WS leaves out NULL values, so an unset column
    // shortens the text and fails the comparison.
    EXPECT_EQ(name + QStringLiteral("|1|2|1"),
              value(QStringLiteral("SELECT CONCAT_WS('|', Name, individualrecord, BuildingType, "
                                   "LastUpdate IS NOT NULL) FROM reports")));
    // Compared as hex because value() returns text, which cannot carry arbitrary bytes. HEX gives
    // capitals and toHex small letters, hence toUpper.
    EXPECT_EQ(QString::fromLatin1(xsl.toHex().toUpper()), value(QStringLiteral("SELECT HEX(xsltfo) FROM reports")));
    EXPECT_EQ(QString::fromLatin1(xml.toHex().toUpper()), value(QStringLiteral("SELECT HEX(ReportFile) FROM reports")));
    // Nothing of the package was written beside the program's temporary files.
    EXPECT_FALSE(QFile::exists(GetTempDirectory() + QStringLiteral("report.xsl")));
}

TEST_F(ShellReportImport, ClassicPackageOfAnExistingReportUpdatesItInPlace)
{
    session.PerformQuery(QStringLiteral("INSERT INTO reports SET Name='Rent Roll', individualrecord=0, "
                                        "BuildingType=1, xsltfo='old', ReportFile='old'"),
                         nullptr, 1);
    // These options end in a bare LF, where the classic test has CR LF. BuildingType has to go
    // from 1 to 5; individualrecord is 0 before and after, so it would prove nothing and is not
    // queried.
    const ImportEntries entries = {{"old names.txt", ""},
                                   {"reportoptions.txt", "0\n5\n"},
                                   {"report.xsl", "new xsl"},
                                   {"report.xml", "new xml"}};
    ht::importReportPackage(&session, write(importPackage("Rent Roll", entries)));

    EXPECT_EQ(QStringList{notice(ht::reportLoadedText(QStringLiteral("Rent Roll")))}, notices());
    // The leading 1 is the row count: a second row of the same name would make it 2.
    EXPECT_EQ(QStringLiteral("1|Rent Roll|5|new xsl|new xml"),
              value(QStringLiteral("SELECT CONCAT_WS('|', count(*), Name, BuildingType, xsltfo, ReportFile) "
                                   "FROM reports")));
}

// The name is the comment's first line without .jasper and with spaces for underscores. A second
// line "new Integer(1)" makes individualrecord 1; without it the value is 3.
TEST_F(ShellReportImport, JasperPackageIsStoredWholeUnderTheNameOfItsComment)
{
    struct Case {
        QByteArray comment;
        const char* name;
        const char* individual;
    } const cases[] = {
        {"Rent_Roll.jasper", "Rent Roll", "3"},
        {"Lease_Summary.jasper\nnew Integer(1)", "Lease Summary", "1"},
    };
    // Both reports stay in the table, so each query selects by name.
    for (const Case& c : cases) {
        const ImportEntries entries = {{"main.jasper", importEveryByte()}, {"sub/part.jrxml", "<jasper/>"}};
        ht::importReportPackage(&session, write(importPackage(c.comment, entries)));
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(QString::fromLatin1(c.individual),
                  value(QStringLiteral("SELECT individualrecord FROM reports WHERE Name='%1'").arg(name)));
        // Fetched as hex and turned back into bytes, since the stored zip file would not survive
        // as text.
        const QByteArray stored = QByteArray::fromHex(
            value(QStringLiteral("SELECT HEX(reportfile) FROM reports WHERE Name='%1'").arg(name)).toLatin1());
        ht::ZipPackage archive(stored);
        // The comment belongs to the archive and not to an entry, so finding it again shows that
        // the package was stored whole and not packed anew.
        EXPECT_EQ(c.comment, archive.comment());
        for (const auto& [entry, data] : entries)
            EXPECT_EQ(data, archive.read(entry)) << entry.constData();
    }
    // The calls are not cleared between the cases, so both notices are there, in the order of the
    // cases.
    EXPECT_EQ(QStringList({notice(ht::reportLoadedText(QStringLiteral("Rent Roll"))),
                           notice(ht::reportLoadedText(QStringLiteral("Lease Summary")))}),
              notices());
}

TEST_F(ShellReportImport, UpdatePackageGoesToTheUpdateModuleThroughAFileRemovedAfterwards)
{
    const ht::test::RecordingStandIn update(QStringLiteral("Update"), QStringLiteral("ht_test_links"));
    ASSERT_TRUE(update);
    static constexpr ht::ModuleExport<DispatchLogFn> kImportLog{"ht_links_log"};
    DispatchLog* log = update.get(kImportLog)();
    // Cleared so that the count of one below covers this import alone.
    log->calls.clear();

    ht::importReportPackage(&session, write(importPackage("data", {{"updater", importEveryByte()}})));

    ASSERT_EQ(1u, log->calls.size());
    const DispatchCall& call = log->calls[0];
    EXPECT_EQ(static_cast<const void*>(&session), call.session);
    EXPECT_EQ(1, call.a);  // open
    EXPECT_EQ(1, call.b);  // there during the call
    // The text is the file's path, a line feed, and the file's content in hex. Hex has no line
    // feeds, so the first one parts the two, even though the content itself contains some.
    const QString file = call.text.section(u'\n', 0, 0);
    EXPECT_TRUE(file.startsWith(GetTempDirectory())) << file.toStdString();
    EXPECT_EQ(QString::fromLatin1(importEveryByte().toHex()), call.text.section(u'\n', 1));
    // Gone by now, although call.b showed it present during the call: the module must be done with
    // the file when it returns.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QStringList{notice(ht::dataImportedText())}, notices());
}

// An update that did not apply whole is told by the module, and is no
// occasion for congratulations.
TEST_F(ShellReportImport, UpdatePackageThatFailsIsNotCongratulated)
{
    const ht::test::RecordingStandIn update(QStringLiteral("Update"), QStringLiteral("ht_test_links"));
    ASSERT_TRUE(update);
    static constexpr ht::ModuleExport<DispatchLogFn> kImportLog{"ht_links_log"};
    DispatchLog* log = update.get(kImportLog)();
    log->calls.clear();

    ht::importReportPackage(&session, write(importPackage("data", {{"updater", "fail: a statement failed"}})));

    // The module is called once and the file removed just as after a success; only the notice is
    // missing.
    ASSERT_EQ(1u, log->calls.size());
    EXPECT_FALSE(QFile::exists(log->calls[0].text.section(u'\n', 0, 0)));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(u'\n').toStdString();
}

// The real module runs the package's update file: the notice congratulates
// only when every statement ran; otherwise the module has told what failed.
TEST_F(ShellReportImport, UpdatePackageRunsInTheUpdateModule)
{
    const ht::test::TestUpdateSigner signer;
    // The suite shares one database, so a run that stopped halfway may have left the table behind.
    session.PerformQuery(QStringLiteral("DROP TABLE IF EXISTS import_probe"), nullptr, 1);
    session.PerformQuery(QStringLiteral("CREATE TABLE import_probe (note VARCHAR(20))"), nullptr, 1);
    // Writes each UTF-16 unit with its low byte first and no byte order mark: "I", U+0049, becomes
    // 49 00.
    const auto utf16le = [](const QString& text) {
        QByteArray bytes;
        for (const QChar c : text)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return bytes;
    };
    const QByteArray clean = signer.signSql(utf16le(QStringLiteral("INSERT INTO import_probe VALUES ('clean');")));
    ht::importReportPackage(&session, write(importPackage("data", {{"updater", clean}})));
    // Joins the notes of all rows, so a statement that ran twice would give "clean,clean".
    EXPECT_EQ(QStringLiteral("clean"), value(QStringLiteral("SELECT GROUP_CONCAT(note) FROM import_probe")));
    EXPECT_EQ(QStringList{notice(ht::dataImportedText())}, notices());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();

    // Drops the first import's notice, so that the check for none below speaks of the second
    // import only.
    frame.calls.clear();
    // The failing statement comes first, so the row 'after' can only appear if the run goes on
    // past a failure.
    const QByteArray failing = signer.signSql(utf16le(QStringLiteral("INSERT INTO no_such_table VALUES (1);\r\n"
                                                                     "INSERT INTO import_probe VALUES ('after');")));
    ht::importReportPackage(&session, write(importPackage("data", {{"updater", failing}})));
    // Sorted, because the order of rows is not fixed otherwise.
    EXPECT_EQ(QStringLiteral("after,clean"),
              value(QStringLiteral("SELECT GROUP_CONCAT(note ORDER BY note) FROM import_probe")));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(u'\n').toStdString();
    // Stops here if there is no prompt, since the next line reads the first one. Statements are
    // counted from 1 in its text.
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("Statement 1: "))) << prompts.texts()[0].toStdString();

    // Not signed as ours: nothing runs, and nothing is congratulated.
    frame.calls.clear();
    // The failing import left a prompt, which would otherwise count towards the one expected
    // below.
    prompts.clear();
    ht::importReportPackage(&session,
                            write(importPackage("data",
                                                {{"updater", utf16le(QStringLiteral("DELETE FROM import_probe;"))}})));
    // Both rows, 'clean' and 'after', are still there, so the unsigned DELETE did not run.
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM import_probe")));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(u'\n').toStdString();
    EXPECT_EQ(1, prompts.texts().size());
    session.PerformQuery(QStringLiteral("DROP TABLE import_probe"), nullptr, 1);
}

TEST_F(ShellReportImport, FailuresAreToldAndWriteNothing)
{
    // Valid options, so that the last two cases fail for the file they lack and not for these.
    const QByteArray good = "1\n0\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;  // a notice that begins with it
    } const cases[] = {
        {"damaged", QByteArray("PK\x03\x04 not really a zip archive"), ht::zipErrorText(QString())},
        {"climbs out", importPackage("Rent_Roll.jasper", {{"Rent_Roll.jasper", "x"}, {"../x", "y"}}),
         ht::zipErrorText(QStringLiteral("unsafe entry name ../x"))},
        {"names a drive", importPackage("Rent_Roll.jasper", {{"Rent_Roll.jasper", "x"}, {"C:\\x", "y"}}),
         ht::zipErrorText(QStringLiteral("unsafe entry name C:\\x"))},
        {"climbs out with backslashes",
         importPackage("Rent_Roll.jasper", {{"Rent_Roll.jasper", "x"}, {"a\\..\\..\\x", "y"}}),
         ht::zipErrorText(QStringLiteral("unsafe entry name a\\..\\..\\x"))},
        {"rooted", importPackage("Rent_Roll.jasper", {{"Rent_Roll.jasper", "x"}, {"/x", "y"}}),
         ht::zipErrorText(QStringLiteral("unsafe entry name /x"))},
        {"no marker", importPackage("Report", {{"report.xml", "x"}}), ht::habitrackErrorText()},
        {"no layout",
         importPackage("Report", {{"old names.txt", ""}, {"reportoptions.txt", good}, {"report.xml", "x"}}),
         ht::habitrackErrorText()},
        {"no definition",
         importPackage("Report", {{"old names.txt", ""}, {"reportoptions.txt", good}, {"report.xsl", "x"}}),
         ht::zipErrorText(QString())},
    };
    // The notices are cleared for each case but the table is not, so a row written by one case
    // also fails those after it.
    for (const Case& c : cases) {
        frame.calls.clear();
        ht::importReportPackage(&session, write(c.bytes));
        const QStringList told = notices();
        ASSERT_EQ(1, told.size()) << c.what;
        // Only the beginning is compared, which leaves room for details that a case does not spell
        // out.
        EXPECT_TRUE(told[0].startsWith(notice(c.message))) << c.what << ": " << told[0].toStdString();
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT count(*) FROM reports"))) << c.what;
    }
}

TEST_F(ShellReportImport, WithoutRightFifteenNothingHappens)
{
    session.rights.at(15) = 0;
    ht::importReportPackage(&session, write(importPackage("Rent_Roll.jasper", {{"Rent_Roll.jasper", "x"}})));
    // Looks at all recorded calls and not just the notices: without the right, the import does not
    // even tell the user.
    EXPECT_TRUE(frame.calls.isEmpty());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT count(*) FROM reports")));
}

}  // namespace
