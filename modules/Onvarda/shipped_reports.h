#pragma once
// The reports that come with the program, one folder each under "reports" in
// the program folder, put into the `Reports` table: a new one is added, one
// this loading stored before and nobody changed since is brought to the
// program's version, and one an office imported or changed itself is left as
// it is. A report is the loading's own while its content is the one the
// column `shipped_digest` records.
//
// A report's folder holds "name.txt" (its name), "reportoptions.txt" (line 1
// its type, the `individualrecord` the report window lists it under; line 2
// its building type) and either
// - "report.xml", the layout the report viewer opens: the folder's files (but
//   "name.txt") become the stored package, a zip archive whose comment names
//   "report.xml"; or
// - "report.xsl" and "report.xml", a print-ready report: the stylesheet goes
//   to `xsltfo` and the field file, as it is, to `ReportFile`.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class DBPERM;

namespace ht::onvarda {

struct ShippedReport {
    QString folder;
    QString name;
    int type = 0;
    int buildingType = 0;
    QByteArray reportfile;
    QByteArray xsltfo;  // empty but for a print-ready report
};

struct ShippedReportSet {
    std::vector<ShippedReport> reports;  // by folder name
    QStringList problems;                // folders that are no report, each named
};

// <program folder>/reports.
QString defaultShippedReportsFolder();

ShippedReportSet readShippedReports(const QString& folder);

// What a stored report holds, whatever its package's file dates: the
// package's comment and files when `reportfile` is a zip archive, else its
// bytes, and the stylesheet.
QString reportContentDigest(const QByteArray& reportfile, const QByteArray& xsltfo);

struct ShippedReportsOutcome {
    bool ok = false;  // every report of the folder is in the table as this loading leaves it
    int added = 0;
    int updated = 0;
    int kept = 0;  // an office's own, left as it is
    QStringList problems;
};

// Puts the reports of `folder` into the table, each in a transaction of its
// own; running it again changes nothing. Not ok when the folder holds no
// report, a folder is no report, or a statement failed.
ShippedReportsOutcome loadShippedReports(DBPERM& session, const QString& folder = defaultShippedReportsFolder());

}  // namespace ht::onvarda
