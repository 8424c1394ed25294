// The reports that come with the program put into a database: each folder
// read as the report it holds, a new report added, one of ours that nobody
// changed brought to the program's version, one the office imported or
// changed left as it is, a second load changing nothing, and the folder's
// faults named.

#include "modules/Onvarda/shipped_reports.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "platform/zip_package.h"
#include "tests/support/session_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ht::onvarda::test {
namespace {

const QByteArray kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<jasperReport name="Sample"><queryString><![CDATA[SELECT 1 AS One]]></queryString>
<field name="One" class="java.lang.Integer"/></jasperReport>
)";

// A field file as a report designer stores it: a record of kind 0, the end mark, nothing more.
const QByteArray kFieldFile = QByteArray("\x00\x04Name\xff", 7);

// All but the last test build a report folder in a temporary directory, hand its path to the
// reader or the loader, and check what comes back or what the reports table then holds. The prefix
// 'Sample ' lets the clean-up and the queries pick out the tests' own rows.
class ShippedReportsTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // A row of one of these names left in the table would turn an expected addition into an
        // update or a kept report, and the counts below would be off.
        db().exec(QStringLiteral("DELETE FROM reports WHERE Name LIKE 'Sample %'"));
    }

    // Writes the report folder `slug`: its name, options and files.
    void writeReport(const QString& slug, const QString& name, const QString& options,
                     const std::map<QString, QByteArray>& files)
    {
        QDir root(folder.path());
        // mkpath also succeeds for a folder that is already there, so a test may call this again
        // for the same slug to bring a newer report. Files of the earlier call that the new one
        // does not name stay.
        ASSERT_TRUE(root.mkpath(slug));
        write(slug + QStringLiteral("/name.txt"), name.toUtf8() + '\n');
        // A null string leaves the options file out, while an empty one that is not null would
        // write an empty file.
        if (!options.isNull())
            write(slug + QStringLiteral("/reportoptions.txt"), options.toUtf8());
        for (const auto& [file, bytes] : files)
            write(slug + u'/' + file, bytes);
    }

    void write(const QString& path, const QByteArray& bytes)
    {
        const QString full = QDir(folder.path()).filePath(path);
        // A file name may hold a folder of its own, such as images/logo.png, so the parent is made
        // first; opening the file would not make it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Each report of the folder's names: id, type and content digest, by name.
    QStringList stored(const QString& like = QStringLiteral("Sample %"))
    {
        QStringList rows;
        // A row reads Name|ID|IndividualRecord|BuildingType|digest|LastUpdate, with '-' where no
        // digest is stored. As ID and LastUpdate are part of it, comparing two lists also shows a
        // row that was replaced or dated anew.
        for (const QStringList& row :
             db().rows(ht::sql("SELECT Name, ID, IndividualRecord, BuildingType, IFNULL(shipped_digest, '-'), "
                               "LastUpdate FROM reports WHERE Name LIKE ? ORDER BY Name, ID",
                               like)))
            rows << row.join(u'|');
        return rows;
    }

    // The bytes travel as hex digits, since a package or a field file holds zero bytes and others
    // that might not survive the way through a QString.
    QByteArray storedFile(const QString& name)
    {
        return QByteArray::fromHex(
            db().value(ht::sql("SELECT HEX(ReportFile) FROM reports WHERE Name = ?", name)).toLatin1());
    }

    QTemporaryDir folder;
};

