/*
 * Reads report folders from disk and brings the `reports` table in line with them.
 * readShippedReports() turns each folder into a report or a problem text, and loadShippedReports()
 * passes each report with its content digest to storeReport(), which decides row by row whether to
 * add, update or leave alone. That decision rests on reportContentDigest(): a row whose present
 * content still gives its recorded digest may be replaced, a row with other content may not. One
 * bad folder or failed report does not keep the others from being stored, but makes the outcome
 * not ok.
 */
#include "modules/Onvarda/shipped_reports.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "platform/app_folders.h"
#include "platform/zip_package.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace ht::onvarda {

namespace {

const QString kNameFile = QStringLiteral("name.txt");
const QString kOptionsFile = QStringLiteral("reportoptions.txt");
const QString kLayoutFile = QStringLiteral("report.xml");
const QString kStylesheetFile = QStringLiteral("report.xsl");

std::optional<QByteArray> readFile(const QString& path)
{
    // No value means that the file could not be opened; an empty file gives empty bytes, so
    // callers can tell the two apart.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QStringList textLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // Trimming also takes off the carriage return that Windows line ends leave after the split.
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// The folder's files but the name, by their paths inside it, in path order.
QStringList packageFiles(const QDir& folder)
{
    // Paths are relative to the report's folder, so a picture in a subfolder keeps its place in
    // the package. Only a "name.txt" at the top is left out, not one in a subfolder.
    QStringList files;
    QDirIterator walk(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString relative = folder.relativeFilePath(walk.next());
        if (relative != kNameFile)
            files << relative;
    }
    files.sort();
    return files;
}

// The report of one folder; none with `problem` set when it is not one.
std::optional<ShippedReport> readReport(const QDir& folder, QString* problem)
{
    const auto refuse = [&](const QString& why) -> std::optional<ShippedReport> {
        *problem = QStringLiteral("The report folder %1 %2.").arg(QDir::toNativeSeparators(folder.path()), why);
        return std::nullopt;
    };
    ShippedReport report;
    report.folder = folder.path();
    const std::optional<QByteArray> name = readFile(folder.filePath(kNameFile));
    const std::optional<QByteArray> options = readFile(folder.filePath(kOptionsFile));
    if (!name || !options)
        return refuse(QStringLiteral("has no %1").arg(!name ? kNameFile : kOptionsFile));
    report.name = textLines(*name).value(0);
    if (report.name.isEmpty())
        return refuse(QStringLiteral("names no report"));
    const QStringList optionLines = textLines(*options);
    bool typed = false;
    // A first line that is no integer refuses the folder, whereas the building type on the second
    // line is not checked.
    report.type = optionLines.value(0).toInt(&typed);
    if (!typed)
        return refuse(QStringLiteral("gives no report type"));
    report.buildingType = CNumber::parseInt(optionLines.value(1));

    const std::optional<QByteArray> layout = readFile(folder.filePath(kLayoutFile));
    if (!layout)
        return refuse(QStringLiteral("has no %1").arg(kLayoutFile));
    // The presence of the stylesheet alone makes this a print-ready report; "report.xml" is needed
    // for both sorts. Other files in such a folder are not stored.
    if (const std::optional<QByteArray> stylesheet = readFile(folder.filePath(kStylesheetFile))) {
        report.xsltfo = *stylesheet;
        report.reportfile = *layout;
        return report;
    }
    try {
        ZipPackage package(QByteArray{});
        for (const QString& file : packageFiles(folder)) {
            const std::optional<QByteArray> bytes = readFile(folder.filePath(file));
            if (!bytes)
                return refuse(QStringLiteral("has %1, which cannot be read").arg(file));
            package.add(file.toUtf8(), *bytes);
        }
        package.setComment(kLayoutFile.toUtf8());
        report.reportfile = package.close();
    } catch (const ZipError& error) {
        return refuse(QStringLiteral("cannot be packed: %1").arg(QString::fromUtf8(error.what())));
    }
    return report;
}

// Kept means that rows of this name exist and none of them is the loading's own; Same means that
// at least one is, and none needed a change.
enum class Stored { Added, Updated, Same, Kept, Failed };

Stored storeReport(DBPERM& session, const ShippedReport& report, const QString& digest)
{
    TransactionScope scope(session);
    // Several rows may share the name, and each is judged by itself. FOR UPDATE holds them until
    // the transaction ends, so nobody can change a report between the comparison and the update.
    CResultSet rows = scope.select(ht::sql(
        "SELECT ID, IndividualRecord, BuildingType, reportfile, xsltfo, shipped_digest FROM reports WHERE Name = ? "
        "ORDER BY ID FOR UPDATE",
        report.name));
    if (!scope.ok())
        return Stored::Failed;
    bool any = false, ours = false, updated = false;
    while (const CRow row = rows.GetNextRow()) {
        any = true;
        // Computed from the row's present content, not taken from the column, so that a later edit
        // shows as a difference. An empty shipped_digest cannot match, as a digest has 64 hex
        // digits.
        const QString stored = reportContentDigest(row.GetMBS(QStringLiteral("reportfile")),
                                                   row.GetMBS(QStringLiteral("xsltfo")));
        // An office's own: imported under our name, or changed since this loading stored it.
        if (row(QStringLiteral("shipped_digest")).str() != stored)
            continue;
        ours = true;
        // The types are compared as well because a print-ready report's digest covers only its
        // field file and stylesheet; a changed "reportoptions.txt" would otherwise go unnoticed.
        if (stored == digest && row(QStringLiteral("IndividualRecord")).intVal() == report.type &&
            row(QStringLiteral("BuildingType")).intVal() == report.buildingType)
            continue;
        // Content and digest change in one statement: a row with new content and the old digest
        // would count as the office's own on the next run.
        if (!scope.run(ht::sql("UPDATE reports SET IndividualRecord = ?, BuildingType = ?, ReportFile = ?, xsltfo = ?, "
                               "LastUpdate = NOW(), shipped_digest = ? WHERE ID = ?",
                               report.type, report.buildingType, report.reportfile, report.xsltfo, digest,
                               row(QStringLiteral("ID")).intVal())))
            return Stored::Failed;
        updated = true;
    }
    // Added only when no row has the name, so an office's own report of that name also keeps the
    // shipped one out.
    if (!any && !scope.run(ht::sql("INSERT INTO reports (Name, IndividualRecord, BuildingType, ReportFile, xsltfo, "
                                   "LastUpdate, shipped_digest) VALUES (?, ?, ?, ?, ?, NOW(), ?)",
                                   report.name, report.type, report.buildingType, report.reportfile, report.xsltfo,
                                   digest)))
        return Stored::Failed;
    // With one row updated and another left to the office the result is Updated; the kept row is
    // not reported.
    const Stored outcome = !any ? Stored::Added : updated ? Stored::Updated : ours ? Stored::Same : Stored::Kept;
    return scope.commit() ? outcome : Stored::Failed;
}

}  // namespace

QString defaultShippedReportsFolder() { return QDir(ht::programFolder()).filePath(QStringLiteral("reports")); }

ShippedReportSet readShippedReports(const QString& folder)
{
    ShippedReportSet set;
    const QDir root(folder);
    if (!root.exists()) {
        set.problems << QStringLiteral("The reports that come with Habitrack are missing: there is no folder %1.")
                            .arg(QDir::toNativeSeparators(folder));
        return set;
    }
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QString problem;
        if (std::optional<ShippedReport> report = readReport(QDir(root.filePath(entry)), &problem))
            set.reports.push_back(std::move(*report));
        else
            set.problems << problem;
    }
    // An empty folder counts as a problem too, since otherwise the loading would report success
    // without having stored anything.
    if (set.reports.empty() && set.problems.isEmpty())
        set.problems << QStringLiteral("The folder %1 holds no report.").arg(QDir::toNativeSeparators(folder));
    return set;
}

