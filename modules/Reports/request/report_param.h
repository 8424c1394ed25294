#pragma once
// A parsed report request: "name=value" pairs separated by ";", the report's
// id in table Reports, the sort the printed document uses and the settings of
// the print-ready document printer.

#include <QString>
#include <QtGlobal>

#include <map>

class DBPERM;

class CReportParam {
public:
    DBPERM* session = nullptr;
    std::map<QString, QString> parameters;  // names as written, case-sensitive
    int sort = 0;
    int report_id = 0;
    // Set as the print-ready document printer prepares and runs: the font
    // selector of the document's "FontSize", whether the PDF goes straight to
    // the printer, and the running processor's id while it is waited for.
    int fontSize = 2;
    bool direct = false;
    qint64 process = 0;

    // The value of `name`, empty when absent.
    QString value(const QString& name) const;
    bool has(const QString& name) const { return parameters.count(name) != 0; }
};

namespace ht::reports {

// The pairs of `request`: cut at every ";", empty pieces skipped, each piece
// split at its first "="; a piece without one is stored under the empty name.
// Nothing is trimmed or unescaped; a later pair replaces an earlier one.
std::map<QString, QString> parseRequestPairs(const QString& request);

// Fills param.parameters from `request`; "Report Name" also sets the report's id.
void ParseReportRequest(CReportParam& param, DBPERM* session, const QString& request);

}  // namespace ht::reports