TEST_F(ShippedReportsTest, EachFolderIsReadAsTheReportItHolds)
{
    // The first line of the options is the type and the second the building type: 4 and 2 here,
    // checked as list.type and list.buildingType below.
    writeReport(QStringLiteral("sample_list"), QStringLiteral("Sample List"), QStringLiteral("4\n2\n"),
                {{QStringLiteral("report.xml"), kLayout}, {QStringLiteral("images/logo.png"), QByteArray("\x89PNG", 4)}});
    writeReport(QStringLiteral("sample_cheque"), QStringLiteral("Sample Cheque"), QStringLiteral("28\n0\n"),
                {{QStringLiteral("report.xml"), kFieldFile}, {QStringLiteral("report.xsl"), QByteArray("<xsl/>")}});
    writeReport(QStringLiteral("no_options"), QStringLiteral("Sample Broken"), QString(),
                {{QStringLiteral("report.xml"), kLayout}});
    writeReport(QStringLiteral("no_layout"), QStringLiteral("Sample Empty"), QStringLiteral("3\n0\n"), {});

    const ShippedReportSet set = readShippedReports(folder.path());
    ASSERT_EQ(2u, set.reports.size());
    // Folders in name order: the cheque before the list.
    const ShippedReport& cheque = set.reports[0];
    EXPECT_EQ(QStringLiteral("Sample Cheque"), cheque.name);
    EXPECT_EQ(28, cheque.type);
    // A report.xml that is a field file is kept byte for byte, while the XML layout of the list
    // below comes wrapped in a package.
    EXPECT_EQ(kFieldFile, cheque.reportfile);
    EXPECT_EQ(QByteArray("<xsl/>"), cheque.xsltfo);

    const ShippedReport& list = set.reports[1];
    EXPECT_EQ(QStringLiteral("Sample List"), list.name);
    EXPECT_EQ(4, list.type);
    EXPECT_EQ(2, list.buildingType);
    EXPECT_TRUE(list.xsltfo.isEmpty());
    ht::ZipPackage package(list.reportfile);
    // The archive comment gives the name of the layout's entry. The options file is packed beside
    // the layout and the image, but name.txt is not.
    EXPECT_EQ(QByteArray("report.xml"), package.comment());
    QList<QByteArray> names = package.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ((QList<QByteArray>{"images/logo.png", "report.xml", "reportoptions.txt"}), names);
    EXPECT_EQ(kLayout, package.read("report.xml"));

    // Faults come in folder order too: no_layout sorts before no_options, so the indexes are
    // fixed. Each faulty folder gives one problem and no report.
    ASSERT_EQ(2, set.problems.size()) << set.problems.join(u'\n').toStdString();
    EXPECT_TRUE(set.problems[0].contains(QLatin1String("no_layout")) &&
                set.problems[0].contains(QLatin1String("has no report.xml")))
        << set.problems[0].toStdString();
    EXPECT_TRUE(set.problems[1].contains(QLatin1String("no_options")) &&
                set.problems[1].contains(QLatin1String("has no reportoptions.txt")))
        << set.problems[1].toStdString();

    // The digest follows what a package holds, not when it was packed.
    EXPECT_EQ(reportContentDigest(list.reportfile, QByteArray()),
              reportContentDigest(readShippedReports(folder.path()).reports[1].reportfile, QByteArray()));
    EXPECT_NE(reportContentDigest(cheque.reportfile, cheque.xsltfo),
              reportContentDigest(cheque.reportfile, QByteArray("<xsl />")));
}