QString reportContentDigest(const QByteArray& reportfile, const QByteArray& xsltfo)
{
    // The length in front keeps neighbouring parts apart: "ab" and "c" give "2:ab1:c", while "a"
    // and "bc" give "1:a2:bc".
    const auto part = [](const QByteArray& bytes) { return QByteArray::number(bytes.size()) + ':' + bytes; };
    QByteArray content;
    try {
        ZipPackage package(reportfile);
        QList<QByteArray> names = package.names();
        // Sorted so that the order of the files inside the archive does not affect the digest.
        std::sort(names.begin(), names.end());
        content = "zip" + part(package.comment());
        for (const QByteArray& name : names)
            content += part(name) + part(package.read(name));
    } catch (const ZipError&) {
        // Not an archive (a print-ready report's field file), or one that cannot be read whole: its bytes count.
        content = "raw" + part(reportfile);
    }
    content += "xsl" + part(xsltfo);
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

ShippedReportsOutcome loadShippedReports(DBPERM& session, const QString& folder)
{
    ShippedReportsOutcome outcome;
    const ShippedReportSet set = readShippedReports(folder);
    outcome.problems = set.problems;
    // A folder that could not be read already rules out success, yet the reports that could be
    // read are still stored below.
    bool failed = !set.problems.isEmpty();
    for (const ShippedReport& report : set.reports) {
        switch (storeReport(session, report, reportContentDigest(report.reportfile, report.xsltfo))) {
        case Stored::Added: ++outcome.added; break;
        case Stored::Updated: ++outcome.updated; break;
        case Stored::Kept: ++outcome.kept; break;
        // Not counted: the row already holds this report, which is the usual result of a repeated
        // run.
        case Stored::Same: break;
        case Stored::Failed:
            failed = true;
            outcome.problems << QStringLiteral("The report %1 could not be stored.").arg(report.name);
            break;
        }
    }
    outcome.ok = !failed;
    return outcome;
}

}  // namespace ht::onvarda