// Three loads of the same folder are told apart by their counts: 2 added and 1 kept, then nothing
// written, then 1 updated and 2 kept. Each load meets the rows the one before it left, so their
// order matters.
TEST_F(ShippedReportsTest, OursAreAddedAndUpdatedAndTheOfficesAreKept)
{
    writeReport(QStringLiteral("a"), QStringLiteral("Sample Roll"), QStringLiteral("4\n0\n"),
                {{QStringLiteral("report.xml"), kLayout}});
    writeReport(QStringLiteral("b"), QStringLiteral("Sample Ledger"), QStringLiteral("3\n0\n"),
                {{QStringLiteral("report.xml"), kLayout}});
    // An office imported a report of this name before the program brought one.
    db().exec(QStringLiteral("INSERT INTO reports (Name, IndividualRecord, ReportFile) VALUES ('Sample Slip', 3, "
                             "'their own')"));
    // The name alone makes this the office's report: the types differ, 20 in the folder against 3
    // in the table, and the row is still kept.
    writeReport(QStringLiteral("c"), QStringLiteral("Sample Slip"), QStringLiteral("20\n0\n"),
                {{QStringLiteral("report.xml"), kLayout}});

    ShippedReportsOutcome first = loadShippedReports(session, folder.path());
    EXPECT_TRUE(first.ok) << first.problems.join(u'\n').toStdString();
    EXPECT_EQ(2, first.added);
    EXPECT_EQ(1, first.kept);
    const QStringList afterFirst = stored();
    ASSERT_EQ(3, afterFirst.size()) << afterFirst.join(u'\n').toStdString();
    EXPECT_EQ(QByteArray("their own"), storedFile(QStringLiteral("Sample Slip")));
    EXPECT_TRUE(afterFirst[2].startsWith(QLatin1String("Sample Slip|"))) << afterFirst[2].toStdString();
    // Type 3 and no digest: the load neither brought in type 20 nor marked the row as one of the
    // program's.
    EXPECT_TRUE(afterFirst[2].contains(QLatin1String("|3|0|-|"))) << afterFirst[2].toStdString();

    // Again, with nothing new: nothing is written, not even the date.
    ShippedReportsOutcome second = loadShippedReports(session, folder.path());
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(0, second.added + second.updated);
    EXPECT_EQ(afterFirst, stored());

    // The office changes the ledger; the program brings a new roll and a new ledger.
    db().exec(QStringLiteral("UPDATE reports SET ReportFile = 'changed by the office' WHERE Name = 'Sample Ledger'"));
    const QByteArray newer = QByteArray(kLayout).replace("SELECT 1", "SELECT 2");
    // The type goes from 4 to 3 and the building type from 0 to 1 along with the new layout, so
    // the update has to carry the columns as well as the file.
    writeReport(QStringLiteral("a"), QStringLiteral("Sample Roll"), QStringLiteral("3\n1\n"),
                {{QStringLiteral("report.xml"), newer}});
    writeReport(QStringLiteral("b"), QStringLiteral("Sample Ledger"), QStringLiteral("3\n0\n"),
                {{QStringLiteral("report.xml"), newer}});
    ShippedReportsOutcome third = loadShippedReports(session, folder.path());
    EXPECT_TRUE(third.ok);
    EXPECT_EQ(0, third.added);
    EXPECT_EQ(1, third.updated);
    // Kept are the slip, which was never ours, and the ledger, whose ReportFile was changed while
    // its shipped_digest was left as it was.
    EXPECT_EQ(2, third.kept);
    EXPECT_EQ(newer, ht::ZipPackage(storedFile(QStringLiteral("Sample Roll"))).read("report.xml"));
    EXPECT_EQ(QByteArray("changed by the office"), storedFile(QStringLiteral("Sample Ledger")));
    EXPECT_EQ(QStringLiteral("3|1"),
              db().value(QStringLiteral("SELECT CONCAT(IndividualRecord, '|', BuildingType) FROM reports WHERE Name = "
                                        "'Sample Roll'")));
    EXPECT_EQ(QStringLiteral("1"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM reports WHERE Name = 'Sample Roll'")));
}

TEST_F(ShippedReportsTest, AFolderThatCannotBeLoadedWholeIsNamed)
{
    const QString missing = folder.filePath(QStringLiteral("nowhere"));
    const ShippedReportsOutcome none = loadShippedReports(session, missing);
    EXPECT_FALSE(none.ok);
    ASSERT_EQ(1, none.problems.size());
    EXPECT_TRUE(none.problems[0].contains(QLatin1String("missing"))) << none.problems[0].toStdString();

    EXPECT_FALSE(loadShippedReports(session, folder.path()).ok);  // an empty folder holds no report

    writeReport(QStringLiteral("good"), QStringLiteral("Sample Good"), QStringLiteral("3\n0\n"),
                {{QStringLiteral("report.xml"), kLayout}});
    writeReport(QStringLiteral("bad"), QStringLiteral("Sample Bad"), QStringLiteral("not a type\n"),
                {{QStringLiteral("report.xml"), kLayout}});
    // The bad folder does not hold up the good one: its report is added, yet ok is false, so the
    // caller learns that the load was not whole.
    const ShippedReportsOutcome partly = loadShippedReports(session, folder.path());
    EXPECT_FALSE(partly.ok);
    EXPECT_EQ(1, partly.added);
    ASSERT_EQ(1, partly.problems.size());
    EXPECT_TRUE(partly.problems[0].contains(QLatin1String("gives no report type"))) << partly.problems[0].toStdString();
    // Just the names are compared, since the ID and date of a new row are not known beforehand.
    // The section call takes the text before the first bar.
    EXPECT_EQ(QStringList{QStringLiteral("Sample Good")},
              [&] {
                  QStringList names;
                  for (const QString& row : stored())
                      names << row.section(u'|', 0, 0);
                  return names;
              }());
}

// The program folder's own reports: every one our code asks for by name is there.
TEST_F(ShippedReportsTest, TheProgramBringsEveryReportItAsksFor)
{
    const ShippedReportSet set = readShippedReports(defaultShippedReportsFolder());
    EXPECT_TRUE(set.problems.isEmpty()) << set.problems.join(u'\n').toStdString();
    QStringList names;
    for (const ShippedReport& report : set.reports)
        names << report.name;
    // The comparison is exact, so a name has to be spelled here as the folder gives it, 'Cam
    // Reconcilliation' included. Reports beyond this list are not faulted.
    for (const char* asked :
         {"Rent Roll", "Rent Roll Preview", "Tenant Account History", "Payment Summary", "Account Bank Slip",
          "Bank Deposit Slips", "Predeposit Slip", "Reconciled Entries", "General Journal", "GST/HST Return Preview",
          "EFT Summary", "Cheque Distribution", "Cam Reconcilliation", "Owner Invoice", "Owner Cheque Stub",
          "Invoice Stub", "Vendor Ledger", "Employee Ledger", "Tenant Invoice", "Purchase Details", "Sales Invoice",
          "Purchase Order", "Invoice_Template_1"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(asked))) << asked;
}

}  // namespace
}  // namespace ht::onvarda::test
